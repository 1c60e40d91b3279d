// The tests' program runner: what a program it runs starts with, and that it
// does not outlive the test that ran it.
#include "program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "wait_until.h"

namespace {

// The pid of a process whose parent is parent, or 0.
pid_t ChildOf(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line == "PPid:\t" + std::to_string(parent)) return std::stoi(entry.path().filename().string());
    }
    return 0;
}

// Gone, or a zombie that nobody of ours will reap.
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return !(stat >> pidText >> name >> state) || state == "Z";
}

TEST(ProgramRun, AProgramEndsWithTheTestThatRanIt) {
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        RunProgram({"sleep", "300"});
        _exit(0);
    }
    pid_t program = 0;
    ASSERT_TRUE(WaitUntil([&] { return (program = ChildOf(test)) != 0; }, 30));
    kill(test, SIGKILL);  // as CTest ends a test past its TIMEOUT
    waitpid(test, nullptr, 0);
    EXPECT_TRUE(WaitUntil([&] { return Ended(program); }, 30)) << "sleep " << program << " outlived its test";
    if (!Ended(program)) kill(program, SIGKILL);
}

TEST(ProgramRun, AProgramGetsOnlyTheStandardStreams) {
    const int inherited = open("/dev/null", O_RDONLY);  // not close-on-exec
    ASSERT_GE(inherited, 3);
    const RunResult listed = RunProgram({"ls", "/proc/self/fd"});
    close(inherited);
    EXPECT_EQ(listed.status, 0);
    // ls's own descriptor of the folder it lists is the one more.
    EXPECT_EQ(listed.output, "0\n1\n2\n3\n") << "descriptor " << inherited << " reached the program";
}

}  // namespace
