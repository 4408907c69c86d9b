#include "assignment/FieldUnits.h"

#include "system/CharClasses.h"
#include "system/Rounding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// A whole number of up to 19 digits and a power of ten up to 10^19 are exact in a long double with a
// 64-bit significand.
constexpr std::size_t MaxExactDigits = 19;
constexpr bool ExactDecimals =
    std::numeric_limits<long double>::digits >= 64 && std::numeric_limits<long double>::radix == 2;
constexpr auto PowersOfTen = [] {
    std::array<long double, MaxExactDigits + 1> powers{};
    long double power = 1;
    for (long double& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// Beyond 2^31 a whole number no longer fits the signed 32-bit range that the fields read.
constexpr long long WholeNumberLimit = 2147483648LL;

// The signed difference from the 29.92 word, wrapped into 16 bits.
int AltimeterDifference(std::uint16_t word) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(word - StandardAltimeterWord));
}
} // namespace

long double AltimeterInches(std::uint16_t word) {
    return 29.92L + AltimeterDifference(word) / 8200.0L;
}

std::string AltimeterText(std::uint16_t word) {
    // A hundredth of an inch is 82 units; the wrapped difference keeps the setting within 25.92..33.92:
    // always four digits, two of them after the point, which fill the five columns.
    const long long hundredths = 2992 + DivideRoundHalfEven(AltimeterDifference(word), 82);
    const auto digit = [&](long long place) { return static_cast<char>('0' + hundredths / place % 10); };
    const char text[] = {digit(1000), digit(100), '.', digit(10), digit(1)};
    return std::string(text, sizeof text);
}

std::optional<std::uint16_t> EncodeAltimeter(long double inches) {
    // 15744 + 8200 (a - 29.92) = 8200 a - 229600, written so that 29.92 itself is never rounded: for
    // every typed decimal of the word's range the product comes out on the exact rational value, so a
    // setting with two decimals lands on the whole word 82 (100 a - 2800) and one on a half unit
    // (29.9225) is a true tie, going to the even word.
    const long double word = RoundHalfEven(8200.0L * inches - 229600.0L);
    if (!(word >= 0 && word <= 65535)) return std::nullopt; // also refuses NaN
    return static_cast<std::uint16_t>(RoundHalfEvenToInteger(word));
}

long long HeightFeet(std::uint16_t word) {
    return RoundHalfEvenToInteger(word / HeightScale);
}

long long DirectionOnScreen(std::uint16_t word) {
    return RoundHalfEvenToInteger(45.0L * word / 8192.0L);
}

long long ScaledWordInEditor(std::uint16_t word, long double scale) {
    return RoundHalfEvenToInteger(word / scale);
}

std::optional<std::uint16_t> EncodeScaledWord(long long typed, long double scale) {
    // 360 degrees is 65536 units, one past the word; the north wind is kept as the last word, which
    // shows as 360 again.
    if (scale == DirectionScale && typed == 360) return 65535;
    const long double word = RoundHalfDown(static_cast<long double>(typed) * scale);
    if (!(word >= 0 && word <= 65535)) return std::nullopt;
    return static_cast<std::uint16_t>(RoundHalfEvenToInteger(word));
}

std::string RightAligned(const std::string& text, int width) {
    const int blanks = width - static_cast<int>(text.size());
    return blanks > 0 ? std::string(static_cast<std::size_t>(blanks), ' ') + text : text;
}

std::string RightAligned(long long value, int width) {
    return RightAligned(std::to_string(value), width);
}

std::string DensityText(std::uint8_t density) {
    if (density == 0) return "   Clear";
    if (density == 10) return "Overcast";
    return RightAligned(density, 5) + "/10";
}

std::string TwoNumbersText(std::uint8_t first, char separator, std::uint8_t second) {
    const auto number = [](std::uint8_t value) {
        return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
    };
    return number(first) + separator + number(second);
}

std::optional<long long> ParseWholeNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    // Accumulated as a magnitude; beyond the limit it can no longer come back into range.
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > WholeNumberLimit) return std::nullopt;
    }
    return WholeNumberAsTyped(negative ? -magnitude : magnitude);
}

std::optional<long long> WholeNumberAsTyped(long long value) {
    if (value < -WholeNumberLimit || value >= WholeNumberLimit) return std::nullopt;
    return value;
}

std::optional<long double> ParseDecimalNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::size_t start = i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (start < text.size() && text[start] == '+') ++start; // the converter below takes no plus sign
    // The digits as one whole number (used up to 19 digits only, so a wrap beyond does no harm), and how
    // many of them follow the decimal point.
    std::uint64_t whole = 0;
    std::size_t digits = 0, fractionDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
        whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits, ++fractionDigits)
            whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (digits == 0) return std::nullopt; // "", a sign alone, "." alone
    bool exponent = false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        exponent = true;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    // Up to 19 digits without an exponent, as every typed setting is: the whole number and the power of
    // ten are exact, and their quotient is rounded once, so it is the correctly rounded value that the
    // converter below gives, at a small part of its cost.
    if (ExactDecimals && !exponent && digits <= MaxExactDigits) {
        const long double value = static_cast<long double>(whole) / PowersOfTen[fractionDigits];
        return negative ? -value : value;
    }
    // The text is now exactly a number of the decimal form; convert it, correctly rounded and
    // independent of the locale.
    long double value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}
