#pragma once
// Code page 437, the PC's character set, as a real terminal can show it: the Unicode character of every byte
// for a UTF-8 terminal, and for any other terminal a line-drawing glyph or a plain ASCII stand-in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character a PC screen shows for the byte. The control codes are shown as their pictures (1 is ☺,
// 12 is ♀, 127 is ⌂), never sent raw; 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t ch);

// The byte that shows `ch`, for typed input: printable ASCII and the characters of 128..255. Control
// pictures are not typed, so they map to nothing, as does anything outside the code page.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// Bytes in code page 437 as UTF-8 text, each byte the character the PC screen shows for it: whatever the
// bytes, the text is valid UTF-8 and holds no control character.
std::string Cp437ToUtf8(std::string_view bytes);

// UTF-8 text (a name given on the command line) as the bytes that show it; a character outside the code
// page, a control character and a byte that is not part of valid UTF-8 each become '?'.
std::string Utf8ToCp437(std::string_view text);

// The character of valid UTF-8 that begins at `at` and how many bytes it takes, or nothing when the byte
// there begins none (a stray byte, an overlong form, a surrogate, a sequence cut short).
struct Utf8Char {
    char32_t Code = 0;
    std::size_t Length = 0;
};
std::optional<Utf8Char> Utf8CharAt(std::string_view text, std::size_t at);

// The frame pieces a terminal's alternate character set can draw. The double-line box characters map to
// the single-line pieces of the same shape.
enum class LineDrawing {
    None,
    Horizontal,
    Vertical,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    TeeLeft,   // ├
    TeeRight,  // ┤
    TeeTop,    // ┬
    TeeBottom, // ┴
    Cross,
};
LineDrawing LineDrawingOf(std::uint8_t ch);

// A printable ASCII character (32..126) that reads like the byte: ASCII as it is, ° as 'o', é as 'e', a
// frame piece as '-', '|' or '+'.
char AsciiStandIn(std::uint8_t ch);
