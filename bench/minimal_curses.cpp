// The yardstick for start-up time: the least a ncursesw program does to show one full 80 x 25 colour
// screen and leave: initialise, draw every cell, refresh, restore the terminal and exit.

#include <clocale>
#include <curses.h>

int main() {
    std::setlocale(LC_ALL, "");
    if (initscr() == nullptr) return 1;
    start_color();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    init_pair(1, COLOR_YELLOW, COLOR_BLUE);
    init_pair(2, COLOR_BLACK, COLOR_CYAN);
    const wchar_t frame[] = L"\u2550";
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            cchar_t cell;
            const bool edge = row == 0 || row == 24 || column == 0 || column == 79;
            const wchar_t letter[] = {static_cast<wchar_t>(L'A' + (row + column) % 26), L'\0'};
            setcchar(&cell, edge ? frame : letter, A_NORMAL, static_cast<short>(row < 5 ? 1 : 2), nullptr);
            mvadd_wch(row, column, &cell);
        }
    }
    refresh();
    endwin();
    return 0;
}
