// The fuzzers feed each input through a real file, as the viewer reads it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// A file of this process's own, rewritten for every input and removed at exit.
inline const std::string& WriteFuzzInput(const char* extension, const unsigned char* data, std::size_t size) {
    static const std::string path = [&] {
        std::string name = "/tmp/quillmere-fuzz-" + std::to_string(getpid()) + extension;
        static std::string removeAtExit;
        removeAtExit = name;
        std::atexit([] { std::remove(removeAtExit.c_str()); });
        return name;
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, size, 1, file) != 1) || std::fclose(file) != 0) std::abort();
    return path;
}
