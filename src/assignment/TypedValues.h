#pragma once
// What a field stores for a value given to it, once per kind of field: the text typed into an editor, or
// the runway and density chosen with a picker. The editors of the screens and the batch import both go
// through here, so a value stores the same bytes whichever way it is given.

#include "assignment/FileImage.h"
#include "assignment/RecordWalk.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The longest text a field takes: its line input stops there.
inline constexpr int TypedTextLength = 10;

enum class Verdict {
    Taken,       // the value is stored and the field is left
    NotANumber,  // the field opens again, after Store (if anything) has been written
    DoesNotFit,  // nothing is stored; a typed value opens the field again, a passed one leaves it as it is
    NoSeparator, // a date or time text without its separator: the numbers stay as they are
};

// How a text is judged and what the field then writes: the value when taken; for a text that is not a
// number the 0 (or the valid parts of a date or time) that the editor writes before opening the field
// again; nothing otherwise.
template <typename T>
struct Typed {
    Verdict Judged = Verdict::DoesNotFit;
    std::optional<T> Store;
};

// A word edited through a scale factor (the flight level, heights, directions): a whole number times the
// scale, nearest, an exact half down; 360 degrees is stored as 65535. Not a number: 0 is stored.
Typed<std::uint16_t> TypedScaledWord(const std::string& text, long double scale);
// The same for the number such a text reads as (ParseWholeNumber); nothing: it reads as no number.
Typed<std::uint16_t> TypedScaledWord(std::optional<long long> number, long double scale);
// Inches of mercury as a decimal number; not a number: nothing is stored.
Typed<std::uint16_t> TypedAltimeter(const std::string& text);
// The temperature or a wind speed, 0..255. Not a number: 0 is stored.
Typed<std::uint8_t> TypedByte(const std::string& text);
Typed<std::uint8_t> TypedByte(std::optional<long long> number);
// The date ('/') or the time (':'): split where the separator stands as the second or third character
// (the third wins), each part at most two characters, each a number 0..255. A part that is not a number
// stores 0 beside the other part; a part that does not fit refuses the whole text.
Typed<std::array<std::uint8_t, 2>> TypedTwoNumbers(const std::string& text, char separator);
// How much of a date or time text its two parts take: typing stores nothing of what follows them.
std::size_t TwoNumbersLength(const std::string& text, char separator);

// The densities the picker offers, 0 (clear) to 10 (overcast).
inline constexpr int MaxDensity = 10;

// The departure runway in use is an index into the table, written to SelectedRunway; an airport without
// runways keeps its byte.
void StoreDepartureRunway(FileImageBytes& image, std::int32_t departureRunwayTablePos, std::uint8_t index);
// The destination runway in use is the first entry of its table: the node with `index` moves to the head
// of the list and the whole table is written again in list order. An empty list writes nothing.
void StoreArrivalRunway(FileImageBytes& image, std::int32_t arrivalRunwayTablePos,
                        std::vector<ArrivalRunwayNode>& arrivalRunwayList, std::uint8_t index);
