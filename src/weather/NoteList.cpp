#include "weather/NoteList.h"

#include "weather/TextPieces.h"

#include <algorithm>

void NoteList::Add(std::string_view kind, std::string note) {
    ++count_;
    auto at = std::find_if(kinds_.begin(), kinds_.end(), [&](const Kind& k) { return k.Name == kind; });
    if (at == kinds_.end()) at = kinds_.insert(kinds_.end(), Kind{std::string(kind), 0});
    if (++at->Count <= MaxListed) listed_.push_back(std::move(note));
}

std::vector<std::string> NoteList::Lines() const {
    std::vector<std::string> lines = listed_;
    for (const Kind& kind : kinds_)
        if (kind.Count > MaxListed)
            lines.push_back("and " + GroupedCount(kind.Count - MaxListed) + " more " + kind.Name);
    return lines;
}

namespace {
// The length of the UTF-8 sequence at text[at] when one stands there whole, else 1.
std::size_t CharLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    if (length == 1 || at + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return length;
}
} // namespace

std::string QuotedText(std::string_view text) {
    text = TrimmedBy(text, IsBlankOrLineEnd);
    std::size_t at = 0, chars = 0;
    while (at < text.size() && chars < MaxQuotedChars) {
        at += CharLength(text, at);
        ++chars;
    }
    if (at == text.size()) return std::string(text);
    return std::string(text.substr(0, at)) + "...";
}

std::string GroupedCount(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

void AddPassedLine(std::vector<PassedLine>& passed, std::size_t& count, std::size_t most,
                   const std::string& file, std::size_t line, std::string_view text) {
    ++count;
    if (passed.size() < most) passed.push_back({file, line, QuotedText(text)});
}
