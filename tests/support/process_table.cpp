/*
 * Reads /proc afresh on every call and keeps nothing between calls. Processes lists the numbered
 * folders; ChildrenOf and ProcessesNaming then read one file of each through ProcessFile. A
 * process that ends between the two steps yields empty text, which ChildrenOf skips.
 */
#include "process_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string ProcessFile(pid_t process, const std::string& name) {
    const std::string path = "/proc/" + std::to_string(process) + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    char buffer[4096];
    ssize_t got;
    // Only a read of 0 bytes marks the end, so a short read just goes round again.
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {  // ended part way (ESRCH): not there
            text.clear();
            break;
        }
        text.append(buffer, std::size_t(got));
    }
    close(fd);
    return text;
}

std::vector<pid_t> Processes() {
    std::vector<pid_t> processes;
    std::error_code error;
    // With the error code, a failed step ends the list early instead of throwing.
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos) processes.push_back(pid_t(std::atol(name.c_str())));
    }
    return processes;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const pid_t process : Processes()) {
        // The parent is the fourth field, after the name in parentheses,
        // which may hold any characters.
        const std::string stat = ProcessFile(process, "stat");
        // From "7 (a) b) S 5" the last ')' leaves " S 5": state S, parent 5.
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos) continue;
        char state = 0;
        long parentOf = 0;
        if (std::sscanf(stat.c_str() + nameEnd + 1, " %c %ld", &state, &parentOf) == 2 && parentOf == parent)
            children.push_back(process);
    }
    return children;
}

int ProcessesNaming(const std::string& text) {
    int count = 0;
    // Null bytes separate the arguments in cmdline, so text with a space matches only within one
    // argument. The caller itself counts if its own arguments hold text.
    for (const pid_t process : Processes())
        if (ProcessFile(process, "cmdline").find(text) != std::string::npos) ++count;
    return count;
}

std::string MshMarkOfThisMachine() {
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string boot;
    for (char c; file.get(c);)
        if (c != '-' && c != '\n') boot += c;
    const std::string space = std::filesystem::read_symlink("/proc/self/ns/pid").string();  // pid:[N]
    // "pid:[4026531836]" has 16 characters: skipping 5 and keeping 10 leaves the bare number.
    return boot + "-" + space.substr(5, space.size() - 6) + "-";
}
