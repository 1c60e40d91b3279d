// The menu's entry, the thumbnailer and the model types, as the desktop's
// own tools read them: desktop-file-validate, update-mime-database into a
// folder of the test's own, and gio naming files' types from that database.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "byte_files.h"
#include "model_files.h"
#include "program_run.h"
#include "temporary_directory.h"

namespace {

// The value of key in the desktop file at path (its first group's).
std::string ValueOf(const std::string& path, const std::string& key) {
    std::istringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

std::vector<std::string> Split(const std::string& list, char separator) {
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, separator);)
        if (!item.empty()) items.push_back(item);
    return items;
}

// The types that a shared-mime-info XML file defines.
std::set<std::string> TypesDefinedIn(const std::string& path) {
    const std::string text = ReadText(path);
    std::set<std::string> types;
    const std::string opening = "<mime-type type=\"";
    for (std::size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
        const std::size_t start = at + opening.size();
        types.insert(text.substr(start, text.find('"', start) - start));
    }
    return types;
}

TEST(DesktopEntry, DesktopFileValidateAcceptsIt) {
    RunOptions options;
    options.capture = Capture::kApart;
    const RunResult validated = RunProgram({"desktop-file-validate", DESKTOP_ENTRY_PATH}, options);
    EXPECT_EQ(validated.status, 0) << validated.output << validated.errors;
    EXPECT_EQ(validated.output + validated.errors, "") << "no warning or hint either";
}

// The menu's entry and the thumbnailer name the same types: a file that
// opens in the viewer has a thumbnail, and the other way round.
TEST(DesktopEntry, TheThumbnailerTakesTheEntrysTypes) {
    EXPECT_EQ(ValueOf(THUMBNAILER_PATH, "MimeType"), ValueOf(DESKTOP_ENTRY_PATH, "MimeType"));
    EXPECT_EQ(ValueOf(THUMBNAILER_PATH, "TryExec"), "msh");
    EXPECT_EQ(ValueOf(DESKTOP_ENTRY_PATH, "Exec"), "msh view %f");
}

class ModelTypesTest : public ::testing::Test {
protected:
    // A database of shared-mime-info's own types and Quillmere's, made in the
    // test's folder.
    void SetUp() override {
        const std::string packages = directory.File("share/mime/packages");
        std::filesystem::create_directories(packages);
        std::filesystem::create_directories(directory.File("home"));
        std::filesystem::copy_file(SHARED_MIME_INFO_XML, packages + "/freedesktop.org.xml");
        std::filesystem::copy_file(MIME_XML_PATH, packages + "/quillmere.xml");
        RunOptions options;
        options.capture = Capture::kApart;
        const RunResult updated = RunProgram({"update-mime-database", directory.File("share/mime")}, options);
        ASSERT_EQ(updated.status, 0) << updated.errors;
        // What it says of a file it can't read (an unknown element, a bad
        // match) it says as a warning, and goes on.
        ASSERT_EQ(updated.errors.find("arning"), std::string::npos) << updated.errors;
    }
    // The type that gio, reading this database alone, gives the file.
    std::string TypeOf(const std::string& path) const {
        RunOptions options;
        options.capture = Capture::kApart;
        options.set = {{"XDG_DATA_DIRS", directory.File("share")}, {"XDG_DATA_HOME", directory.File("home")}};
        const RunResult info = RunProgram({"gio", "info", "-a", "standard::content-type", path}, options);
        EXPECT_EQ(info.status, 0) << info.errors;
        const std::string key = "standard::content-type: ";
        const std::size_t at = info.output.find(key);
        if (at == std::string::npos) return "";
        const std::size_t start = at + key.size();
        return info.output.substr(start, info.output.find('\n', start) - start);
    }

    TemporaryDirectory directory;
};

// Every type that the entry names is in the database, and Quillmere's XML
// defines none that shared-mime-info has already.
TEST_F(ModelTypesTest, TheEntrysTypesAreKnownAndNoneIsRedefined) {
    const std::vector<std::string> known = Split(ReadText(directory.File("share/mime/types")), '\n');
    for (const std::string& type : Split(ValueOf(DESKTOP_ENTRY_PATH, "MimeType"), ';'))
        EXPECT_NE(std::find(known.begin(), known.end(), type), known.end()) << type;
    const std::set<std::string> theirs = TypesDefinedIn(SHARED_MIME_INFO_XML), ours = TypesDefinedIn(MIME_XML_PATH);
    EXPECT_FALSE(ours.empty());
    for (const std::string& type : ours) EXPECT_EQ(theirs.count(type), 0u) << type << " is shared-mime-info's";
}

// Files of each model type, by name and, where the format has a magic, by
// it alone under a name that says nothing. (gio reads no XML root element:
// Collada's root-XML rule serves the file managers that do.)
TEST_F(ModelTypesTest, ModelFilesGetTheirTypes) {
    const CubeModel cube = Cube({0, 0, 0}, 1);
    WriteText(directory.File("cube.ply"), CubeAsPly(cube));
    WriteText(directory.File("ply.data"), CubeAsPly(cube));
    WriteText(directory.File("cube.dae"), CubeAsCollada(cube, "Y_UP"));
    WriteText(directory.File("cube.off"), "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    WriteText(directory.File("fbx.data"), std::string("Kaydara FBX Binary  \0\x1a\0", 23));
    WriteText(directory.File("cube.fbx"), "; FBX 7.4.0 project file\n");
    std::filesystem::copy_file(QUILLMERE_RUN_DIR "/cylinder.msh", directory.File("cylinder.msh"));
    std::filesystem::copy_file(QUILLMERE_RUN_DIR "/cylinder.msh", directory.File("mesh.data"));
    WriteBytes(directory.File("cube.stl"), CubeAsBinaryStl(cube));
    WriteText(directory.File("cube.obj"), CubeAsObj(cube, false));
    const struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"cube.ply", "model/x-ply"},
        {"ply.data", "model/x-ply"},
        {"cube.dae", "model/vnd.collada+xml"},
        {"cube.off", "model/x-off"},
        {"fbx.data", "model/x-fbx"},
        {"cube.fbx", "model/x-fbx"},
        {"cylinder.msh", "application/x-quillmere-mesh"},
        {"mesh.data", "application/x-quillmere-mesh"},
        {"cube.stl", "model/stl"},  // shared-mime-info's, as it was
        {"cube.obj", "model/obj"},
    };
    for (const auto& c : cases) EXPECT_EQ(TypeOf(directory.File(c.name)), c.type) << c.name;
}

}  // namespace
