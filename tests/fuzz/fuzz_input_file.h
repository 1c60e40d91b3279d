// The fuzzers feed each input through a real file, as the viewer reads it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// A file of this process's own, rewritten for every input and removed at exit.
inline const std::string& WriteFuzzInput(const char* extension, const unsigned char* data, std::size_t size) {
    static const struct InputFile {
        std::string path;
        ~InputFile() { std::remove(path.c_str()); }
    } input{"/tmp/quillmere-fuzz-" + std::to_string(getpid()) + extension};
    std::FILE* file = std::fopen(input.path.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, size, 1, file) != 1) || std::fclose(file) != 0) std::abort();
    return input.path;
}
