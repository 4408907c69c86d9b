#include "system/TerminalText.h"

#include "system/Cp437.h"

std::string TerminalSafe(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Printable ASCII, nearly every name and report, is taken a run at a time.
        std::size_t run = i;
        while (run < text.size() && text[run] >= 0x20 && text[run] < 0x7F)
            ++run;
        shown.append(text, i, run - i);
        i = run;
        if (i == text.size()) break;
        const auto ch = Utf8CharAt(text, i);
        // The C1 controls, U+0080..U+009F, are control sequences to many terminals as well.
        const bool printable = ch && ch->Code >= 0x20 && !(ch->Code >= 0x7F && ch->Code <= 0x9F);
        if (printable)
            shown.append(text, i, ch->Length);
        else
            shown.push_back('?');
        i += ch ? ch->Length : 1;
    }
    return shown;
}
