#include "assignment/FileImage.h"

#include <string>

ImageRangeError::ImageRangeError(std::int64_t position)
    : std::out_of_range("FileImage position " + std::to_string(position) + " outside 0..57343") {}

std::uint8_t ReadByte(const FileImageBytes& image, std::int64_t position) {
    if (!InImage(position)) throw ImageRangeError(position);
    return image[static_cast<std::size_t>(position)];
}

void WriteByte(FileImageBytes& image, std::int64_t position, std::uint8_t value) {
    if (!InImage(position)) throw ImageRangeError(position);
    image[static_cast<std::size_t>(position)] = value;
}

std::uint16_t ReadWord(const FileImageBytes& image, std::int64_t position) {
    if (!InImage(position, 2)) throw ImageRangeError(position);
    const auto p = static_cast<std::size_t>(position);
    return static_cast<std::uint16_t>(image[p] | image[p + 1] << 8);
}

std::int16_t ReadSignedWord(const FileImageBytes& image, std::int64_t position) {
    return static_cast<std::int16_t>(ReadWord(image, position));
}

void WriteWord(FileImageBytes& image, std::int64_t position, std::uint16_t value) {
    if (!InImage(position, 2)) throw ImageRangeError(position);
    const auto p = static_cast<std::size_t>(position);
    image[p] = static_cast<std::uint8_t>(value & 0xFF);
    image[p + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::int16_t ReadBiasedCoordinate(const FileImageBytes& image, std::int64_t position) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadWord(image, position) + 0x4000));
}
