#pragma once
// What the tests of the three environment screens in turn share, whether the screens are shown one after
// another by the test or by the whole main line: which screens were shown, what going back with PgUp
// shows, and editing runs over the screens with the bytes they are to change.

#include "assignment/FileImage.h"
#include "assignment/RecordWalk.h"
#include "console/ScriptedTerminal.h"
#include "support/ScreenFixture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The environment screen shown at each kept key screen, by the title in its heading ("for KJFK", "Enroute",
// "for KBOS"); consecutive showings of one screen count once.
std::vector<std::string> ScreensShown(const ScriptedTerminal& terminal);

// After PgUp from the destination screen, from the en-route screen and, pressed at key `pgUp` on the
// departure screen's second field, from the departure screen itself, and Enter through all three screens
// then: the screens shown in that order, and the departure screen drawn again after PgUp starting at its
// first field.
void ExpectPgUpFromEveryScreen(const ScriptedScreen& screen, std::size_t pgUp);

// Editing runs over the three screens, scripted a screen at a time so that a test may show each screen
// on the keys of its part. Each part adds its keys to the script and its changes to the expected bytes.
class ScreenCycleEdits {
public:
    // `original`: FileImage before the run; `at`: where the chosen record's parts lie in it.
    ScreenCycleEdits(const FileImageBytes& original, const RecordPositions& at);

    // Departure screen: the date, the runway, the altimeter and a cloud top; left with Enter.
    void Departure(ScriptedTerminal& terminal);
    // En-route screen: the flight level, the time, a refused and a taken temperature, a cloud density; left
    // with Enter.
    void EnRoute(ScriptedTerminal& terminal);
    // Destination screen: the runway and the surface wind; left with PgUp, back to the departure screen.
    void Destination(ScriptedTerminal& terminal);
    // Departure screen again: Left to its last field, where a typed value leaves it with Backspace; then
    // PgDn leaves the en-route screen.
    void DepartureAgain(ScriptedTerminal& terminal);

    // Another run: a value typed into the last field of the departure screen leaves it with Backspace,
    // Enter passes the en-route screen, and a value typed into the last field of the destination screen
    // leaves that with Backspace.
    void LastFields(ScriptedTerminal& terminal);

    // The original bytes with the changes of every part scripted so far.
    const FileImageBytes& Expected() const { return expected_; }
    // The first `count` bytes of Expected(): the file a save of them writes.
    std::vector<std::uint8_t> ExpectedFile(std::size_t count) const;

private:
    FileImageBytes original_;
    RecordPositions at_;
    FileImageBytes expected_;
};
