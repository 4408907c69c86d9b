#include "weather/TafFiles.h"

#include "weather/CsvRows.h"
#include "weather/NoteList.h"
#include "weather/TextPieces.h"

#include <algorithm>
#include <utility>

namespace {
std::string_view Trimmed(std::string_view text) {
    return TrimmedBy(text, IsLineBlank);
}

bool AllDigits(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), IsDigit);
}

bool IsStationWord(std::string_view word) {
    return word.size() == 4 && IsUpper(word[0]) &&
           std::all_of(word.begin() + 1, word.end(), [](char c) { return IsUpper(c) || IsDigit(c); });
}

bool IsIssueWord(std::string_view word) {
    return word.size() == 7 && word[6] == 'Z' && AllDigits(word.substr(0, 6));
}

bool IsValidityWord(std::string_view word) {
    return (word.size() == 9 && word[4] == '/' && AllDigits(word.substr(0, 4)) &&
            AllDigits(word.substr(5))) ||
           (word.size() == 6 && AllDigits(word));
}

// The station a forecast's text names: after TAF, AMD and COR. Empty when it names none.
std::string_view StationOf(std::string_view text) {
    TextWords words(text);
    std::string_view word = words.Next();
    if (word == "TAF") word = words.Next();
    while (word == "AMD" || word == "COR")
        word = words.Next();
    return IsStationWord(word) ? word : std::string_view();
}

struct Reader {
    WeatherInput& Input;
    std::size_t FileIndex;
    const ForecastWants& Wants;
    ForecastReading& Reading;

    std::string Where(std::size_t line) const { return Input.Name() + ":" + std::to_string(line); }

    void Pass(std::size_t line, std::string_view text) {
        AddPassedLine(Reading.Passed, Reading.PassedCount, ForecastReading::MaxPassedListed, Input.Name(),
                      line, text);
    }

    void Note(std::string note) {
        ++Reading.NoteCount;
        if (Reading.Notes.size() < ForecastReading::MaxNotesListed) Reading.Notes.push_back(std::move(note));
    }

    bool Wanted(std::string_view station) const { return Wants.contains(station); }

    // A forecast's text of a station asked for, dated by reference: read and kept, or said and passed
    // over when it cannot be read. A NIL forecast is none, and is not kept.
    void Take(std::string text, const UtcTime& reference, std::size_t line, bool amended = false) {
        try {
            TafReport taf = ParseTaf(text, reference);
            if (taf.Nil) return;
            taf.Amended = taf.Amended || amended;
            Reading.Forecasts.push_back({std::move(text), std::move(taf), Input.Name(), FileIndex, line});
        } catch (const TafError& error) {
            Note(Where(line) + ": " + error.what() + "; the forecast is passed over");
            return;
        }
        if (Reading.Forecasts.size() >= Reading.NextTrim) TrimForecasts(Reading, Wants);
    }

    // ---------------------------------------------------------------------------------------------
    // Station files and collections

    // A forecast being gathered from its lines.
    struct Block {
        bool Open = false; // a date line or a forecast's first line began it
        std::optional<UtcTime> Date;
        std::string Text;
        std::size_t Line = 0; // of its first line of text
        bool TooLong = false;
    };

    void Flush(Block& block) {
        if (block.Open && !block.Text.empty()) {
            const std::string_view station = StationOf(block.Text);
            if (station.empty() || !block.Date) {
                // No forecast without a station; none in time without a date to place it.
                Pass(block.Line, block.Text);
            } else if (Wanted(station) && block.TooLong) {
                Note(Where(block.Line) + ": a forecast of " + std::string(station) + " longer than " +
                     std::to_string(ForecastReading::MaxForecastBytes) + " bytes is passed over");
            } else if (Wanted(station)) {
                Take(std::move(block.Text), *block.Date, block.Line);
            }
        }
        block = Block{};
    }

    void ReadLines(std::optional<DateLineBefore> dateLine) {
        Block block;
        if (dateLine) block = Block{true, dateLine->Time, "", 0, false};
        std::string_view line;
        while (Input.NextLine(line)) {
            const std::string_view text = Trimmed(line);
            if (text.empty()) continue;
            if (const auto date = ReadForecastDateLine(line)) {
                Flush(block);
                block = Block{true, date, "", 0, false};
                continue;
            }
            // A line at the left margin that begins a forecast ends the one before, under one date line too.
            const bool starts = !IsLineBlank(line.front()) && IsForecastStart(line);
            if (starts && !block.Text.empty()) {
                const std::optional<UtcTime> date = block.Date;
                Flush(block);
                block = Block{true, date, "", 0, false};
            }
            if (!block.Open && starts) block.Open = true;
            if (!block.Open) {
                Pass(Input.LineNumber(), line);
                continue;
            }
            if (block.Text.empty()) block.Line = Input.LineNumber();
            if (block.Text.size() + text.size() + 1 > ForecastReading::MaxForecastBytes) block.TooLong = true;
            if (block.TooLong) continue;
            if (!block.Text.empty()) block.Text += ' ';
            block.Text += text;
        }
        Flush(block);
    }

    // ---------------------------------------------------------------------------------------------
    // The CSV forms

    // A time column's value as a time; none when missing, said when it is no time.
    std::optional<UtcTime> ColumnTime(const CsvRows& rows, std::optional<std::size_t> column,
                                      const char* name) {
        if (!column) return std::nullopt;
        const std::string_view value = Trimmed(rows.Field(*column));
        if (value.empty() || value == "M") return std::nullopt;
        const auto time = ReadUtcTime(value);
        if (!time) Note(Where(rows.Line()) + ": " + name + " \"" + QuotedText(value) + "\" is no time");
        return time;
    }

    void ReadCache() {
        CsvRows rows(Input);
        if (!rows.Next()) return;
        const CsvHeader header(rows.Fields());
        const std::optional<std::size_t> raw = header.Find("raw_text"), issue = header.Find("issue_time"),
                                         from = header.Find("valid_time_from");
        if (!raw || !issue || !from)
            throw WeatherFileError(Where(rows.Line()) + ": the forecast cache's header lacks raw_text, "
                                                        "issue_time or valid_time_from");
        rows.CopyOnly({*raw, *issue, *from});
        rows.PassOver(*raw, [&](std::string_view field) {
            const std::string_view station = StationOf(field);
            return !station.empty() && !Wanted(station);
        });
        while (rows.Next()) {
            const std::string_view text = Trimmed(rows.Field(*raw));
            const std::string_view station = StationOf(text);
            if (station.empty()) {
                Pass(rows.Line(), text.empty() ? "(no forecast)" : text);
                continue;
            }
            if (!Wanted(station)) continue;
            // The issue time gives the forecast's month and year; the validity's beginning when it is
            // missing.
            std::optional<UtcTime> reference = ColumnTime(rows, issue, "issue_time");
            if (!reference) reference = ColumnTime(rows, from, "valid_time_from");
            if (!reference) {
                Note(Where(rows.Line()) + ": a forecast of " + std::string(station) +
                     " without a time to date it is passed over");
                continue;
            }
            Take(std::string(text), *reference, rows.Line());
        }
    }

    // One forecast of the archive being joined from its rows.
    struct Joined {
        std::string Valid; // the key with the station
        UtcTime Issued;
        std::string Text;
        std::size_t Line = 0;
        bool Amended = false;
        bool TooLong = false;
    };

    void FlushJoined(const std::string& station, Joined& joined) {
        if (joined.TooLong) {
            Note(Where(joined.Line) + ": a forecast of " + station + " longer than " +
                 std::to_string(ForecastReading::MaxForecastBytes) + " bytes is passed over");
            return;
        }
        // The first period's text may begin with the forecast's head, or with its validity alone: then the
        // head is made of the row's station and issue time. A head that names a station not asked for
        // does not make its forecast one of the row's station.
        const std::string_view named = StationOf(joined.Text);
        if (!named.empty() && named != station && !Wanted(named)) {
            Note(Where(joined.Line) + ": a forecast of " + std::string(named) +
                 ", which was not asked for, in the place of one of " + station + "; it is passed over");
            return;
        }
        if (named.empty()) {
            const UtcTime& t = joined.Issued;
            joined.Text = station + " " + TwoDigits(t.Day) + TwoDigits(t.Hour) + TwoDigits(t.Minute) + "Z " +
                          joined.Text;
        }
        Take(std::move(joined.Text), joined.Issued, joined.Line, joined.Amended);
    }

    void ReadArchive() {
        CsvRows rows(Input);
        if (!rows.Next()) return;
        const CsvHeader header(rows.Fields());
        const std::optional<std::size_t> stationColumn = header.Find("station"), valid = header.Find("valid"),
                                         raw = header.Find("raw"), amendment = header.Find("is_amendment");
        if (!stationColumn || !valid || !raw)
            throw WeatherFileError(Where(rows.Line()) +
                                   ": the forecast archive's header lacks station, valid or raw");
        std::vector<std::size_t> copied{*stationColumn, *valid, *raw};
        if (amendment) copied.push_back(*amendment);
        rows.CopyOnly(copied);
        rows.PassOver(*stationColumn, [&](std::string_view field) { return !Wanted(field); });
        // One forecast open per station: its rows stand together among the station's rows.
        std::map<std::string, Joined, std::less<>> open;
        while (rows.Next()) {
            const std::string station(Trimmed(rows.Field(*stationColumn)));
            if (!Wanted(station)) continue;
            const std::string_view validText = Trimmed(rows.Field(*valid));
            const std::string_view text = Trimmed(rows.Field(*raw));
            auto at = open.find(station);
            if (at != open.end() && at->second.Valid != validText) {
                FlushJoined(station, at->second);
                open.erase(at);
                at = open.end();
            }
            if (at == open.end()) {
                const std::optional<UtcTime> issued = ColumnTime(rows, valid, "valid");
                if (!issued) {
                    Pass(rows.Line(), text.empty() ? "(no forecast)" : text);
                    continue;
                }
                at = open.emplace(station, Joined{std::string(validText), *issued, "", rows.Line()}).first;
            }
            Joined& joined = at->second;
            if (amendment) {
                const std::string_view flag = Trimmed(rows.Field(*amendment));
                joined.Amended =
                    joined.Amended || flag == "t" || flag == "true" || flag == "True" || flag == "1";
            }
            if (joined.Text.size() + text.size() + 1 > ForecastReading::MaxForecastBytes)
                joined.TooLong = true;
            if (joined.TooLong || text.empty()) continue;
            if (!joined.Text.empty()) joined.Text += ' ';
            joined.Text += text;
        }
        // The forecasts still open in the order they began, as the file has them.
        std::vector<std::pair<const std::string*, Joined*>> last;
        for (auto& [station, joined] : open)
            last.emplace_back(&station, &joined);
        std::sort(last.begin(), last.end(),
                  [](const auto& a, const auto& b) { return a.second->Line < b.second->Line; });
        for (const auto& [station, joined] : last)
            FlushJoined(*station, *joined);
        // A station's forecast is kept when its next begins, so one may be kept before another station's
        // that began earlier: this file's forecasts (the last kept, as a trim keeps their order) are put
        // in the order they began.
        std::vector<StoredForecast>& forecasts = Reading.Forecasts;
        const auto ours = std::find_if(forecasts.begin(), forecasts.end(),
                                       [&](const StoredForecast& f) { return f.FileIndex == FileIndex; });
        std::stable_sort(ours, forecasts.end(),
                         [](const StoredForecast& a, const StoredForecast& b) { return a.Line < b.Line; });
    }
};
} // namespace

std::optional<UtcTime> ReadForecastDateLine(std::string_view line) {
    line = Trimmed(line);
    if (line.size() != 16 || line[4] != '/' || line[7] != '/' || line[10] != ' ') return std::nullopt;
    std::string dashed(line);
    dashed[4] = dashed[7] = '-';
    return ReadUtcTime(dashed);
}

bool IsForecastStart(std::string_view line) {
    TextWords words(line);
    std::string_view word = words.Next();
    if (word == "TAF") return true;
    while (word == "AMD" || word == "COR")
        word = words.Next();
    return IsStationWord(word) && IsIssueWord(words.Next()) && IsValidityWord(words.Next());
}

std::optional<ForecastForm> ForecastFormOfLine(std::string_view line) {
    if (IsForecastStart(line)) return ForecastForm::Lines;
    if (line.find(',') == std::string_view::npos) return std::nullopt;
    // A header is told as its rows will be read: one whole row on its line.
    const auto fields = CsvFields(line);
    if (!fields) return std::nullopt;
    const CsvHeader header(*fields);
    if (!header.Names().empty() && header.Names().front() == "raw_text" &&
        header.Has({"issue_time", "valid_time_from"}))
        return ForecastForm::CacheCsv;
    if (header.Has({"station", "valid", "fx_valid", "raw"})) return ForecastForm::ArchiveCsv;
    return std::nullopt;
}

void ReadForecasts(WeatherInput& input, ForecastForm form, std::size_t fileIndex, const ForecastWants& wants,
                   ForecastReading& reading, std::optional<DateLineBefore> dateLine) {
    Reader reader{input, fileIndex, wants, reading};
    switch (form) {
    case ForecastForm::Lines:
        reader.ReadLines(dateLine);
        break;
    case ForecastForm::CacheCsv:
        reader.ReadCache();
        break;
    case ForecastForm::ArchiveCsv:
        reader.ReadArchive();
        break;
    }
    TrimForecasts(reading, wants);
}

ForecastForm ReadForecastFile(const std::string& name, std::size_t fileIndex, const ForecastWants& wants,
                              ForecastReading& reading, FileOps& ops) {
    WeatherInput input(name, ops);
    std::optional<DateLineBefore> dateLine;
    // Not an optional: GCC 12 takes an optional enumeration read after its check for one unset.
    ForecastForm form = ForecastForm::Lines;
    bool known = false;
    std::string_view line;
    std::size_t passed = 0;
    std::vector<PassedLine> passedLines;
    while (!known && input.NextLine(line)) {
        if (Trimmed(line).empty()) continue;
        if (const auto date = ReadForecastDateLine(line)) {
            // Report lines have date lines too: the line after it tells.
            dateLine = DateLineBefore{*date, input.LineNumber()};
            continue;
        }
        const std::optional<ForecastForm> of = ForecastFormOfLine(line);
        if (of && (!dateLine || *of == ForecastForm::Lines)) {
            form = *of;
            known = true;
            input.Unread();
            break;
        }
        if (dateLine) break;
        ++passed;
        if (passedLines.size() < ForecastReading::MaxPassedListed)
            passedLines.push_back({input.Name(), input.LineNumber(), QuotedText(line)});
    }
    if (!known)
        throw WeatherFileError(
            input.Name() + ": in no known form of forecast file: no line begins a forecast (TAF ..., or a "
                           "station, its issue time and validity) after a date line or alone, and no header "
                           "is that of the forecast cache (raw_text, ... issue_time, valid_time_from) or of "
                           "the forecast archive (station, valid, fx_valid, raw)");
    if (form == ForecastForm::Lines) {
        reading.PassedCount += passed;
        for (PassedLine& p : passedLines)
            if (reading.Passed.size() < ForecastReading::MaxPassedListed)
                reading.Passed.push_back(std::move(p));
    }
    ReadForecasts(input, form, fileIndex, wants, reading, dateLine);
    input.Close();
    return form;
}

void TrimForecasts(ForecastReading& reading, const ForecastWants& wants) {
    std::vector<StoredForecast>& forecasts = reading.Forecasts;
    std::map<std::string_view, std::vector<std::size_t>> byStation;
    for (std::size_t i = 0; i < forecasts.size(); ++i)
        byStation[forecasts[i].Taf.Station].push_back(i);
    std::vector<bool> kept(forecasts.size(), false);
    for (auto& [station, indices] : byStation) {
        const auto wanted = wants.find(station);
        const std::vector<ForecastQuery> none;
        const std::vector<ForecastQuery>& queries = wanted == wants.end() ? none : wanted->second;
        if (queries.empty()) {
            const auto later = [&](std::size_t a, std::size_t b) {
                return ChosenBefore(forecasts[b], forecasts[a]);
            };
            const std::size_t keep = std::min(indices.size(), ForecastReading::MaxPerStation);
            std::nth_element(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(keep),
                             indices.end(), later);
            for (std::size_t k = 0; k < keep; ++k)
                kept[indices[k]] = true;
            continue;
        }
        // For each flight the one the choice takes so far: a forecast it does not take now, it never will,
        // as another read later can only be taken over it.
        for (const ForecastQuery& query : queries) {
            std::optional<std::size_t> best;
            for (const std::size_t i : indices)
                if (MayChoose(forecasts[i], query) && (!best || ChosenBefore(forecasts[*best], forecasts[i])))
                    best = i;
            if (best) kept[*best] = true;
        }
    }
    byStation.clear(); // its keys view the stations of forecasts about to move
    std::size_t count = 0;
    for (std::size_t i = 0; i < forecasts.size(); ++i)
        if (kept[i]) {
            if (count != i) forecasts[count] = std::move(forecasts[i]);
            ++count;
        }
    forecasts.erase(forecasts.begin() + static_cast<std::ptrdiff_t>(count), forecasts.end());
    reading.NextTrim = std::max(reading.NextTrim, 2 * forecasts.size());
}
