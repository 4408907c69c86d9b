#pragma once
// What every value of the environment screens is: its stored form and the conversions stored -> shown on
// the screen, stored -> shown in an editor, and typed -> stored. All pure.

#include "system/Rounding.h"

#include <cstdint>
#include <optional>
#include <string>

// Scale factors of the scaled-word editor.
inline constexpr long double FlightLevelScale = 1.0L;
inline constexpr long double HeightScale = 0.3048L;
inline constexpr long double DirectionScale = 182.044L;

// The altimeter word of 29.92 inches of mercury.
inline constexpr std::uint16_t StandardAltimeterWord = 15744;

// Altimeter: the word in 1/8200 inch of mercury around 29.92 = 15744, the difference read signed.
long double AltimeterInches(std::uint16_t word);
// Two decimals, right-aligned in 5 columns: hundredths = 2992 + d / 82, an exact half to even, worked out
// in integers so that the text never depends on binary rounding.
std::string AltimeterText(std::uint16_t word);
// Round(15744 + 8200 x (inches - 29.92)); a value with two decimals gives exactly 82 x (100 a - 2800),
// and a decimal lying on a half unit (29.9225) goes to the even word. Nothing when the word lies outside
// 0..65535.
std::optional<std::uint16_t> EncodeAltimeter(long double inches);

// Heights (metres stored, feet shown) and directions (binary angle stored, degrees shown).
long long HeightFeet(std::uint16_t word);
long long DirectionOnScreen(std::uint16_t word); // Round(45 * w / 8192)
// The editor's view of any scaled word: Round(w / scale).
long long ScaledWordInEditor(std::uint16_t word, long double scale);
// Typed -> stored for a scaled word: typed x scale, nearest, an exact half down. Nothing when the result
// does not fit a word (a height of -2 ft or less, a direction below 0 or above 360, a flight level
// outside 0..65535). A direction of 360 is the north wind and is stored as 65535.
std::optional<std::uint16_t> EncodeScaledWord(long long typed, long double scale);

// Texts.
std::string RightAligned(long long value, int width); // a longer value is given in full
std::string RightAligned(const std::string& text, int width);
std::string DensityText(std::uint8_t density); // "   Clear", "Overcast", or "    n/10"
std::string TwoNumbersText(std::uint8_t first, char separator, std::uint8_t second); // "09:05", "200/07"

// A whole number as typed: leading blanks, an optional sign, decimal digits and nothing after, within the
// signed 32-bit range.
std::optional<long long> ParseWholeNumber(const std::string& text);
// What ParseWholeNumber reads from the decimal digits of value (after a '-' below 0): the value itself,
// or nothing outside that range.
std::optional<long long> WholeNumberAsTyped(long long value);
// A decimal number as typed for the altimeter: leading blanks, an optional sign, digits with an optional
// decimal point and fraction ("30." and ".5" are numbers, "." is not), an optional exponent (E or e, an
// optional sign, digits) and nothing after. Nothing for a value beyond the range of long double.
std::optional<long double> ParseDecimalNumber(const std::string& text);
