// msh.exe started as Windows starts a program, from a UTF-16 command line,
// which can hold what no UTF-8 argument can: an unpaired surrogate. Such an
// argument is refused, not turned into a name with a character replaced.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temporary_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr DWORD kMshMilliseconds = 60000;

struct Outcome {
    DWORD status = 0;
    std::string output;  // standard output and standard error
};

// Runs msh.exe with arguments (the rest of its command line) in folder.
void RunMshExe(const std::wstring& arguments, const fs::path& folder, Outcome& outcome) {
    const TemporaryDirectory outputFolder;
    const fs::path outputFile = fs::path(outputFolder.path()) / "output.txt";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE output = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = output;
    std::wstring commandLine = L"msh.exe " + arguments;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(fs::path(MSH_PATH).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, folder.c_str(), &startup, &process);
    CloseHandle(output);
    ASSERT_TRUE(started) << "cannot start " << MSH_PATH << " (Windows error " << GetLastError() << ")";
    CloseHandle(process.hThread);
    const bool ended = WaitForSingleObject(process.hProcess, kMshMilliseconds) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 1);
    GetExitCodeProcess(process.hProcess, &outcome.status);
    CloseHandle(process.hProcess);
    ASSERT_TRUE(ended) << "msh.exe did not end within " << kMshMilliseconds / 1000 << " seconds";
    std::ifstream file(outputFile, std::ios::binary);
    outcome.output.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::wstring> FileNames(const fs::path& folder) {
    std::vector<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().wstring());
    return names;
}

TEST(MshExeArguments, UnpairedSurrogateIsRefusedAndNothingIsWritten) {
    const TemporaryDirectory directory;
    Outcome outcome;
    ASSERT_NO_FATAL_FAILURE(RunMshExe(L"cylinder mod\xd800le.msh", directory.path(), outcome));
    EXPECT_EQ(outcome.status, 2u);
    // Standard error is a text stream: its lines end in CR LF on Windows.
    EXPECT_EQ(outcome.output, "msh: argument 2 is not valid UTF-16 (it holds an unpaired surrogate)\r\n");
    EXPECT_EQ(FileNames(directory.path()), std::vector<std::wstring>());
}

TEST(MshExeArguments, NameBeyondSixteenBitsIsWrittenAsGiven) {
    const TemporaryDirectory directory;
    Outcome outcome;
    ASSERT_NO_FATAL_FAILURE(RunMshExe(L"cylinder \U0001F600.msh", directory.path(), outcome));
    EXPECT_EQ(outcome.status, 0u) << outcome.output;
    EXPECT_EQ(FileNames(directory.path()), std::vector<std::wstring>{L"\U0001F600.msh"});
}

}  // namespace
