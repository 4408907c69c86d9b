#pragma once
// The pieces of report and bulletin text: the blanks a reader counts, text trimmed of them, its words,
// runs of digits; ASCII only, whatever the locale says.

#include "system/CharClasses.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The text without the characters at either end that `blank` counts as blanks.
inline std::string_view TrimmedBy(std::string_view text, bool (*blank)(char)) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A blank between the words of a line of a weather file: a space or a tab.
inline bool IsLineBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// A blank of text that may still hold its line ends: a bulletin's line as a caller gives it, a piece of a
// line quoted in a note.
inline bool IsBlankOrLineEnd(char ch) {
    return IsLineBlank(ch) || ch == '\r' || ch == '\n';
}

// Any ASCII white space, as C's isspace has it in the "C" locale: a report's text may be given across
// lines and with any of them between its groups.
inline bool IsAsciiSpace(char ch) {
    return IsBlankOrLineEnd(ch) || ch == '\v' || ch == '\f';
}

// The words of a text one at a time, apart at blanks (IsLineBlank unless told): a report's head is read
// without looking at the rest, as every line of a large file is looked at. The blank test is a parameter
// of the type, not of the object, so that it is always inlined into the loop over the characters.
template <bool (*Blank)(char) = IsLineBlank>
class TextWords {
public:
    explicit TextWords(std::string_view text) : text_(text) {}
    // The next word; empty after the last.
    std::string_view Next() {
        while (at_ < text_.size() && Blank(text_[at_]))
            ++at_;
        const std::size_t start = at_;
        while (at_ < text_.size() && !Blank(text_[at_]))
            ++at_;
        return text_.substr(start, at_ - start);
    }
    // Where the text after the last word given starts.
    std::size_t End() const { return at_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// A number of a date or time as at least two digits: "07", "12".
inline std::string TwoDigits(long long value) {
    const std::string digits = std::to_string(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

// The number of the count digits at text[at]; none when the text is shorter or one of them is no digit.
inline std::optional<int> DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}
