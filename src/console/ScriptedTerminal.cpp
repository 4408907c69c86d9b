#include "console/ScriptedTerminal.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text) {
    for (char ch : text)
        keys_.push_back(KeyPress{static_cast<std::uint8_t>(ch), false});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::Key(std::uint8_t code) {
    keys_.push_back(KeyPress{code, false});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::Ext(std::uint8_t code) {
    keys_.push_back(KeyPress{code, true});
    return *this;
}

// The rows named are taken; then the whole screen must be what was presented, which one comparison of
// the bytes tells as a rule: this runs at every key of every test, fuzz run and benchmark.
void ScriptedTerminal::Present(const ScreenCells& cells, RowSet changed, int, int) {
    static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>, "a cell is its two bytes");
    if (!presented_) changed = AllRows;
    presented_ = true;
    for (int row = 1; row <= ScreenRows; ++row)
        if ((changed & RowBit(row)) != 0) {
            const auto first = cells.begin() + (row - 1) * ScreenColumns;
            std::copy(first, first + ScreenColumns, last_.begin() + (row - 1) * ScreenColumns);
        }
    if (std::memcmp(cells.data(), last_.data(), sizeof cells) == 0) return;
    for (int row = 1; row <= ScreenRows; ++row) {
        const auto first = cells.begin() + (row - 1) * ScreenColumns;
        if (!std::equal(first, first + ScreenColumns, last_.begin() + (row - 1) * ScreenColumns))
            throw UnreportedChange(row);
    }
}

KeyPress ScriptedTerminal::ReadKey() {
    if (next_ >= keys_.size()) throw ScriptExhausted();
    if (keepKeyScreens_) keyScreens_.push_back(last_);
    return keys_[next_++];
}

void ScriptedTerminal::Delay(int milliseconds) {
    delays_.push_back(DelayRecord{milliseconds, last_});
}
