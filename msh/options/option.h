// One option of msh's commands: a row that each command taking it lists.
#pragma once

#include <functional>
#include <string>

#include "result.h"

struct MshCommand;

// A paragraph of the help on some options, printed once below the commands
// shown that take any of them, in the order of rank.
struct HelpNote {
    int rank;
    std::string text;
};

struct MshOption {
    const char* name;   // "--up"
    const char* value;  // what it takes, as the synopses name it ("AXIS"); null for a flag
    // Reads its value (a flag's: empty) into the command; null when being
    // given is all there is to it. Fails with the mistake's words.
    std::function<Status(const std::string& value, MshCommand& command)> read;
    const HelpNote* note = nullptr;
    // A batch's own, not handed to each model's msh render.
    bool batchOwn = false;
};
