#pragma once
// The only boundary between the editor and a real device. The text console renders into an array of
// cells; a terminal shows that array, delivers keys as the PC keyboard would, rings the bell and waits.

#include <array>
#include <cstdint>

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;

// One character cell of the PC text screen: a code page 437 byte and its attribute
// (background colour in bits 4..6, text colour in bits 0..3).
struct Cell {
    std::uint8_t Char = ' ';
    std::uint8_t Attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// Row-major, row 1 first; cell (column c, row r), 1-based, is at index (r - 1) * 80 + (c - 1).
using ScreenCells = std::array<Cell, ScreenColumns * ScreenRows>;

// A set of screen rows: bit r - 1 stands for row r. A key changes a few cells in one or two rows, and a
// terminal told which rows changed need not look at the others.
using RowSet = std::uint32_t;
inline constexpr RowSet AllRows = (RowSet{1} << ScreenRows) - 1;
constexpr RowSet RowBit(int row) {
    return RowSet{1} << (row - 1);
}

// A key as the PC keyboard reports it: an ordinary key is its character code; an extended key (arrows,
// PgUp, PgDn, ...) is the second code of the pair 0, code.
struct KeyPress {
    std::uint8_t Code = 0;
    bool Extended = false;
};

class Terminal {
public:
    virtual ~Terminal() = default;
    // Shows the screen with the cursor at (column, row), screen coordinates, 1-based. Rows outside `changed`
    // are as in the screen presented before; a terminal that has shown nothing yet takes all.
    virtual void Present(const ScreenCells& cells, RowSet changed, int cursorColumn, int cursorRow) = 0;
    // Waits for one key. The console presents the screen before every call.
    virtual KeyPress ReadKey() = 0;
    virtual void Bell() = 0;
    virtual void Delay(int milliseconds) = 0;
};
