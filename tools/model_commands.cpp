// msh convert, view and render: the commands that take a model.
#include "model_commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "converted_model_run.h"
#include "isolated_import.h"
#include "model_conversion.h"
#include "msh.h"
#include "program_paths.h"

namespace {

// What view and render take besides the conversion's options: the ramp,
// and the renderer's own options, passed on to it as they stand (it checks
// them and says what is wrong).
struct RunOptions {
    bool rampAllowed = false;
    bool renderOptionsAllowed = false;
    std::string ramp;
    std::vector<std::string> renderOptions;
};

// Parses the options after a command's file arguments; false (after a line
// saying why) for anything else.
bool ParseOptions(const std::vector<std::string>& options, ConvertOptions& convert, RunOptions& run) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string& option = options[i];
        const bool hasValue = i + 1 < options.size();
        char* end = nullptr;
        if (option == "--no-fit") {
            convert.fit = false;
        } else if (option == "--ramp" && run.rampAllowed && hasValue) {
            run.ramp = options[++i];
        } else if ((option == "--size" || option == "--yaw" || option == "--pitch") && run.renderOptionsAllowed &&
                   hasValue) {
            run.renderOptions.insert(run.renderOptions.end(), {option, options[++i]});
        } else if (option == "--time-limit" && hasValue) {
            const double seconds = std::strtod(options[++i].c_str(), &end);
            if (*end || !(seconds > 0 && seconds <= kMaxImportSeconds)) {
                std::fprintf(stderr, "msh: --time-limit takes seconds from above 0 to %g\n", kMaxImportSeconds);
                return false;
            }
            convert.limits.seconds = seconds;
        } else if (option == "--memory-limit" && hasValue) {
            const long long mib = std::strtoll(options[++i].c_str(), &end, 10);
            if (*end || mib < (long long)kMinImportMemoryMiB || mib > (long long)kMaxImportMemoryMiB) {
                std::fprintf(stderr, "msh: --memory-limit takes MiB from %zu to %zu\n", kMinImportMemoryMiB,
                             kMaxImportMemoryMiB);
                return false;
            }
            convert.limits.memoryMiB = std::size_t(mib);
        } else {
            std::fprintf(stderr, "msh: unknown option '%s'\n", option.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int RunModelCommand(const std::vector<std::string>& args) {
    const std::string& command = args[0];
    ConvertOptions options;
    RunOptions run;
    if (command == "convert" && args.size() >= 3) {
        if (!ParseOptions({args.begin() + 3, args.end()}, options, run)) return Usage();
        return ConvertModel(args[1], args[2], options) ? 0 : 1;
    }
    run.rampAllowed = true;
    if (command == "view" && args.size() >= 2) {
        if (!ParseOptions({args.begin() + 2, args.end()}, options, run)) return Usage();
        return RunOnConvertedModel(FindViewer(), "the viewer (quillmere)", {}, args[1], run.ramp, options);
    }
    run.renderOptionsAllowed = true;
    if (command == "render" && args.size() >= 3 && !args[2].empty()) {
        if (!ParseOptions({args.begin() + 3, args.end()}, options, run)) return Usage();
        // The renderer runs in the temporary folder: OUT is named from here.
        std::error_code error;
        const std::filesystem::path out = std::filesystem::absolute(args[2], error);
        if (error) {
            std::fprintf(stderr, "msh: %s: %s\n", args[2].c_str(), error.message().c_str());
            return 1;
        }
        std::vector<std::string> renderArgs{out.string()};
        renderArgs.insert(renderArgs.end(), run.renderOptions.begin(), run.renderOptions.end());
        return RunOnConvertedModel(FindRenderer(), "the renderer (quillmere_render)", renderArgs, args[1], run.ramp,
                                   options);
    }
    return Usage();
}
