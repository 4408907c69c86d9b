#pragma once
// The title banner across the top five rows and the framed panels drawn from a BoxSpec.

#include "shell/Console.h"
#include "shell/ProgramState.h"

// Draws the banner on a blue screen and leaves the window at columns 1-80, rows 6-25, yellow on blue.
void ShowTitle(Console& console);

// Fills the rectangle with the panel colour and frames it in the current text colour; the panel's colour
// stays the background colour.
void DrawPanel(Console& console, int left, int top, int right, int bottom, int colour);
inline void DrawPanel(Console& console, const BoxSpec& box) {
    DrawPanel(console, box.Left, box.Top, box.Right, box.Bottom, box.Colour);
}
