#pragma once
// Notes about what a weather file holds, bounded whatever the file: of each kind of note the first
// MaxListed are kept whole and the rest only counted, and every piece of outside text a note quotes is cut
// short (QuotedText). A file made to hurt can then repeat a fault millions of times and cost a few lines.

#include "weather/FileTimes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class NoteList {
public:
    static constexpr std::size_t MaxListed = 5;

    // A note of a kind; kind says in the plural what its notes are about ("reports more than a day from
    // their file's time"), and closes the count of those not listed.
    void Add(std::string_view kind, std::string note);
    // The notes listed, in the order added, then for each kind with notes not listed, in the order the
    // kinds first came: "and 1,204,993 more KIND".
    std::vector<std::string> Lines() const;
    // Every note added, listed or not.
    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

private:
    struct Kind {
        std::string Name;
        std::size_t Count = 0;
    };
    std::vector<Kind> kinds_;
    std::vector<std::string> listed_;
    std::size_t count_ = 0;
};

// Outside text (a line, a field, a name from a file) as a note quotes it: without blanks around it, and
// when longer than MaxQuotedChars characters, its first ones and "...". A character is a UTF-8 sequence
// where the text holds one, else a byte; making it printable is the printer's part.
constexpr std::size_t MaxQuotedChars = 60;
std::string QuotedText(std::string_view text);

// A line of file that held nothing to read: counted in count, and listed in passed with its text quoted
// while passed holds fewer than most.
void AddPassedLine(std::vector<PassedLine>& passed, std::size_t& count, std::size_t most,
                   const std::string& file, std::size_t line, std::string_view text);

// 1204993 as "1,204,993".
std::string GroupedCount(std::size_t count);
