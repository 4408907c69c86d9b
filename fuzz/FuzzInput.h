#pragma once
// The form of one fuzz input: two bytes giving the length of the assignment file (low byte first, cut to
// what the input holds and to 57,340), the file's bytes, then the key script, one key per byte. Most
// script bytes stand for the keys that move through the editor and type its values; the two highest byte
// values announce that the next byte is any ordinary or any extended key. A script that begins with the
// byte ImportMarker is no script: the bytes after it are a document for the batch import; one that begins
// with MetarMarker is a METAR report for both screens of the file's first offered assignment; one that
// begins with WeatherMarker is a weather file (any form, compressed or not) for every offered assignment.

#include "console/Terminal.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::size_t MaxFuzzFileBytes = 57340;
inline constexpr std::uint8_t AnyOrdinaryKey = 0xFE;
inline constexpr std::uint8_t AnyExtendedKey = 0xFF;
// Stands for Enter in a script otherwise, which the encoder always writes as the alphabet's first byte.
inline constexpr std::uint8_t ImportMarker = 0xFD;
inline constexpr std::uint8_t MetarMarker = 0xFC; // Enter, too, in a script otherwise
// PgDn in a script otherwise, which the encoder writes as the alphabet's last byte.
inline constexpr std::uint8_t WeatherMarker = 0xFB;

inline constexpr std::array<KeyPress, 36> ScriptAlphabet = {{
    {13, false},  {13, false},  {13, false},  {13, false},  {8, false},   {8, false},
    {'0', false}, {'1', false}, {'2', false}, {'3', false}, {'4', false}, {'5', false},
    {'6', false}, {'7', false}, {'8', false}, {'9', false}, {'.', false}, {'-', false},
    {'+', false}, {':', false}, {'/', false}, {'e', false}, {' ', false}, {'A', false},
    {'L', false}, {'R', false}, {'C', false}, {'H', false}, {'P', false}, {27, false},
    {72, true},   {80, true},   {75, true},   {77, true},   {73, true},   {81, true},
}};

struct FuzzInput {
    std::vector<std::uint8_t> File;
    std::vector<KeyPress> Keys;          // what the user types after taking the default file name
    std::optional<std::string> Document; // instead of keys: a document imported into the file
    std::optional<std::string> Report;   // instead of keys: a METAR report imported into the file
    std::optional<std::string> Weather;  // instead of keys: a weather file imported into the file
};

inline FuzzInput DecodeFuzzInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input;
    if (size < 2) return input;
    std::size_t length = data[0] + 256u * data[1];
    if (length > size - 2) length = size - 2;
    if (length > MaxFuzzFileBytes) length = MaxFuzzFileBytes;
    input.File.assign(data + 2, data + 2 + length);
    if (2 + length < size && data[2 + length] == ImportMarker) {
        input.Document = std::string(data + 3 + length, data + size);
        return input;
    }
    if (2 + length < size && data[2 + length] == MetarMarker) {
        input.Report = std::string(data + 3 + length, data + size);
        return input;
    }
    if (2 + length < size && data[2 + length] == WeatherMarker) {
        input.Weather = std::string(data + 3 + length, data + size);
        return input;
    }
    for (std::size_t i = 2 + length; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b == AnyOrdinaryKey || b == AnyExtendedKey) {
            if (i + 1 < size) input.Keys.push_back(KeyPress{data[++i], b == AnyExtendedKey});
        } else {
            input.Keys.push_back(ScriptAlphabet[b % ScriptAlphabet.size()]);
        }
    }
    return input;
}

inline std::vector<std::uint8_t> EncodeFuzzInput(const FuzzInput& input) {
    std::vector<std::uint8_t> bytes;
    const std::size_t length = input.File.size();
    bytes.push_back(static_cast<std::uint8_t>(length & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(length >> 8));
    bytes.insert(bytes.end(), input.File.begin(), input.File.end());
    if (input.Document) {
        bytes.push_back(ImportMarker);
        bytes.insert(bytes.end(), input.Document->begin(), input.Document->end());
        return bytes;
    }
    if (input.Report) {
        bytes.push_back(MetarMarker);
        bytes.insert(bytes.end(), input.Report->begin(), input.Report->end());
        return bytes;
    }
    if (input.Weather) {
        bytes.push_back(WeatherMarker);
        bytes.insert(bytes.end(), input.Weather->begin(), input.Weather->end());
        return bytes;
    }
    for (const KeyPress& key : input.Keys) {
        bool found = false;
        for (std::size_t i = 0; i < ScriptAlphabet.size() && !found; ++i)
            if (ScriptAlphabet[i].Code == key.Code && ScriptAlphabet[i].Extended == key.Extended) {
                bytes.push_back(static_cast<std::uint8_t>(i));
                found = true;
            }
        if (!found) {
            bytes.push_back(key.Extended ? AnyExtendedKey : AnyOrdinaryKey);
            bytes.push_back(key.Code);
        }
    }
    return bytes;
}
