// msh's entry point where arguments come as bytes, UTF-8 on our systems.
#include <fcntl.h>
#include <unistd.h>

#include "msh.h"
#include "passed_signals.h"

namespace {

// A standard stream started closed (msh ... >&-) is opened on /dev/null, so
// that no file or pipe that msh opens takes its number: a child that points
// its own standard streams elsewhere would take that file with them.
void OpenClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
    OpenClosedStandardStreams();
    IgnoreBrokenPipes();
    return MshMain(argc, argv);
}
