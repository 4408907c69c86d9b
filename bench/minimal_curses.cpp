// The yardstick for the terminal measurement: the least a ncursesw program does to show the screen envedit
// shows first (the file-name prompt, compiled in from the editor's own main line) and to answer keys. The
// mode says how it answers every key from then on:
//   cell   one cell changes, as Up or Down in a cloud density field changes one digit;
//   echo   a typed character is echoed at the cursor and Backspace erases it, as in a line being typed;
//   field  five cells are rewritten in one colour and five in another, in two places, and the cursor goes
//          to the end of the second, as Right from one field to the next does.
// It sets up the terminal as envedit does (keypad, cbreak, no echo, no newline translation, colours) and
// runs until the terminal closes or a signal ends it.
//   minimal_curses cell|echo|field

#include <array>
#include <clocale>
#include <cstring>
#include <curses.h>

namespace {
struct PromptCell {
    wchar_t Char;
    short Foreground;
    short Background;
};
#include "prompt_screen.inc"

enum class Mode { Cell, Echo, Field };

// Pairs are made as colour combinations turn up, the way envedit makes them.
std::array<short, 16 * 8> pairs{};
short nextPair = 1;

short PairFor(short foreground, short background) {
    short& pair = pairs[static_cast<std::size_t>(foreground * 8 + background)];
    if (pair == 0 && nextPair < COLOR_PAIRS && init_pair(nextPair, foreground, background) == OK)
        pair = nextPair++;
    return pair;
}

void Put(int row, int column, wchar_t ch, short foreground, short background) {
    const wchar_t text[] = {ch, L'\0'};
    cchar_t cell;
    setcchar(&cell, text, A_NORMAL, PairFor(foreground, background), nullptr);
    mvadd_wchnstr(row, column, &cell, 1);
}

void PutText(int row, int column, const wchar_t* text, short foreground, short background) {
    for (int i = 0; text[i] != L'\0'; ++i)
        Put(row, column + i, text[i], foreground, background);
}
} // namespace

int main(int argc, char** argv) {
    Mode mode = Mode::Cell;
    if (argc == 2 && std::strcmp(argv[1], "echo") == 0)
        mode = Mode::Echo;
    else if (argc == 2 && std::strcmp(argv[1], "field") == 0)
        mode = Mode::Field;
    else if (argc != 2 || std::strcmp(argv[1], "cell") != 0)
        return 2;

    std::setlocale(LC_ALL, "");
    if (initscr() == nullptr) return 1;
    cbreak();
    noecho();
    nonl();
    if (has_colors()) start_color();
    keypad(stdscr, TRUE);
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            const PromptCell& cell = PromptCells[row * 80 + column];
            Put(row, column, cell.Char, cell.Foreground, cell.Background);
        }
    move(PromptCursorRow, PromptCursorColumn);
    refresh();

    // Where the answers go: the cell mode changes a digit in the name's input area, the echo mode types at
    // the cursor, the field mode goes round four fields in the two blank rows above the prompt's panel,
    // placed as the date and time fields are on the environment screens.
    const PromptCell input = PromptCells[PromptCursorRow * 80 + PromptCursorColumn];
    struct FieldPlace {
        int Row, Column;
        const wchar_t* Text;
    };
    constexpr FieldPlace Fields[] = {
        {5, 9, L"10/12"}, {5, 47, L"14:30"}, {6, 9, L"10/12"}, {6, 47, L"14:30"}};
    constexpr unsigned FieldCount = sizeof Fields / sizeof Fields[0];
    constexpr int MaxTyped = 10;
    int typed = 0;
    for (unsigned count = 0;; ++count) {
        wint_t key = 0;
        const int kind = get_wch(&key);
        if (kind == ERR) break;
        switch (mode) {
        case Mode::Cell:
            Put(PromptCursorRow, PromptCursorColumn + 4, count % 2 ? L'6' : L'7', input.Foreground,
                input.Background);
            move(PromptCursorRow, PromptCursorColumn);
            break;
        case Mode::Echo:
            if ((kind == KEY_CODE_YES && key == KEY_BACKSPACE) || key == 127 || key == 8) {
                if (typed > 0) {
                    --typed;
                    Put(PromptCursorRow, PromptCursorColumn + typed, L' ', input.Foreground,
                        input.Background);
                }
            } else if (kind == OK && typed < MaxTyped) {
                Put(PromptCursorRow, PromptCursorColumn + typed, static_cast<wchar_t>(key), input.Foreground,
                    input.Background);
                ++typed;
            }
            move(PromptCursorRow, PromptCursorColumn + typed);
            break;
        case Mode::Field: {
            // The field left goes white, the next one yellow, and the cursor follows.
            const FieldPlace& left = Fields[count % FieldCount];
            const FieldPlace& next = Fields[(count + 1) % FieldCount];
            PutText(left.Row, left.Column, left.Text, COLOR_WHITE + 8, COLOR_BLUE);
            PutText(next.Row, next.Column, next.Text, COLOR_YELLOW + 8, COLOR_BLUE);
            move(next.Row, next.Column + 5);
            break;
        }
        }
        refresh();
    }
    endwin();
    return 0;
}
