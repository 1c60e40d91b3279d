// Little-endian fields put into bytes, and files read and written whole, for
// the tests' hand-made mesh files and bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& bytes, std::uint32_t value);
void Put32(Bytes& bytes, std::uint32_t value);

void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);
// The file's bytes as text; empty when it cannot be read.
std::string ReadText(const std::string& path);
