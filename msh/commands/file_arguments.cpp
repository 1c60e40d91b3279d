/*
 * Checks the files that a command line names, and runs the write of an output file. The checks
 * work while the arguments are read and return a Failure whose words the caller completes;
 * WriteOut runs later, from a command's run, and reports a failure itself.
 */
#include "file_arguments.h"

#include <filesystem>

#include "file_names.h"
#include "report.h"
#ifndef _WIN32
#include "temporary_files.h"
#endif

Status TakeFile(const std::vector<std::string>& files, std::size_t at, const char* what, std::string& file) {
    // Assigned even on failure, so file is then empty and keeps no earlier value.
    file = at < files.size() ? files[at] : "";
    if (file.empty()) return Failure{std::string(what) + " is missing"};
    return {};
}

Status CheckNoMoreFiles(const std::vector<std::string>& files, std::size_t count) {
    if (files.size() > count) return Failure{"unexpected argument '" + files[count] + "'"};
    return {};
}

// The extensions tried are collected for the message: {".dib", ".bmp"} gives "must end in .dib or
// .bmp".
Status CheckOutName(const std::string& out, const std::vector<std::string>& extensions) {
    std::string expected;
    for (const std::string& extension : extensions) {
        if (EndsInExtension(out, extension)) return {};
        expected += (expected.empty() ? "" : " or ") + extension;
    }
    return Failure{"OUT '" + out + "' must end in " + expected + (IsAllExtension(out) ? " after a name of its own" : "")};
}

Status CheckOutIsNotIn(const std::string& in, const std::string& out) {
    // With an error_code nothing is thrown. An error counts as "not the same file", so an OUT that
    // does not exist yet passes.
    std::error_code error;
    if (std::filesystem::equivalent(in, out, error) && !error)
        return Failure{"OUT '" + out + "' is IN itself: it would replace the model"};
    return {};
}

int WriteOut(const std::string& file, const std::function<Status()>& write) {
#ifndef _WIN32  // the signals of POSIX systems
    RemoveTemporariesOnSignals();
#endif
    const Status written = write();
    if (written) return 0;
    Report(file, written.reason());
    return 1;
}
