#include "desktop_notice.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// notify-send returns at once with a notification service, or fails at once
// without a bus; a service that hangs is not waited for longer.
constexpr std::chrono::seconds kMostWait{5};

// Notification services read the body as markup: a file name's "<", ">"
// and "&" are shown as they are, never taken as tags.
std::string AsPlainText(const std::string& text) {
    std::string plain;
    for (const char c : text) {
        if (c == '&') plain += "&amp;";
        else if (c == '<') plain += "&lt;";
        else if (c == '>') plain += "&gt;";
        else plain += c;
    }
    return plain;
}

}  // namespace

bool SpeaksToNoTerminal() { return !isatty(STDERR_FILENO); }

void NotifyOnDesktop(const std::string& title, const std::string& message) {
    const std::string body = AsPlainText(message);
    // "--": a title or body that starts with "-" is not an option.
    const char* argv[] = {"notify-send", "--app-name=Quillmere", "--icon=quillmere", "--", title.c_str(), body.c_str(),
                          nullptr};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return;
    if (child == 0) {
        const int nowhere = open("/dev/null", O_RDWR);
        if (nowhere >= 0) dup2(nowhere, STDOUT_FILENO), dup2(nowhere, STDERR_FILENO);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kMostWait;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
