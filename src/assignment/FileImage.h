#pragma once
// The assignment file in memory and the only accessors through which its bytes are read and written.
// Every position is checked against 0..57343; a record is refused before use when its layout leads
// outside (see RecordLayout.h), so a failed check here is a fault of the editor, reported as such.

#include <array>
#include <cstdint>
#include <stdexcept>

inline constexpr std::int32_t FileImageSize = 57344;
// Longest file accepted; the four largest sizes that would still fit into FileImage are refused.
inline constexpr std::int32_t MaxFileSize = 57340;

using FileImageBytes = std::array<std::uint8_t, FileImageSize>;

struct ImageRangeError : std::out_of_range {
    explicit ImageRangeError(std::int64_t position);
};

// True when the `count` bytes from `position` all lie within FileImage.
constexpr bool InImage(std::int64_t position, std::int64_t count = 1) {
    return count >= 0 && position >= 0 && position + count <= FileImageSize;
}

std::uint8_t ReadByte(const FileImageBytes& image, std::int64_t position);
void WriteByte(FileImageBytes& image, std::int64_t position, std::uint8_t value);
std::uint16_t ReadWord(const FileImageBytes& image, std::int64_t position);
std::int16_t ReadSignedWord(const FileImageBytes& image, std::int64_t position);
void WriteWord(FileImageBytes& image, std::int64_t position, std::uint16_t value);
// A coordinate is stored biased by 0x4000: stored word + 16384, modulo 65536, read as signed.
std::int16_t ReadBiasedCoordinate(const FileImageBytes& image, std::int64_t position);
