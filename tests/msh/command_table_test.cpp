// msh's command table, whose rows the help and the parser both read: each
// command's synopsis names every option it takes, and a command this build
// has not is in no row.
#include <gtest/gtest.h>

#include "command_table.h"

namespace {

TEST(CommandTable, EachSynopsisNamesEveryOptionOfItsCommand) {
    ASSERT_FALSE(Commands().empty());
    for (const CommandRow* command : Commands()) {
        SCOPED_TRACE(command->name);
        for (const MshOption* option : command->options) {
            const std::string named = std::string(option->name) + (option->value ? std::string(" ") + option->value : "");
            EXPECT_NE(command->synopsis.find(named), std::string::npos) << named;
        }
    }
}

TEST(CommandTable, AnAbsentCommandIsInNoRowAndSaysWhy) {
    for (const AbsentCommand& absent : AbsentCommands()) {
        SCOPED_TRACE(absent.name);
        EXPECT_EQ(FindCommand(absent.name), nullptr);
        EXPECT_NE(std::string(absent.why), "");
    }
}

}  // namespace
