#include "weather/FileTimes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(DayTimeNear, TakesTheMonthThatPutsTheGroupNearestItsReference) {
    struct Case {
        DayTime Group;
        UtcTime Reference, Expected;
    };
    const std::vector<Case> cases = {
        {{31, 23, 50}, {2026, 1, 1, 0, 30}, {2025, 12, 31, 23, 50}}, // back over the year's turn
        {{1, 0, 10}, {2025, 12, 31, 23, 0}, {2026, 1, 1, 0, 10}},    // and forward over it
        {{1, 6, 0}, {2026, 3, 30, 12, 0}, {2026, 4, 1, 6, 0}},
        {{15, 12, 0}, {2026, 3, 14, 0, 0}, {2026, 3, 15, 12, 0}},
        {{30, 12, 0}, {2026, 2, 15, 0, 0}, {2026, 1, 30, 12, 0}}, // February has no 30th; January's is nearer
        {{29, 0, 0}, {2024, 2, 28, 0, 0}, {2024, 2, 29, 0, 0}},   // a leap year's
    };
    for (const Case& c : cases)
        EXPECT_EQ(UtcTimeOfMinutes(DayTimeNear(c.Group, c.Reference)), c.Expected)
            << UtcTimeText(c.Reference) << " " << DayTimeText(c.Group);
}

TEST(DayTimeInMonth, CountsTheMonthsFirstDaysAfterItsLastOnlyOnceItTurned) {
    const DayTime early{2, 0, 0}, late{30, 23, 0}, middle{15, 0, 0};
    EXPECT_LT(DayTimeInMonth(early, false), DayTimeInMonth(late, false));
    EXPECT_GT(DayTimeInMonth(early, true), DayTimeInMonth(late, true));
    EXPECT_EQ(DayTimeInMonth(middle, true), DayTimeInMonth(middle, false));
    EXPECT_EQ(MonthPartOf({3, 23, 59}), MonthPart::Start);
    EXPECT_EQ(MonthPartOf({4, 0, 0}), MonthPart::Middle);
    EXPECT_EQ(MonthPartOf({27, 23, 59}), MonthPart::Middle);
    EXPECT_EQ(MonthPartOf({28, 0, 0}), MonthPart::End);
}

TEST(DayTimeGroup, ReadsOnlyAGroupOfADayAndTimeAndWritesItBack) {
    EXPECT_EQ(ReadDayTimeGroup("241651Z"), (DayTime{24, 16, 51}));
    EXPECT_EQ(DayTimeText(*ReadDayTimeGroup("010000Z")), "010000Z");
    for (const std::string word : {"001651Z", "321651Z", "242451Z", "241660Z", "24165Z", "241651", "2416511Z",
                                   "2416a1Z", "241651z", " 41651Z"})
        EXPECT_EQ(ReadDayTimeGroup(word), std::nullopt) << word;
    EXPECT_EQ(UtcTimeText({2026, 1, 2, 3, 4}), "2026-01-02 03:04");
}

} // namespace
