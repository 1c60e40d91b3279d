/*
 * Derives each picture's name from its IN and refuses a batch where two names collide.
 */
#include "batch_names.h"

#include <filesystem>
#include <map>

std::string PictureName(const std::string& in, const std::string& extension) {
    const std::filesystem::path name = std::filesystem::path(in).filename();
    if (name.empty() || name == "." || name == "..") return "";
    return name.stem().string() + extension;
}

Status CheckPictureNames(const std::vector<std::string>& ins, const std::string& extension) {
    std::map<std::string, const std::string*> writer;  // picture -> the IN that writes it
    for (const std::string& in : ins) {
        const std::string picture = PictureName(in, extension);
        if (picture.empty()) return Failure{"IN '" + in + "' names no file"};
        // emplace leaves an existing entry alone, so earlier still points at the first IN: after
        // a/x.stl, b/x.obj gives x.png again and fails.
        const auto [earlier, first] = writer.emplace(picture, &in);
        if (!first) return Failure{"'" + *earlier->second + "' and '" + in + "' would both write " + picture};
    }
    return {};
}
