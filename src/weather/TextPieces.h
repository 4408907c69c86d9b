#pragma once
// The character classes of report and bulletin text: ASCII only, whatever the locale says; and text
// trimmed of what a reader counts as blanks.

#include <string_view>

inline bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// An upper-case ASCII letter, as station identifiers and report groups are written.
inline bool IsUpper(char ch) {
    return ch >= 'A' && ch <= 'Z';
}

// The text without the characters at either end that `blank` counts as blanks.
inline std::string_view TrimmedBy(std::string_view text, bool (*blank)(char)) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}
