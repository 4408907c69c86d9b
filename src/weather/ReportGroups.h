#pragma once
// The groups of a report's body read one at a time, for the forecast grammar too: a forecast's conditions
// are written in the same groups as a report's (wind, visibility, weather, sky, pressure) and are read by
// the same code.

#include "weather/MetarReport.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A report's (or a forecast's) text as its tokens, one blank apart in one text, so that the tokens of a
// group that spans several are one view of it, found without copying. A closing "=" is dropped, and a
// closing "$" (an automatic station asking for maintenance) is taken off and noted.
class ReportTokens {
public:
    explicit ReportTokens(std::string_view text);
    ReportTokens(const ReportTokens&) = delete;
    ReportTokens& operator=(const ReportTokens&) = delete;

    std::size_t size() const { return tokens_.size(); }
    bool empty() const { return tokens_.empty(); }
    std::string_view operator[](std::size_t i) const { return tokens_[i]; }
    // The tokens from from to to (not included), as they are written in a group: one blank apart.
    std::string_view Joined(std::size_t from, std::size_t to) const {
        const char* const first = tokens_[from].data();
        return {first, static_cast<std::size_t>(tokens_[to - 1].data() + tokens_[to - 1].size() - first)};
    }

    bool Maintenance = false; // the text closed with "$"

private:
    std::string text_;                     // the tokens one blank apart, when the text does not have them so
    std::vector<std::string_view> tokens_; // views of the text, or of text_
};

// The shapes a report and a forecast share of the groups whose values the file stores, written wrong: a
// wind (its unit), a cloud layer (an amount, or three letters and three digits as "BNK070"). Each grammar
// adds the shapes of its own temperature and pressure groups, which differ: a report's temperature pair
// is any run of digits, M and X around slashes and its altimeter A or Q and digits, where a forecast's
// pair is two signed pairs of characters around one slash, its pressure A or Q and a digit, and it has
// TX, TN and QNH...INS groups besides; a report's five or six digits alone are a wind without its unit,
// which a forecast never takes so.
bool HasWindOrCloudShape(std::string_view token);

// The groups of one body (a report's, or one period of a forecast), read in the order a report writes
// them: a group may not stand before one of an earlier kind.
class ReportGroups {
public:
    ReportGroups();
    ~ReportGroups();
    ReportGroups(ReportGroups&&) noexcept;
    ReportGroups& operator=(ReportGroups&&) noexcept;

    struct Step {
        std::size_t Tokens = 0; // the tokens of the group that begins there, 0 when none does
        bool Taken = false;     // false when the group cannot stand there (out of the order, a second
                                // altimeter setting of a kind): nothing of it is taken
    };
    // The group that begins at tokens[at], of those that begin there the one that spans the most tokens.
    // Throws MetarError, what() the bare reason, when the group contradicts one read before (a cloud layer
    // beside a clear sky) or its value is impossible. The tokens must outlive the reader.
    Step Read(const ReportTokens& tokens, std::size_t at);

    // What the groups read give: the wind, the clouds lowest first (the layers above the lowest two also
    // listed as ignored), a clear sky, a temperature, the altimeter, what is ignored and approximated.
    // The station and time are left empty. The reader is spent.
    MetarReport Values();

private:
    struct State;
    std::unique_ptr<State> state_;
};
