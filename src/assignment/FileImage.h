#pragma once
// The assignment file in memory and the only accessors through which its bytes are read and written.
// Every position is checked against 0..57343; a record is refused before use when its layout leads
// outside (see RecordLayout.h), so a failed check here is a fault of the editor, reported as such.
// The accessors are inline: the record walks and the checks read thousands of bytes per command, and a
// call for each cost more than the check itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

inline constexpr std::int32_t FileImageSize = 57344;
// Longest file accepted; the four largest sizes that would still fit into FileImage are refused.
inline constexpr std::int32_t MaxFileSize = 57340;

using FileImageBytes = std::array<std::uint8_t, FileImageSize>;

struct ImageRangeError : std::out_of_range {
    explicit ImageRangeError(std::int64_t position);
};

// Throws ImageRangeError; out of line, so that the checks stay small where they are inlined.
[[noreturn]] void ThrowImageRange(std::int64_t position);

// True when the `count` bytes from `position` all lie within FileImage.
constexpr bool InImage(std::int64_t position, std::int64_t count = 1) {
    return count >= 0 && position >= 0 && position + count <= FileImageSize;
}

// The index of the first of `count` bytes from `position`, once they are known to lie within FileImage.
inline std::size_t CheckedIndex(std::int64_t position, std::int64_t count) {
    if (!InImage(position, count)) [[unlikely]]
        ThrowImageRange(position);
    return static_cast<std::size_t>(position);
}

inline std::uint8_t ReadByte(const FileImageBytes& image, std::int64_t position) {
    return image[CheckedIndex(position, 1)];
}

inline void WriteByte(FileImageBytes& image, std::int64_t position, std::uint8_t value) {
    image[CheckedIndex(position, 1)] = value;
}

inline std::uint16_t ReadWord(const FileImageBytes& image, std::int64_t position) {
    const std::size_t p = CheckedIndex(position, 2);
    return static_cast<std::uint16_t>(image[p] | image[p + 1] << 8);
}

inline std::int16_t ReadSignedWord(const FileImageBytes& image, std::int64_t position) {
    return static_cast<std::int16_t>(ReadWord(image, position));
}

inline void WriteWord(FileImageBytes& image, std::int64_t position, std::uint16_t value) {
    const std::size_t p = CheckedIndex(position, 2);
    image[p] = static_cast<std::uint8_t>(value & 0xFF);
    image[p + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A coordinate is stored biased by 0x4000: stored word + 16384, modulo 65536, read as signed.
inline std::int16_t ReadBiasedCoordinate(const FileImageBytes& image, std::int64_t position) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadWord(image, position) + 0x4000));
}

// Copies the `count` bytes from `position` to `to`, with one check for all of them.
inline void ReadBytes(const FileImageBytes& image, std::int64_t position, void* to, std::size_t count) {
    const std::size_t p = CheckedIndex(position, static_cast<std::int64_t>(count));
    if (count > 0) std::memcpy(to, image.data() + p, count);
}
