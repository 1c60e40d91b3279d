// msh's entry point on Windows: arguments come as UTF-16 and go on as UTF-8.
#include <string>
#include <vector>

#include "msh.h"
#include "report.h"
#include "utf16.h"

int wmain(int argc, wchar_t** wideArgv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(Utf8FromUtf16(wideArgv[i]));
        // Any other form of it would name another file. The program's own
        // path is never opened.
        if (i > 0 && arguments.back().empty() && *wideArgv[i])
            return Report("argument " + std::to_string(i) + " is not valid UTF-16 (it holds an unpaired surrogate)"), 2;
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return MshMain(argc, argv.data());
}
