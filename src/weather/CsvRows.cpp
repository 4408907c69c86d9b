#include "weather/CsvRows.h"

#include "weather/TextPieces.h"

#include <algorithm>
#include <cstring>
#include <csv.h>

namespace {
// A parser with fields apart by delimiter; libcsv takes no delimiter for a blank, so an empty field between
// two tabs stays a field.
void InitParser(csv_parser& state, char delimiter) {
    if (csv_init(&state, 0) != 0) throw std::bad_alloc();
    csv_set_delim(&state, static_cast<unsigned char>(delimiter));
}
} // namespace

struct CsvRows::Parser {
    csv_parser State{};
    explicit Parser(char delimiter) { InitParser(State, delimiter); }
    ~Parser() { csv_free(&State); }
};

CsvRows::CsvRows(WeatherInput& input, char delimiter)
    : input_(input), parser_(std::make_unique<Parser>(delimiter)), delimiter_(delimiter) {}

CsvRows::~CsvRows() = default;

void CsvRows::EndField(void* text, std::size_t length, void* self) {
    auto& rows = *static_cast<CsvRows*>(self);
    if (rows.count_ == rows.fields_.size()) rows.fields_.emplace_back();
    const bool copied =
        rows.copied_.empty() || (rows.count_ < rows.copied_.size() && rows.copied_[rows.count_]);
    std::string& field = rows.fields_[rows.count_++];
    if (text != nullptr && copied)
        field.assign(static_cast<const char*>(text), length);
    else
        field.clear();
}

void CsvRows::CopyOnly(const std::vector<std::size_t>& columns) {
    copied_.clear();
    for (const std::size_t column : columns) {
        if (column >= copied_.size()) copied_.resize(column + 1, false);
        copied_[column] = true;
    }
    // No column at all still copies none.
    if (copied_.empty()) copied_.push_back(false);
}

void CsvRows::PassOver(std::size_t column, std::function<bool(std::string_view field)> passOver) {
    passColumn_ = column;
    passOver_ = std::move(passOver);
}

void CsvRows::PassOverLines(std::function<bool(std::string_view line)> passOverLine) {
    passOverLine_ = std::move(passOverLine);
}

namespace {
// Field column of a line without quotes, as libcsv gives it: between delimiters, without the blanks
// (spaces and tabs, of which a tab delimiter leaves none in a field) around it; empty when the line has
// fewer fields.
std::string_view PlainField(std::string_view line, std::size_t column, char delimiter) {
    for (; column > 0; --column) {
        const std::size_t end = line.find(delimiter);
        if (end == std::string_view::npos) return "";
        line.remove_prefix(end + 1);
    }
    return TrimmedBy(line.substr(0, line.find(delimiter)), IsLineBlank);
}
} // namespace

void CsvRows::EndRow(int, void* self) {
    auto& rows = *static_cast<CsvRows*>(self);
    rows.rowEnded_ = true;
    ++rows.rowsEnded_;
    rows.line_ = rows.rowStart_ != 0 ? rows.rowStart_ : rows.input_.LineNumber();
    rows.rowStart_ = 0;
    rows.rowBytes_ = 0;
}

WeatherFileError CsvRows::ParseError() const {
    return WeatherFileError(input_.Name() + ":" + std::to_string(input_.LineNumber()) + ": " +
                            csv_strerror(csv_error(&parser_->State)));
}

// Feeds text to the parser up to where a row ends at `end`, a carriage return or a line feed inside a line
// (the one that is not the file's line end), which libcsv takes as a row's end as it does a line end; the
// rest of the text, after it, is left for the next row. Returns the bytes fed.
std::size_t CsvRows::FeedToRowEnd(std::string_view text, char end) {
    csv_parser& state = parser_->State;
    const std::size_t endedBefore = rowsEnded_;
    std::size_t fed = 0;
    while (fed < text.size()) {
        const std::size_t cr = text.find(end, fed);
        const std::size_t piece = (cr == std::string_view::npos ? text.size() : cr + 1) - fed;
        if (csv_parse(&state, text.data() + fed, piece, EndField, EndRow, this) != piece) throw ParseError();
        fed += piece;
        if (rowsEnded_ != endedBefore) break;
    }
    return fed;
}

bool CsvRows::Next() {
    // Each call starts between rows, and feeding stops when one ends: at a line end, or at a carriage
    // return inside a line, whose rest is fed for the next row.
    rowEnded_ = false;
    count_ = 0;
    csv_parser& state = parser_->State;
    while (!rowEnded_) {
        std::string_view line;
        const bool rest = !rest_.empty();
        if (rest) {
            line = rest_;
        } else {
            if (inputEnded_) return false;
            // Empty lines between rows are no rows; inside a quoted field they are part of it.
            if (!(betweenRows_ ? input_.NextNonEmptyLine(line) : input_.NextLine(line))) {
                inputEnded_ = true;
                // Every line is fed with its line end, which ends any row outside quotes: a row still
                // open at the end is a quoted field that never closed.
                const std::size_t endedBefore = rowsEnded_;
                if (csv_fini(&state, EndField, EndRow, this) != 0)
                    throw WeatherFileError(input_.Name() + ": " + csv_strerror(csv_error(&state)));
                if (rowsEnded_ != endedBefore)
                    throw WeatherFileError(input_.Name() + ":" + std::to_string(line_) +
                                           ": a quoted field that does not end");
                continue;
            }
            // A blank line between rows is no row, as libcsv would find at greater cost.
            if (betweenRows_ && line.find_first_not_of(" \t") == std::string_view::npos) {
                rowStart_ = 0;
                rowBytes_ = 0;
                continue;
            }
        }
        const bool quoted = line.find('"') != std::string_view::npos;
        // In a file whose lines end in a carriage return alone, a line feed inside a line is the one.
        const char inside = input_.OtherLineEnd();
        const bool endInside = line.find(inside) != std::string_view::npos;
        // Between rows, a line without a quote or a carriage return is one whole row. One passed over
        // leaves what its parse and its end would have left.
        if (passOver_ && !rest && betweenRows_ && !quoted && rowBytes_ + line.size() + 1 <= MaxRowBytes &&
            !endInside && passOver_(PlainField(line, passColumn_, delimiter_))) {
            rowStart_ = 0;
            rowBytes_ = 0;
            continue;
        }
        if (passOverLine_ && betweenRows_ && rowBytes_ == 0 && line.find('\r') == std::string_view::npos &&
            passOverLine_(line))
            continue;
        if (rowStart_ == 0 && line.find_first_not_of(" \t") != std::string_view::npos)
            rowStart_ = input_.LineNumber();
        rowBytes_ += line.size() + 1;
        if (rowBytes_ > MaxRowBytes)
            throw WeatherFileError(input_.Name() + ":" + std::to_string(rowStart_) +
                                   ": a quoted field that does not end");
        std::size_t fed = line.size();
        if (!endInside) {
            if (csv_parse(&state, line.data(), line.size(), EndField, EndRow, this) != line.size())
                throw ParseError();
        } else {
            fed = FeedToRowEnd(line, inside);
        }
        if (fed < line.size()) {
            // A row ended at a carriage return before the line's end: the rest begins the next row.
            rest_ = std::string(line.substr(fed));
            betweenRows_ = false;
            continue;
        }
        rest_.clear();
        const std::size_t endedBefore = rowsEnded_;
        if (csv_parse(&state, "\n", 1, EndField, EndRow, this) != 1) throw ParseError();
        // A line end outside quotes ends any row begun; one that ends none either stands between rows
        // (a blank line, or a row the line ended with a carriage return) or is inside a quoted field,
        // which only a line with a quote can have opened.
        betweenRows_ = rowsEnded_ != endedBefore || (betweenRows_ && !quoted);
    }
    return true;
}

std::vector<std::string> CsvRows::Fields() const {
    return {fields_.begin(), fields_.begin() + static_cast<std::ptrdiff_t>(count_)};
}

bool QuotedLineFields(std::string_view line, std::size_t count, std::vector<std::string_view>& fields) {
    fields.clear();
    const std::size_t n = line.size();
    std::size_t at = 0;
    // The first fields byte by byte: they are short, and a call to find each one's end costs more than
    // its bytes.
    while (fields.size() < count) {
        if (at < n && line[at] == '"') {
            const std::size_t start = ++at;
            while (true) {
                while (at < n && line[at] != '"')
                    ++at;
                if (at == n) return false;
                if (at + 1 < n && line[at + 1] == '"') {
                    at += 2;
                    continue;
                }
                break;
            }
            fields.push_back(line.substr(start, at - start));
            if (++at == n) return true;
            if (line[at++] != ',') return false;
            continue;
        }
        const std::size_t start = at;
        while (at < n && line[at] != ',' && line[at] != '"')
            ++at;
        if (at < n && line[at] == '"') return false;
        fields.push_back(TrimmedBy(line.substr(start, at - start), IsLineBlank));
        if (at++ == n) return true;
    }
    // The rest only for its quotes: each one opening a field (at its start) closes it (before a comma or
    // the line's end), with doubled ones inside.
    while (true) {
        const void* found = std::memchr(line.data() + at, '"', n - at);
        if (found == nullptr) return true;
        std::size_t quote = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
        if (quote > 0 && line[quote - 1] != ',') return false;
        while (true) {
            found = std::memchr(line.data() + quote + 1, '"', n - quote - 1);
            if (found == nullptr) return false;
            quote = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
            if (quote + 1 < n && line[quote + 1] == '"') {
                ++quote;
                continue;
            }
            break;
        }
        at = quote + 1;
        if (at == n) return true;
        if (line[at] != ',') return false;
    }
}

namespace {
struct LineFields {
    std::vector<std::string> Fields;
    std::size_t Rows = 0;
};

void AddField(void* text, std::size_t length, void* into) {
    static_cast<LineFields*>(into)->Fields.emplace_back(text != nullptr ? static_cast<char*>(text) : "",
                                                        text != nullptr ? length : 0);
}

void AddRow(int, void* into) {
    ++static_cast<LineFields*>(into)->Rows;
}
} // namespace

std::optional<std::vector<std::string>> CsvFields(std::string_view line, char delimiter) {
    // Fed as CsvRows feeds a line, the line and its end: the line is one row when its end, and only its
    // end, ends a row.
    LineFields read;
    csv_parser state{};
    InitParser(state, delimiter);
    const bool parsed = csv_parse(&state, line.data(), line.size(), AddField, AddRow, &read) == line.size() &&
                        csv_parse(&state, "\n", 1, AddField, AddRow, &read) == 1;
    csv_free(&state);
    if (!parsed) throw std::bad_alloc(); // libcsv fails only for want of memory when not strict
    if (read.Rows != 1) return std::nullopt;
    return std::move(read.Fields);
}

std::optional<std::size_t> CsvHeader::Find(std::string_view name) const {
    const auto at = std::find(names_.begin(), names_.end(), name);
    if (at == names_.end()) return std::nullopt;
    return static_cast<std::size_t>(at - names_.begin());
}

bool CsvHeader::Has(std::initializer_list<std::string_view> names) const {
    return std::all_of(names.begin(), names.end(),
                       [&](std::string_view name) { return Find(name).has_value(); });
}
