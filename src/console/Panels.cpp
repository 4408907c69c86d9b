#include "console/Panels.h"

#include "system/Version.h"

#include <array>
#include <string_view>

namespace {
// The banner lines are kept scrambled, each character stored as BannerKey minus its code, so that the
// texts do not stand in the binary as plain strings.
constexpr std::uint8_t BannerKey = 0xA5;

template <std::size_t N>
struct ScrambledLine {
    std::array<std::uint8_t, N - 1> Bytes{};
    consteval explicit ScrambledLine(const char (&text)[N]) {
        for (std::size_t i = 0; i + 1 < N; ++i)
            Bytes[i] = static_cast<std::uint8_t>(BannerKey - static_cast<std::uint8_t>(text[i]));
    }
};

constexpr ScrambledLine
    BannerLine1("Flight Assignment Environment Editor - Date, Time, Weather, Runways, Levels");
constexpr ScrambledLine BannerLine2("Version " ENVEDIT_SHORT_VERSION);
constexpr ScrambledLine BannerLine3("Text Mode 80 x 25 Cells");

template <std::size_t N>
void WriteBannerLine(Console& console, int row, const std::array<std::uint8_t, N>& stored) {
    console.GotoXY(40 - static_cast<int>(N) / 2, row);
    for (std::uint8_t byte : stored)
        console.Write(static_cast<std::uint8_t>(BannerKey - byte));
}
} // namespace

void BlankWindowOnBlue(Console& console) {
    console.ClearWindow();
    console.UseBackground(ColourRole::Screen);
    console.WriteRepeated(' ', ScreenColumns * 20);
}

void ShowTitle(Console& console) {
    // Cleared in yellow on blue, the screen is as 2,000 blanks written over a cleared one leave it, without
    // the scroll that the last of them sets off.
    console.Use(ColourRole::Screen);
    console.ClearWindow();
    console.Use(ColourRole::Banner);
    for (int row : {1, 5}) {
        console.GotoXY(2, row);
        console.WriteRepeated(205, 78);
    }
    const auto put = [&](int column, int row, std::uint8_t ch) {
        console.GotoXY(column, row);
        console.Write(ch);
    };
    put(1, 1, 201);
    put(1, 5, 200);
    put(80, 1, 187);
    put(80, 5, 188);
    for (int row = 2; row <= 4; ++row) {
        put(1, row, 186);
        put(80, row, 186);
        console.GotoXY(2, row);
        console.WriteRepeated(' ', 78);
    }
    WriteBannerLine(console, 2, BannerLine1.Bytes);
    WriteBannerLine(console, 3, BannerLine2.Bytes);
    WriteBannerLine(console, 4, BannerLine3.Bytes);
    console.Use(ColourRole::Screen);
    console.SetWindow(1, 6, 80, 25);
}

void DrawPanel(Console& console, int left, int top, int right, int bottom, ColourRole colours) {
    console.GotoXY(left, top);
    console.Use(colours);
    for (int row = top; row <= bottom; ++row) {
        console.GotoXY(left, row);
        console.WriteRepeated(' ', right - left + 1);
    }
    console.GotoXY(left, top);
    console.Write(213);
    console.WriteRepeated(205, right - left - 1);
    console.Write(184);
    for (int i = 1; i <= bottom - top - 1; ++i) {
        console.GotoXY(left, top + i);
        console.Write(179);
        console.GotoXY(right, top + i);
        console.Write(179);
    }
    console.GotoXY(left, bottom);
    console.Write(212);
    console.WriteRepeated(205, right - left - 1);
    console.Write(190);
}
