#pragma once
// The title banner across the top five rows and the framed panels drawn from a BoxSpec.

#include "console/Console.h"

#include <cstdint>

// A framed panel: columns and rows relative to the current window, and the colours of its fill and frame.
struct BoxSpec {
    std::uint8_t Left = 0;
    std::uint8_t Right = 0;
    std::uint8_t Top = 0;
    std::uint8_t Bottom = 0;
    ColourRole Colours = ColourRole::Panel;
};

// Draws the banner on a blue screen and leaves the window at columns 1-80, rows 6-25, yellow on blue.
void ShowTitle(Console& console);

// Clears the current window (the 20 rows below the banner) and writes 20 rows of blanks on the screen's
// blue, in whatever text colour is current, leaving the cursor where the blanks end.
void BlankWindowOnBlue(Console& console);

// Fills and frames the rectangle in the role's colours, which stay set so that text written into the panel
// shows on it.
void DrawPanel(Console& console, int left, int top, int right, int bottom, ColourRole colours);
inline void DrawPanel(Console& console, const BoxSpec& box) {
    DrawPanel(console, box.Left, box.Top, box.Right, box.Bottom, box.Colours);
}
