#include "support/ScreenFixture.h"

#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "console/Keys.h"
#include "console/Panels.h"
#include "support/ScreenText.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

void PressRight(ScriptedTerminal& terminal, int count) {
    for (int i = 0; i < count; ++i)
        terminal.Ext(KeyRight);
}

void TypeValue(ScriptedTerminal& terminal, const std::string& text) {
    terminal.Key(KeyBackspace).Type(text).Enter();
}

void ScriptedScreen::OpenPanelWindow() {
    console.SetWindow(1, 6, ScreenColumns, ScreenRows);
    console.TextBackground(Cyan);
    console.TextColour(White);
    console.ClearWindow();
}

void ScriptedScreen::ShowTitleForScreen(int textColour) {
    ShowTitle(console);
    console.TextColour(textColour);
    console.TextBackground(Cyan);
}

std::string ScriptedScreen::Shown(int x, int y, int count) const {
    return console.TextAt(x, y + WindowRowOffset, count);
}

std::uint8_t ScriptedScreen::AttrAt(int x, int y) const {
    return console.CellAt(x, y + WindowRowOffset).Attr;
}

std::vector<int> ScriptedScreen::Colours(int x, int y, int count) const {
    std::vector<int> colours;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t attr = AttrAt(x + i, y);
        EXPECT_EQ(attr >> 4, Cyan) << "column " << x + i;
        colours.push_back(attr & 0x0F);
    }
    return colours;
}

std::string ScriptedScreen::ShownBeforeKey(std::size_t key, int x, int y, int count) const {
    return RowText(terminal.KeyScreens().at(key), x, y + WindowRowOffset, count);
}

const Cell& ScriptedScreen::CellBeforeKey(std::size_t key, int x, int y) const {
    return CellOf(terminal.KeyScreens().at(key), x, y + WindowRowOffset);
}

ChosenRecord LoadChosenRecord(const RecordSpec& record, const std::string& name) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{name, record, std::nullopt}};
    const BuiltFile built = BuildAssignmentFile(fileSpec);
    if (built.Bytes.size() > static_cast<std::size_t>(MaxFileSize))
        throw std::logic_error("the built file is larger than the editor loads");

    ChosenRecord chosen;
    chosen.FileImage.fill(0xFF);
    std::copy(built.Bytes.begin(), built.Bytes.end(), chosen.FileImage.begin());
    const std::vector<AssignmentNode> offered = OfferedAssignments(chosen.FileImage);
    if (offered.size() != 1) throw std::logic_error("the built file does not offer its one assignment");
    const std::int32_t selectedOffset = offered[0].RecordOffset;
    if (selectedOffset != built.RecordOffsets.at(0) || !LocateRecord(chosen.FileImage, selectedOffset))
        throw std::logic_error("the builder made a record the editor refuses");

    WalkedRecord walked = WalkChosenRecord(chosen.FileImage, selectedOffset);
    chosen.Positions = walked.Positions;
    chosen.Runways = std::move(walked.Runways);
    chosen.DepartureId = std::move(walked.DepartureId);
    chosen.DestinationId = std::move(walked.DestinationId);
    chosen.AssignmentName = offered[0].Name;
    return chosen;
}
