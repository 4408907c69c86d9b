#include "assignment/TypedValues.h"

#include "assignment/FieldUnits.h"
#include "assignment/RecordLayout.h"

#include <algorithm>
#include <utility>

namespace {
bool FitsByte(const std::optional<long long>& number) {
    return !number || (*number >= 0 && *number <= 255);
}

// Only a separator in the second or third character splits a text (the third wins); each part is taken
// as far as the text reaches, at most two characters.
std::optional<std::pair<std::string, std::string>> SplitTwoNumbers(const std::string& text, char separator) {
    const auto part = [&](std::size_t from, std::size_t count) {
        return from < text.size() ? text.substr(from, count) : std::string();
    };
    if (text.size() >= 3 && text[2] == separator) return std::pair{part(0, 2), part(3, 2)};
    if (text.size() >= 2 && text[1] == separator) return std::pair{part(0, 1), part(2, 2)};
    return std::nullopt;
}
} // namespace

Typed<std::uint16_t> TypedScaledWord(const std::string& text, long double scale) {
    return TypedScaledWord(ParseWholeNumber(text), scale);
}

Typed<std::uint16_t> TypedScaledWord(std::optional<long long> number, long double scale) {
    if (!number) return {Verdict::NotANumber, std::uint16_t{0}};
    if (const auto stored = EncodeScaledWord(*number, scale)) return {Verdict::Taken, *stored};
    return {Verdict::DoesNotFit, std::nullopt};
}

Typed<std::uint16_t> TypedAltimeter(const std::string& text) {
    const auto inches = ParseDecimalNumber(text);
    if (!inches) return {Verdict::NotANumber, std::nullopt};
    if (const auto word = EncodeAltimeter(*inches)) return {Verdict::Taken, *word};
    return {Verdict::DoesNotFit, std::nullopt};
}

Typed<std::uint8_t> TypedByte(const std::string& text) {
    return TypedByte(ParseWholeNumber(text));
}

Typed<std::uint8_t> TypedByte(std::optional<long long> number) {
    if (!number) return {Verdict::NotANumber, std::uint8_t{0}};
    if (FitsByte(number)) return {Verdict::Taken, static_cast<std::uint8_t>(*number)};
    return {Verdict::DoesNotFit, std::nullopt};
}

Typed<std::array<std::uint8_t, 2>> TypedTwoNumbers(const std::string& text, char separator) {
    const auto parts = SplitTwoNumbers(text, separator);
    if (!parts) return {Verdict::NoSeparator, std::nullopt};
    const auto first = ParseWholeNumber(parts->first);
    const auto second = ParseWholeNumber(parts->second);
    if (!FitsByte(first) || !FitsByte(second)) return {Verdict::DoesNotFit, std::nullopt};
    const std::array<std::uint8_t, 2> store{static_cast<std::uint8_t>(first.value_or(0)),
                                            static_cast<std::uint8_t>(second.value_or(0))};
    return {first && second ? Verdict::Taken : Verdict::NotANumber, store};
}

std::size_t TwoNumbersLength(const std::string& text, char separator) {
    const auto parts = SplitTwoNumbers(text, separator);
    return parts ? parts->first.size() + 1 + parts->second.size() : text.size();
}

void StoreDepartureRunway(FileImageBytes& image, std::int32_t departureRunwayTablePos, std::uint8_t index) {
    if (ReadByte(image, DepartureRunwayCountPos(departureRunwayTablePos)) > 0)
        WriteByte(image, SelectedDepartureRunwayPos(departureRunwayTablePos), index);
}

void StoreArrivalRunway(FileImageBytes& image, std::int32_t arrivalRunwayTablePos,
                        std::vector<ArrivalRunwayNode>& list, std::uint8_t index) {
    if (list.empty()) return;
    const auto chosen = std::find_if(list.begin(), list.end(),
                                     [&](const ArrivalRunwayNode& node) { return node.Index == index; });
    if (chosen != list.end()) std::rotate(list.begin(), chosen, chosen + 1);
    for (std::size_t n = 0; n < list.size(); ++n)
        for (std::size_t i = 0; i < list[n].Entry.size(); ++i)
            WriteByte(image,
                      ArrivalRunwayPos(arrivalRunwayTablePos, static_cast<std::int32_t>(n)) +
                          static_cast<std::int64_t>(i),
                      list[n].Entry[i]);
}
