// The yardstick for the terminal measurement: the least a ncursesw program does to show one full 80 x 25
// colour screen and leave (initialise, draw every cell, refresh, restore the terminal, exit). Given the
// argument "keys", it then stays and answers every key by changing one cell, until 'q': the floor of what
// one keystroke costs a curses program in CPU time and bytes.

#include <clocale>
#include <cstring>
#include <curses.h>

namespace {
void Put(int row, int column, wchar_t ch, short pair) {
    const wchar_t text[] = {ch, L'\0'};
    cchar_t cell;
    setcchar(&cell, text, A_NORMAL, pair, nullptr);
    mvadd_wch(row, column, &cell);
}
} // namespace

int main(int argc, char** argv) {
    const bool keys = argc > 1 && std::strcmp(argv[1], "keys") == 0;
    std::setlocale(LC_ALL, "");
    if (initscr() == nullptr) return 1;
    start_color();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    init_pair(1, COLOR_YELLOW, COLOR_BLUE);
    init_pair(2, COLOR_BLACK, COLOR_CYAN);
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            const bool edge = row == 0 || row == 24 || column == 0 || column == 79;
            Put(row, column, edge ? L'\u2550' : static_cast<wchar_t>(L'A' + (row + column) % 26),
                static_cast<short>(row < 5 ? 1 : 2));
        }
    refresh();
    if (keys) {
        int count = 0;
        for (;;) {
            wint_t key = 0;
            if (get_wch(&key) == ERR || key == L'q') break;
            // One cell changes, in another colour than its neighbours.
            Put(12, 40, static_cast<wchar_t>(L'0' + count++ % 10), 1);
            refresh();
        }
    }
    endwin();
    return 0;
}
