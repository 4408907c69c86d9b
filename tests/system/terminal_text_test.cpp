#include "system/TerminalText.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {
// What prints a name from outside prints printable UTF-8 alone: a control, C1 controls and bytes that
// are not UTF-8 (stray, overlong, a surrogate, cut short) become '?'.
TEST(TerminalSafe, KeepsPrintableUtf8Alone) {
    const std::pair<std::string, std::string> cases[] = {
        {"USA.FAL", "USA.FAL"},
        {"t\u00E9t\u00E9 \u20AC \U0001F600", "t\u00E9t\u00E9 \u20AC \U0001F600"},
        {"\x1B[2J\x7F\t", "?[2J??"},
        {"\x9B"
         "2J",
         "?2J"},
        {"\xC2\x9B"
         "2J\xC2\x85\xC2\xA0",
         "?2J?\u00A0"},
        {"M\xDCNCHEN", "M?NCHEN"},
        {"\xC0\xAF\xED\xA0\x80\xE2\x82", "???????"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(TerminalSafe(text), shown) << text;
}
} // namespace
