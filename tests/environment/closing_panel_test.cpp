// The screen around the save: the window cleared before the file steps, and the closing panel that names
// the saved file and its backup after them.

#include "assignment/Saving.h"
#include "console/Console.h"
#include "console/Panels.h"
#include "console/ScriptedTerminal.h"
#include "environment/ClosingPanel.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

namespace {
// The title's window cleared for the save, then the closing panel for the file as the user named it and
// as found on disk, which a scripted Enter closes; the screen as it waits for that Enter.
struct PanelScreen {
    ScriptedTerminal Terminal;
    Console Screen{Terminal};

    PanelScreen() { Terminal.KeepKeyScreens(true); }
    const ScreenCells& Show(const std::string& fileName, const std::string& diskName,
                            const std::string& typedFirst = "") {
        ShowTitle(Screen);
        if (!typedFirst.empty()) Terminal.Type(typedFirst);
        Terminal.Enter();
        ClearSaveWindow(Screen);
        ShowClosingPanel(Screen, fileName, BackupNameFrom(fileName, FormSaveNames(diskName)));
        return Terminal.KeyScreens().at(0);
    }
};
} // namespace

TEST(ClosingPanel, NamesTheBackupAsTheUserNamedTheFile) {
    struct Case {
        std::string FileName; // as the program holds it, upper-cased
        std::string DiskName; // as found on disk
        std::string Shown;    // the backup's name on the closing panel, in its 12 columns
    };
    const Case cases[] = {
        {"USA.FAL", "USA.FAL", "     USA.OLD"}, {"USA.FAL", "usa.fal", "     USA.OLD"},
        {"USA.FAL", "Usa.Fal", "     USA.OLD"}, {"DATA", "DATA", "        DOLD"},
        {"DATA", "data", "        DOLD"},       {"ABC", "ABC", "         OLD"},
        {"AB", "ab", "         OLD"},           {"X.NEW", "X.NEW", "       X.OLD"},
        {"X.NEW", "x.new", "       X.OLD"},     {"X.OLD", "X.OLD", "       X.BAK"},
        {"X.OLD", "x.old", "       X.BAK"},     {"NEW", "NEW", "         OLD"},
        {"OLD", "old", "         BAK"},         {"SUB/USA.FAL", "sub/usa.fal", " SUB/USA.OLD"},
        {"SUB/AB", "sub/AB", "     SUB/OLD"},   {"SUB/ABCD", "sub/abcd", "    SUB/AOLD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.DiskName);
        PanelScreen panel;
        EXPECT_EQ(RowText(panel.Show(c.FileName, c.DiskName), 53, 12, 12), c.Shown);
        EXPECT_EQ(panel.Terminal.KeysLeft(), 0u);
    }
}

TEST(ClosingPanel, NamesBothFilesInAlignedFields) {
    struct Case {
        std::string FileName;
        std::string Line1; // from window column 17 of row 6
        std::string Line2; // from column 17 of row 7
        int NameWidth;     // columns of the name on line 1
    };
    const Case cases[] = {
        {"USA.FAL", "Assignment File      USA.FAL is now modified  - ",
         "Original Assignment file renamed to      USA.OLD", 12},
        {"ABCDEFGH.FAL", "Assignment File ABCDEFGH.FAL is now modified  - ",
         "Original Assignment file renamed to ABCDEFGH.OLD", 12},
        // A longer name is written in full and pushes the rest of the line to the right.
        {"VERYLONGNAME.FAL", "Assignment File VERYLONGNAME.FAL is now modified  - ",
         "Original Assignment file renamed to VERYLONGNAME.OLD", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FileName);
        PanelScreen panel;
        const ScreenCells& shown = panel.Show(c.FileName, c.FileName, "ignored");
        EXPECT_EQ(panel.Terminal.Bells(), 1);
        // Window rows 6 and 7 are screen rows 11 and 12.
        EXPECT_EQ(RowText(shown, 17, 11, static_cast<int>(c.Line1.size())), c.Line1);
        EXPECT_EQ(RowText(shown, 17, 12, static_cast<int>(c.Line2.size())), c.Line2);
        EXPECT_TRUE(AllAttr(shown, 17, 11, 16, Attr(Black, Cyan)));
        EXPECT_TRUE(AllAttr(shown, 33, 11, c.NameWidth, Attr(Blue, Cyan)));
        EXPECT_TRUE(AllAttr(shown, 33 + c.NameWidth, 11, 20, Attr(Black, Cyan)));
        EXPECT_TRUE(AllAttr(shown, 17, 12, 36, Attr(Black, Cyan)));
        const int backupWidth = static_cast<int>(c.Line2.size()) - 36;
        EXPECT_TRUE(AllAttr(shown, 53, 12, backupWidth, Attr(Blue, Cyan)));
        // The panel: columns 15-66, window rows 5-8, a yellow frame on cyan.
        EXPECT_EQ(CellOf(shown, 15, 10).Char, 213);
        EXPECT_EQ(CellOf(shown, 66, 13).Char, 190);
        EXPECT_EQ(CellOf(shown, 15, 10).Attr, Attr(Yellow, Cyan));
        EXPECT_EQ(CellOf(shown, 16, 11).Attr >> 4, Cyan);
        // The bottom row of the screen.
        EXPECT_EQ(RowText(shown, 1, 25, 23), " Continue with <CR>... ");
        EXPECT_TRUE(AllAttr(shown, 1, 25, 23, Attr(Black, LightGrey)));
        // The rest of the window is blue (a long name's line may run past the panel).
        for (int row = 6; row <= 24; ++row)
            for (int column : {1, 14, row == 11 || row == 12 ? 70 : 67, 80})
                EXPECT_EQ(CellOf(shown, column, row).Attr >> 4, Blue) << column << "," << row;
        EXPECT_EQ(CellOf(shown, 24, 25).Attr >> 4, Blue);
        // The panel waits for Enter; what is typed before it is echoed and ignored.
        EXPECT_EQ(RowText(panel.Terminal.KeyScreens().back(), 24, 25, 7), "ignored");
        EXPECT_EQ(panel.Terminal.KeysLeft(), 0u);
    }
}

TEST(ClosingPanel, ShortNamesAlignRightInBothFields) {
    PanelScreen panel;
    const ScreenCells& shown = panel.Show("USA.FAL", "USA.FAL");
    // Both names end in the same column.
    EXPECT_EQ(RowText(shown, 33, 11, 12), "     USA.FAL");
    EXPECT_EQ(RowText(shown, 53, 12, 12), "     USA.OLD");
    EXPECT_EQ(CellOf(shown, 64, 11).Char, ' ');
    EXPECT_EQ(CellOf(shown, 63, 11).Char, '-');
    EXPECT_EQ(CellOf(shown, 64, 12).Char, 'D');
}
