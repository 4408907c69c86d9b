#pragma once
// The five small editors of the environment screens. Each works at a window column and row, shows its
// field yellow (14) while it waits for keys, and reports in navKey the key with which the user left it:
// 13 Enter, the second code 73 PgUp, 75 Left, 77 Right or 81 PgDn, or 8 after a value typed into a text
// field. Up and Down never leave. None of them moves to another field by itself.

#include "shell/Console.h"
#include "shell/ProgramState.h"

#include <cstdint>
#include <string>

// A short text shown right-aligned so that it ends at column x + 4. Backspace opens a line read of at most
// 10 characters at column x; the typed line then becomes the text, exactly as typed.
void EditText(Console& console, int x, int y, std::string& text, std::uint8_t& navKey);

// The word at state.ImagePos, shown as Round(word / scale) right-aligned in `width` columns. A typed value
// is stored at once; text that is not a whole number stores 0 and opens the field again, and a value whose
// stored form does not fit the word is refused (nothing stored, the field opened again). Advances
// state.ImagePos by 2.
void EditScaledWord(ProgramState& state, Console& console, int width, int x, int y, long double scale,
                    std::uint8_t& navKey);

// A cloud density 0..10 chosen with Up (towards overcast) and Down, both wrapping.
void PickDensity(Console& console, int x, int y, const std::string& text, std::uint8_t& density,
                 std::uint8_t& navKey);

// A runway index 0..count - 1 chosen with Up (previous) and Down (next), both wrapping; the name shown is
// looked up by Index in the runway list. With no runways Up and Down do nothing.
void PickDepartureRunway(ProgramState& state, Console& console, int x, int y, int count, std::uint8_t& index,
                         std::uint8_t& navKey);
// As the departure picker, starting from the runway at the head of ArrivalRunwayList.
void PickArrivalRunway(ProgramState& state, Console& console, int x, int y, int count, std::uint8_t& index,
                       std::uint8_t& navKey);
