#pragma once
// The character classes of the program's text: ASCII only, whatever the locale says, as the fields, the
// reports and the weather files are written.

inline bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// An upper-case ASCII letter, as station identifiers and report groups are written.
inline bool IsUpper(char ch) {
    return ch >= 'A' && ch <= 'Z';
}
