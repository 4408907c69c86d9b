#pragma once
// Comma-separated rows read as a stream with libcsv: quoted fields (commas, doubled quotes and line ends
// inside quotes), blanks around unquoted fields dropped, blank lines skipped. Another delimiter (a tab) may
// stand for the comma, and is then not taken for a blank. Columns are found by name,
// so a file may add, drop or reorder the columns it does not need.

#include "weather/WeatherInput.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CsvRows {
public:
    // Reads rows from the input's next line on, their fields apart by delimiter.
    explicit CsvRows(WeatherInput& input, char delimiter = ',');
    ~CsvRows();
    CsvRows(const CsvRows&) = delete;
    CsvRows& operator=(const CsvRows&) = delete;

    // Reads the next row; false at the end of the input. Throws WeatherFileError.
    bool Next();
    std::size_t Size() const { return count_; }
    // Field i of the row; empty when the row has fewer fields.
    std::string_view Field(std::size_t i) const { return i < count_ ? std::string_view(fields_[i]) : ""; }
    // The line of the input where the row begins.
    std::size_t Line() const { return line_; }
    // The fields of the row, copied.
    std::vector<std::string> Fields() const;

    // From the next row on, only the fields of these columns are copied; Field gives any other as empty
    // (Size still counts them). A file of many rows is then read without a string made for every field.
    void CopyOnly(const std::vector<std::size_t>& columns);

    // From the next row on, a row that passOver says may be passed over, given the field of column as the
    // parse would give it, is not parsed and not given by Next: a file of many stations' rows is read at
    // the speed of finding line ends when few rows are wanted. Only a row that is one line without a quote
    // or a carriage return is asked about, as then its fields are exactly the line's text between
    // delimiters with the blanks around them dropped; every other row is parsed.
    void PassOver(std::size_t column, std::function<bool(std::string_view field)> passOver);

    // From the next row on, a line that begins a row and that passOverLine says may be passed over is not
    // parsed and not given by Next: for a file whose rows are quoted, where PassOver is never asked. It is
    // asked only of a line with no line end inside it (a carriage return, or a line feed in a file whose
    // lines end in carriage returns), and must say so only of a line it knows to be one whole row, every
    // quote it opens closed on it (QuotedLineFields tells).
    void PassOverLines(std::function<bool(std::string_view line)> passOverLine);

    // A row may run over lines inside quotes; one that grows past this is a quote that never closes.
    static constexpr std::size_t MaxRowBytes = WeatherInput::MaxLineBytes;

private:
    struct Parser;
    static void EndField(void* text, std::size_t length, void* self);
    static void EndRow(int terminator, void* self);
    WeatherFileError ParseError() const;
    std::size_t FeedToRowEnd(std::string_view text, char end);

    WeatherInput& input_;
    std::unique_ptr<Parser> parser_;
    std::vector<std::string> fields_; // kept between rows, so that their storage is reused
    std::vector<bool> copied_;        // the columns copied, when not every one is
    std::function<bool(std::string_view)> passOver_;
    std::function<bool(std::string_view)> passOverLine_;
    std::size_t passColumn_ = 0;
    char delimiter_;
    std::size_t count_ = 0;
    std::size_t line_ = 0;
    std::size_t rowStart_ = 0; // the line where the row being read began, 0 before it begins
    std::size_t rowBytes_ = 0;
    bool rowEnded_ = false;
    std::size_t rowsEnded_ = 0;
    bool betweenRows_ = true; // no row begun that has not ended: only then may a line be passed over
    bool inputEnded_ = false;
    std::string rest_; // what follows a row ended by a carriage return inside a line, not yet fed
};

// The fields of one line by themselves (a header, or a line looked at to know a file's form), exactly as
// CsvRows reads the line as a row; none when it is no row by itself: a blank line, a line whose quote runs
// on past its end (CsvRows would read the row on into the next lines), or one that a carriage return
// inside it makes two rows.
std::optional<std::vector<std::string>> CsvFields(std::string_view line, char delimiter = ',');

// The fields of some columns (ascending, none twice) of a line that is one whole row, as libcsv gives them
// (fields[i] is that of columns[i], empty when the row has fewer), found without libcsv for a line asked
// about in every row of a large file; false for a line it cannot be sure of, which is then to be parsed: a
// quote that does not close on the line, or any quote but one around a whole field. A field with a doubled
// quote inside is given as it stands, the quotes doubled.
bool QuotedLineFields(std::string_view line, std::span<const std::size_t> columns,
                      std::vector<std::string_view>& fields);

// A header row: the column of a name.
class CsvHeader {
public:
    explicit CsvHeader(std::vector<std::string> names) : names_(std::move(names)) {}
    // The first column of that name; a name given twice (as the weather cache does) is found at its first.
    std::optional<std::size_t> Find(std::string_view name) const;
    // Every name found.
    bool Has(std::initializer_list<std::string_view> names) const;
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
};
