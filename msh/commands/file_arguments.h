// The files that commands take and write, as their rows check them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "result.h"

// files[at] into file; "WHAT is missing" when it is not there, or empty.
Status TakeFile(const std::vector<std::string>& files, std::size_t at, const char* what, std::string& file);
// Fails naming the first of files past count.
Status CheckNoMoreFiles(const std::vector<std::string>& files, std::size_t count);
// OUT ends in one of extensions, any case.
Status CheckOutName(const std::string& out, const std::vector<std::string>& extensions);
// OUT is not IN, under its own name or another: it would replace the model.
Status CheckOutIsNotIn(const std::string& in, const std::string& out);

// Runs write, which writes file; its exit status, after one line saying
// why when it fails. A signal during the write leaves nothing beside file.
int WriteOut(const std::string& file, const std::function<Status()>& write);
