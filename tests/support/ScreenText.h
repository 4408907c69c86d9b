#pragma once
// Reading a kept screen in tests: characters and attributes of screen cells, screen coordinates, 1-based.

#include "console/Terminal.h"

#include <cstdint>
#include <string>

inline std::uint8_t Attr(int text, int background) {
    return static_cast<std::uint8_t>(background << 4 | text);
}

inline const Cell& CellOf(const ScreenCells& cells, int column, int row) {
    return cells.at(static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1));
}

inline std::string RowText(const ScreenCells& cells, int column, int row, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text.push_back(static_cast<char>(CellOf(cells, column + i, row).Char));
    return text;
}

// True when the `count` cells from (column, row) all carry this attribute.
inline bool AllAttr(const ScreenCells& cells, int column, int row, int count, std::uint8_t attr) {
    for (int i = 0; i < count; ++i)
        if (CellOf(cells, column + i, row).Attr != attr) return false;
    return true;
}
