// Little-endian encoding of 32-bit fields, independent of the host's byte order.
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint32_t DecodeLittleEndian32(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
           std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
}

inline void EncodeLittleEndian32(std::uint32_t value, unsigned char* bytes) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
    bytes[2] = static_cast<unsigned char>(value >> 16);
    bytes[3] = static_cast<unsigned char>(value >> 24);
}

// Where records in memory are already the bytes of their file.
constexpr bool kHostIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Records whose fields are all 32-bit words convert word by word; on a
// little-endian host this is a plain copy.
inline void DecodeWords(const unsigned char* bytes, void* words, std::size_t wordCount) {
    for (std::size_t i = 0; i < wordCount; ++i) {
        std::uint32_t word = DecodeLittleEndian32(bytes + 4 * i);
        std::memcpy(static_cast<unsigned char*>(words) + 4 * i, &word, 4);
    }
}

inline void EncodeWords(const void* words, std::size_t wordCount, unsigned char* bytes) {
    for (std::size_t i = 0; i < wordCount; ++i) {
        std::uint32_t word;
        std::memcpy(&word, static_cast<const unsigned char*>(words) + 4 * i, 4);
        EncodeLittleEndian32(word, bytes + 4 * i);
    }
}
