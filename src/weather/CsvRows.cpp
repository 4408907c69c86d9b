#include "weather/CsvRows.h"

#include "weather/TextPieces.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <csv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        // In a file whose lines end in a carriage return alone, a line feed inside a line is the one (none
        // of its lines holds a carriage return).
        const char inside = input_.OtherLineEnd();
        const bool endInside = line.find(inside) != std::string_view::npos;
        if (passOverLine_ && !rest && betweenRows_ && rowBytes_ == 0 && !endInside && passOverLine_(line))
            continue;
        const bool quoted = line.find('"') != std::string_view::npos;
        // Between rows, a line without a quote or a carriage return is one whole row. One passed over
        // leaves what its parse and its end would have left.
        if (passOver_ && !rest && betweenRows_ && !quoted && rowBytes_ + line.size() + 1 <= MaxRowBytes &&
            !endInside && passOver_(PlainField(line, passColumn_, delimiter_))) {
            rowStart_ = 0;
            rowBytes_ = 0;
            continue;
        }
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

namespace {
// The bytes of one block of a line, a bit for each: bit i stands for byte i.
constexpr std::size_t BlockBytes = 64;
struct BlockMarks {
    std::uint64_t Quotes = 0, Commas = 0;
};

// The quotes and commas of a block of BlockBytes bytes, found sixteen bytes at a compare where the machine
// has them, else byte by byte.
BlockMarks MarksOf(const char* block) {
    BlockMarks marks;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), comma = _mm_set1_epi8(',');
    for (std::size_t at = 0; at < BlockBytes; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
        const auto bits = [&](__m128i equal) {
            return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(equal))} << at;
        };
        marks.Quotes |= bits(_mm_cmpeq_epi8(bytes, quote));
        marks.Commas |= bits(_mm_cmpeq_epi8(bytes, comma));
    }
#else
    for (std::size_t at = 0; at < BlockBytes; ++at) {
        marks.Quotes |= std::uint64_t{block[at] == '"'} << at;
        marks.Commas |= std::uint64_t{block[at] == ','} << at;
    }
#endif
    return marks;
}

// A bit for each byte after an odd number of quotes, counting its own: the bytes inside quotes, an opening
// quote among them and a closing one not.
std::uint64_t InsideQuotes(std::uint64_t quotes, bool insideBefore) {
    std::uint64_t inside = quotes;
    inside ^= inside << 1;
    inside ^= inside << 2;
    inside ^= inside << 4;
    inside ^= inside << 8;
    inside ^= inside << 16;
    inside ^= inside << 32;
    return insideBefore ? ~inside : inside;
}

// A field as libcsv gives it, its quotes taken off (and a doubled one inside left doubled), or the blanks
// around it when unquoted.
std::string_view FieldText(std::string_view field) {
    if (field.starts_with('"')) return field.substr(1, field.size() - 2);
    return TrimmedBy(field, IsLineBlank);
}
} // namespace

bool QuotedLineFields(std::string_view line, std::span<const std::size_t> columns,
                      std::vector<std::string_view>& fields) {
    fields.assign(columns.size(), std::string_view()); // empty for the columns the row has not
    std::size_t next = 0;                              // of columns, the next to be given
    std::size_t column = 0;                            // of the field that begins at fieldStart
    std::size_t wanted = columns.empty() ? 0 : columns[0];
    // The line is looked at a block at a time: where its quotes are tells which commas are inside quotes
    // and which part fields, and whether each quote stands where libcsv takes it as this reading does.
    bool inside = false;            // the blocks before ended inside quotes
    std::uint64_t fieldBefore = 1;  // bit 0: the next block begins a field (the line's start does)
    std::uint64_t closedBefore = 0; // bit 0: the block before ended with a closing quote
    std::size_t fieldStart = 0;
    for (std::size_t block = 0; block < line.size(); block += BlockBytes) {
        const std::size_t length = std::min(BlockBytes, line.size() - block);
        const char* bytes = line.data() + block;
        std::array<char, BlockBytes> last{};
        if (length < BlockBytes) {
            std::memcpy(last.data(), bytes, length);
            bytes = last.data();
        }
        const BlockMarks marks = MarksOf(bytes);
        const std::uint64_t in = InsideQuotes(marks.Quotes, inside);
        const std::uint64_t delimiters = marks.Commas & ~in;
        const std::uint64_t opening = marks.Quotes & in, closing = marks.Quotes & ~in;
        // A quote opens only a field (after the line's start or a delimiter), or doubled inside one (after a
        // closing quote); one closes only before a delimiter, the line's end or the quote doubling it. Any
        // other (a blank or text beside a quote, a quote inside an unquoted field) is for libcsv to read.
        const std::uint64_t boundaries = delimiters | marks.Quotes;
        const std::uint64_t inLine =
            length == BlockBytes ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
        if ((opening & ~((boundaries << 1) | fieldBefore)) != 0 ||
            (((closing << 1) | closedBefore) & ~boundaries & inLine) != 0)
            return false;
        fieldBefore = boundaries >> 63;
        closedBefore = closing >> 63;
        inside = (in >> 63) != 0;
        if (next < columns.size())
            for (std::uint64_t ends = delimiters; ends != 0; ends &= ends - 1) {
                const std::size_t end = block + static_cast<std::size_t>(std::countr_zero(ends));
                if (column++ == wanted) {
                    fields[next] = FieldText(line.substr(fieldStart, end - fieldStart));
                    if (++next == columns.size()) break;
                    wanted = columns[next];
                }
                fieldStart = end + 1;
            }
    }
    if (inside) return false;
    if (next < columns.size() && column == columns[next]) fields[next] = FieldText(line.substr(fieldStart));
    return true;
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
