// The processes of this machine as /proc shows them. Any of them may end at
// any moment, while it is read too: one that has ended is simply not there.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The file /proc/PROCESS/NAME, whole; empty when the process has ended.
std::string ProcessFile(pid_t process, const std::string& name);
// Every process there is now.
std::vector<pid_t> Processes();
// The processes whose parent is parent.
std::vector<pid_t> ChildrenOf(pid_t parent);
// How many processes have text among their arguments.
int ProcessesNaming(const std::string& text);
// This machine's part of the mark msh names its private folders by: this
// boot's id without its dashes and this pid namespace's number, each with a
// dash after it.
std::string MshMarkOfThisMachine();
