/*
 * Makes --bands one row of the option table: its reader passes the text straight to ReadRampBands,
 * which fills the command's bands or returns the words of the mistake.
 */
#include "bands_option.h"

#include "command_line.h"

namespace {

const HelpNote kBandsNote{
    2,
    "--bands: the ramp's colours, from the darkest shade to the brightest, each #rrggbb or a\n"
    "CSS colour name (red, teal, RebeccaPurple, ...), e.g. --bands navy,#3080c0,white.\n"};

}  // namespace

const MshOption kBandsOption{"--bands", "DARK,MIDDLE,BRIGHT",
                             [](const std::string& value, MshCommand& command) {
                                 return ReadRampBands(value, command.bands);
                             },
                             &kBandsNote};
