// The render request as the renderer reads its command line and as msh
// render reads its picture options: the same rows, the same words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "band_colours.h"
#include "render_request.h"

namespace {

// msh render's way: OUT, then options and their values, each read by its
// row of PictureOptions(), then the file checked against them.
Result<RenderRequest> ReadAsMsh(const std::vector<std::string>& args) {
    // OUT goes in unchecked, and its ending is judged only by CheckPictureFile below, once the
    // options are known. The list must hold at least OUT: at(0) throws std::out_of_range on an
    // empty one.
    RenderRequest request;
    request.out = args.at(0);
    // Options are taken in pairs, name at i and value at i + 1, so a row marked msh has to give
    // each option a value. A lone last word ends the loop without being read.
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        // The pointer is used after the search ends, so PictureOptions() has to hand out a table
        // that outlives the inner loop, not a temporary.
        const RenderOption* row = nullptr;
        for (const RenderOption& option : PictureOptions())
            if (args[i] == option.name) row = &option;
        // An option without a row ends in a reason that no case expects, so a row dropped from
        // PictureOptions() shows up as a failed case, not as an option passed over.
        if (!row) return Failure{"no row for " + args[i]};
        // The row writes the value it read straight into the request. Its reason is passed on
        // unaltered, which lets the msh cases compare whole messages.
        const Status read = row->read(args[i + 1], request);
        if (!read) return Failure{read.reason()};
    }
    // This has to follow the loop, because whether OUT is allowed depends on options that may
    // stand anywhere after it: out.png is fine alone but not with --turntable 4, though 4 is a
    // good value in itself.
    const Status file = CheckPictureFile(request);
    if (!file) return Failure{file.reason()};
    return request;
}

// The bands as msh hands them on: their text.
std::string BandsOf(const RenderRequest& r) { return r.bands ? BandsText(*r.bands) : ""; }

// Field by field, so a field added to RenderRequest has to be added here too, or both tests would
// pass whatever it holds. The stored framesPerSecond is compared, not the answer of
// FramesPerSecond(), which falls back to a default.
bool Same(const RenderRequest& a, const RenderRequest& b) {
    // The angles are compared exactly. The table's angles allow it: -30.5 and whole numbers below
    // 16777216, such as 3600030, have exact float values.
    return a.out == b.out && a.width == b.width && a.height == b.height && a.cropped == b.cropped &&
           a.yawDegrees == b.yawDegrees && a.pitchDegrees == b.pitchDegrees && a.transparent == b.transparent &&
           a.turntableFrames == b.turntableFrames && a.framesPerSecond == b.framesPerSecond &&
           a.stdinMeshName == b.stdinMeshName && a.rampPath == b.rampPath && a.speakAs == b.speakAs &&
           a.readyFd == b.readyFd && BandsOf(a) == BandsOf(b);
}

// For test messages only, since the words can't be split again: "my model.obj" is not quoted, and
// an empty first word leaves no trace, so {"", "--yaw", "10"} gives "--yaw 10".
std::string Joined(const std::vector<std::string>& args) {
    std::string joined;
    for (const std::string& arg : args) joined += (joined.empty() ? "" : " ") + arg;
    return joined;
}

// Each mistake: one line that names it, from the start (the renderer's own
// lines go on with its usage).
TEST(RenderRequest, EachMistakeIsOneLineNamingIt) {
    // The order of the rows carries no meaning: each is read into a fresh request, and none
    // depends on the one before.
    const struct {
        bool msh;  // read as msh render reads it, not as the renderer does
        std::vector<std::string> args;
        // For a renderer row the beginning of the reason is enough; for an msh row this must be
        // the whole of it.
        std::string reasonStart;
    } cases[] = {
        {false, {"out.png", "--yaw", "nan"}, "--yaw takes a finite angle in degrees, not 'nan'"},
        {false, {"out.png", "--yaw", "inf"}, "--yaw takes a finite angle"},
        {false, {"out.png", "--pitch", "-inf"}, "--pitch takes a finite angle"},
        {false, {"out.png", "--pitch", "1e39"}, "--pitch takes a finite angle"},
        {false, {"out.png", "--yaw", "ten"}, "--yaw takes a finite angle"},
        {false, {"out.png", "--yaw", "10deg"}, "--yaw takes a finite angle"},
        {false, {"out.png", "--yaw", ""}, "--yaw takes a finite angle"},
        {false, {"out.png", "--pitch"}, "--pitch needs a value"},
        {false, {"out.png", "--size", "0x400"}, "--size takes WIDTHxHEIGHT"},
        {false, {"out.png", "--size", "400x0"}, "--size takes WIDTHxHEIGHT"},
        {false, {"out.png", "--size", "-400x400"}, "--size takes WIDTHxHEIGHT"},
        {false, {"out.png", "--size", "400"}, "--size takes WIDTHxHEIGHT"},
        {false, {"out.png", "--size", "400x"}, "--size takes WIDTHxHEIGHT"},
        {false, {"out.png", "--size", "400x400x3"}, "--size takes WIDTHxHEIGHT"},
        {false, {"out.png", "--size", "99999999999x400"}, "--size takes WIDTHxHEIGHT"},
        {false, {"--yaw", "10"}, "no output file"},
        {false, {"", "--yaw", "10"}, "the output file's name is empty"},
        {false, {"out.txt"}, "OUT 'out.txt' must end in .png or .gif"},
        {false, {"dir/.png"}, "OUT 'dir/.png' must end in .png or .gif after a name of its own"},
        {false, {"out.png", "--picture", "400x0"}, "--picture takes WIDTHxHEIGHT"},
        {false, {"out.png", "--size", "40x40", "--picture", "40x20"}, "--size and --picture exclude each other"},
        {false, {"out.png", "--background", "white"}, "--background takes only 'transparent', not 'white'"},
        {false, {"out.png", "--background"}, "--background needs a value"},
        {false, {"out.gif", "--turntable", "0"}, "--turntable takes a whole number of frames from 1 to 3600, not '0'"},
        {false, {"out.gif", "--turntable", "3601"}, "--turntable takes a whole number"},
        {false, {"out.gif", "--turntable", "2.5"}, "--turntable takes a whole number"},
        {false, {"out.gif", "--turntable", "2", "--fps", "0"},
         "--fps takes a whole number of frames a second from 1 to 50, not '0'"},
        {false, {"out.gif", "--turntable", "2", "--fps", "51"}, "--fps takes a whole number"},
        {false, {"out.png", "--fps", "10"}, "--fps is the frame rate of a --turntable"},
        {false, {"out.GIF"}, "OUT 'out.GIF' is a GIF, written only of a --turntable"},
        {false, {"out.png", "--turntable", "2"}, "--turntable writes a GIF: OUT 'out.png' must end in .gif"},
        {false, {"out.png", "--zoom", "2"}, "unexpected \"--zoom\""},
        {false, {"out.png", "--yaw", "1", "--yaw", "2"}, "--yaw is given twice"},
        {false, {"out.png", "other.png"}, "unexpected \"other.png\""},
        // msh render's words, whole.
        {true, {"out.png", "--pitch", "1e39"}, "--pitch takes a finite angle in degrees, not '1e39'"},
        {true, {"out.png", "--size", "0x10"}, "--size takes WIDTHxHEIGHT in pixels, each at least 1, not '0x10'"},
        {true, {"out.png", "--size", "10"}, "--size takes WIDTHxHEIGHT in pixels, each at least 1, not '10'"},
        {true, {"out.png", "--turntable", "4"}, "--turntable writes a GIF: OUT 'out.png' must end in .gif"},
        {true, {"out.png", "--fps", "10"}, "--fps is the frame rate of a --turntable"},
        {true, {"out.txt"}, "OUT 'out.txt' must end in .png or .gif"},
        {true, {"out.gif", "--turntable", "3601"}, "--turntable takes a whole number of frames from 1 to 3600, not '3601'"},
        {true, {"out.gif", "--turntable", "ten"}, "--turntable takes a whole number of frames from 1 to 3600, not 'ten'"},
        {true, {"out.gif", "--turntable", "4", "--fps", "0"},
         "--fps takes a whole number of frames a second from 1 to 50, not '0'"},
        {true, {"out.gif", "--turntable", "4", "--fps", "51"},
         "--fps takes a whole number of frames a second from 1 to 50, not '51'"},
        {true, {"out.gif", "--turntable", "4", "--fps", "12.5"},
         "--fps takes a whole number of frames a second from 1 to 50, not '12.5'"},
        {true, {"out.png", "--background", "white"}, "--background takes only 'transparent', not 'white'"},
        {true, {".png"}, "OUT '.png' must end in .png or .gif after a name of its own"},
        // Where the renderer's mesh and ramp come from: msh's own options say it.
        {false, {"--", "out.png", "more.png"}, "unexpected \"more.png\""},
        {false, {"out.png", "--ready-fd", "2"}, "--ready-fd takes the number of an open file descriptor above 2, not '2'"},
        {false, {"out.png", "--ready-fd", "three"}, "--ready-fd takes the number of an open file descriptor"},
        {false, {"out.png", "--ramp", "tex4.dib", "--bands", "red,green,blue"},
         "--bands and --ramp both choose the ramp: give one of them"},
        {false, {"out.png", "--ramp", ""}, "--ramp names no file"},
        {false, {"out.png", "--bands", "red,blue"}, "--bands takes three colours"},
        {false, {"out.png", "--stdin-mesh"}, "--stdin-mesh needs a value"},
        {false, {"out.png", "--stdin-mesh", ""}, "--stdin-mesh names nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.msh ? "msh: " : "renderer: ") + Joined(c.args));
        const Result<RenderRequest> read = c.msh ? ReadAsMsh(c.args) : ParseRenderRequest(c.args);
        // Stops the test here if the arguments were accepted, since there would be no reason to
        // look at below. The rows after it then don't run.
        ASSERT_FALSE(read);
        // rfind with position 0 can match only at the very start, so this asks whether the reason
        // begins with reasonStart.
        EXPECT_EQ(read.reason().rfind(c.reasonStart, 0), 0u) << read.reason();
        EXPECT_EQ(read.reason().find('\n'), std::string::npos) << read.reason();
        if (c.msh) {
            EXPECT_EQ(read.reason(), c.reasonStart);
        }
    }
}

TEST(RenderRequest, WhatIsGivenIsRead) {
    // Sets the five fields that most rows differ in and leaves the others at their defaults.
    // cropped is true for the renderer's --picture and for msh's --size, false for the renderer's
    // --size and when no size is given.
    const auto request = [](int width, int height, bool cropped, float yaw, float pitch) {
        RenderRequest r;
        r.width = width;
        r.height = height;
        r.cropped = cropped;
        r.yawDegrees = yaw;
        r.pitchDegrees = pitch;
        return r;
    };
    RenderRequest turntable = request(160, 100, true, 10, 20);
    turntable.turntableFrames = 6;
    // The same number of frames as clear below but with a rate of its own, so that --fps is seen
    // to reach the request.
    RenderRequest timed = request(8, 8, true, 0, 0);
    timed.turntableFrames = 2;
    timed.framesPerSecond = 7;
    RenderRequest clear = request(120, 80, true, 0, 30);
    clear.turntableFrames = 2;
    clear.transparent = true;
    RenderRequest told = request(40, 30, true, 0, 0);
    told.stdinMeshName = "my model.obj";
    // The colours that "red,green,blue" must give: green is 128, not 255.
    told.bands = RampBands{{255, 0, 0}, {0, 128, 0}, {0, 0, 255}};
    told.speakAs = "msh";
    told.readyFd = 7;
    RenderRequest rampFile = request(400, 400, false, 0, 0);
    // A value that looks like an option: in "--ramp --ramp" the second word must be taken as the
    // file's name, not as the option given twice.
    rampFile.rampPath = "--ramp";
    const struct {
        bool msh;
        std::vector<std::string> args;
        RenderRequest read;  // but for out, which is args[0]
    } cases[] = {
        {false, {"out.png"}, request(400, 400, false, 0, 0)},
        {false, {"out.PNG", "--size", "320x240"}, request(320, 240, false, 0, 0)},
        {false, {"out.Png", "--size", "2000x1000", "--yaw", "0", "--pitch", "0"}, request(2000, 1000, false, 0, 0)},
        {false, {"out.png", "--picture", "37x120", "--yaw", "-30.5", "--pitch", "1e3"}, request(37, 120, true, -30.5f, 1000)},
        {false, {"spin.gif", "--turntable", "6", "--picture", "160x100", "--yaw", "10", "--pitch", "20"}, turntable},
        {false, {"rate.gif", "--turntable", "2", "--picture", "8x8", "--fps", "7"}, timed},
        {false, {"clear.GIF", "--turntable", "2", "--picture", "120x80", "--pitch", "30", "--background", "transparent"},
         clear},
        // Many turns are read as given: whoever turns the model takes them within one.
        {false, {"many.png", "--yaw", "3600030", "--pitch", "-719980"}, request(400, 400, false, 3600030, -719980)},
        // Told its sources; after "--", OUT whatever it looks like.
        {false, {"-out.png", "--picture", "40x30", "--stdin-mesh", "my model.obj", "--bands", "red,green,blue",
                 "--speak-as", "msh", "--ready-fd", "7"}, told},
        {false, {"--picture.png", "--ramp", "--ramp"}, rampFile},
        // msh's --size is the renderer's --picture.
        {true, {"out.png", "--size", "300x200", "--yaw", "30"}, request(300, 200, true, 30, 0)},
        {true, {"clear.gif", "--turntable", "2", "--size", "120x80", "--pitch", "30", "--background", "transparent"},
         clear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.msh ? "msh: " : "renderer: ") + Joined(c.args));
        // A copy, because the table is const and c.args[0] is still needed below as the expected
        // OUT.
        std::vector<std::string> args = c.args;
        // For example {"--picture.png", "--ramp", "--ramp"} becomes --ramp --ramp --
        // --picture.png. The msh rows need no such move, as ReadAsMsh takes the first word as OUT
        // whatever it looks like.
        if (!c.msh && args[0].rfind("-", 0) == 0) {  // OUT that looks like an option, after the options
            args.erase(args.begin());
            args.insert(args.end(), {"--", c.args[0]});
        }
        const Result<RenderRequest> read = c.msh ? ReadAsMsh(args) : ParseRenderRequest(args);
        ASSERT_TRUE(read) << read.reason();
        RenderRequest expected = c.read;
        // Taken from c.args, not args: after the move above, args[0] is an option.
        expected.out = c.args[0];
        EXPECT_TRUE(Same(*read, expected)) << Joined(RendererArguments(*read));
        // What msh hands the renderer is what it read.
        const Result<RenderRequest> handed = ParseRenderRequest(RendererArguments(*read));
        // For this to hold, RendererArguments must translate, not repeat: msh's --size 300x200 has
        // to come out as --picture 300x200, because the renderer's --size would leave cropped
        // false. An OUT such as "-out.png" has to come out in a place where it isn't taken for an
        // option.
        ASSERT_TRUE(handed) << handed.reason();
        EXPECT_TRUE(Same(*handed, *read)) << Joined(RendererArguments(*read));
    }
    // A request that was given no rate answers with the default, and one that was given 7 answers
    // 7.
    EXPECT_EQ(RenderRequest().FramesPerSecond(), kDefaultFramesPerSecond);
    EXPECT_EQ(timed.FramesPerSecond(), 7);
}

}  // namespace
