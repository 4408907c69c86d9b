#pragma once
// Code page 437, the PC's character set, as a real terminal can show it: the Unicode character of every byte
// for a UTF-8 terminal, and for any other terminal a line-drawing glyph or a plain ASCII stand-in.

#include <cstdint>
#include <optional>

// The character a PC screen shows for the byte. The control codes are shown as their pictures (1 is ☺,
// 12 is ♀, 127 is ⌂), never sent raw; 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t ch);

// The byte that shows `ch`, for typed input: printable ASCII and the characters of 128..255. Control
// pictures are not typed, so they map to nothing, as does anything outside the code page.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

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
