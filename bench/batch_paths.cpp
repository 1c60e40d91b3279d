/*
 * Prepares identical small models and times msh on them, once as a single batch and once as a run
 * per model, so that the two times compare the same work.
 */
#include "batch_paths.h"

#include <sched.h>

#include <filesystem>

#include "convert_paths.h"
#include "model_paths.h"
#include "sphere_model.h"

std::vector<std::string> WriteBatchModels(const std::string& folder, int count, int triangles) {
    std::filesystem::create_directory(folder);
    const std::string first = folder + "/model-0.stl";
    WriteBinaryStl(first, BuildSphere(triangles));
    std::vector<std::string> models{first};
    for (int i = 1; i < count; ++i) {
        models.push_back(folder + "/model-" + std::to_string(i) + ".stl");
        // Only the first sphere is built; the rest are byte copies, and overwriting lets a folder
        // from an earlier run be used again.
        std::filesystem::copy_file(first, models.back(), std::filesystem::copy_options::overwrite_existing);
    }
    return models;
}

double TimeBatch(const std::vector<std::string>& models) {
    std::filesystem::remove_all("batch-pictures");
    std::vector<std::string> args{"render"};
    args.insert(args.end(), models.begin(), models.end());
    args.insert(args.end(), {"--out-dir", "batch-pictures"});
    return TimeMsh(args).seconds;
}

double TimeOneAtATime(const std::vector<std::string>& models) {
    double seconds = 0;
    // Adds up the runs' own times, each run writing to the same picture name.
    for (const std::string& model : models) seconds += TimeMsh({"render", model, "one.png"}).seconds;
    return seconds;
}

int BatchCores() {
    cpu_set_t cores;
    // Counts the cores this process may run on, which an affinity mask can make fewer than the
    // machine has; 1 if the mask can't be read.
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
}
