#include "console/ScriptedTerminal.h"

#include <algorithm>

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

void ScriptedTerminal::Present(const ScreenCells& cells, RowSet changed, int, int) {
    if (presents_++ == 0) changed = AllRows;
    for (int row = 1; row <= ScreenRows; ++row) {
        const auto first = cells.begin() + (row - 1) * ScreenColumns;
        const auto held = last_.begin() + (row - 1) * ScreenColumns;
        if ((changed & RowBit(row)) != 0)
            std::copy(first, first + ScreenColumns, held);
        else if (!std::equal(first, first + ScreenColumns, held))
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
