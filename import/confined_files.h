// The files that the importer may open for one model: regular files in the
// model's own folder or below it, for reading. A model file could otherwise
// name any file on the system (an absolute path, "..", a link that leads out)
// and have its bytes read as geometry, or name a pipe and hang the import.
#pragma once

#include <assimp/IOSystem.hpp>
#include <sys/stat.h>

#include <string>

// The path with every link followed, absolute; empty (errno set) when it
// cannot be resolved.
std::string CanonicalPath(const std::string& path);

class ConfinedFiles : public Assimp::IOSystem {
public:
    // modelFile: the canonical path of the model; its folder is the one allowed.
    explicit ConfinedFiles(const std::string& modelFile);

    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode = "rb") override;
    void Close(Assimp::IOStream* stream) override;
    // The importer only reads.
    bool CreateDirectory(const std::string&) override { return false; }
    bool ChangeDirectory(const std::string&) override { return false; }
    bool DeleteFile(const std::string&) override { return false; }

    // The first file refused, as "PATH (where its links lead), why", or
    // empty: a file that exists but lies outside the folder or is not a
    // regular file.
    const std::string& firstRefusal() const { return firstRefusal_; }
    // That file's name as the importer asked for it.
    const std::string& firstRefused() const { return firstRefused_; }

private:
    // The canonical path of path when it may be opened (info: its stat),
    // else empty.
    std::string Allowed(const char* path, struct stat& info) const;

    std::string folder_;  // canonical, ending in '/'
    mutable std::string firstRefusal_, firstRefused_;
};
