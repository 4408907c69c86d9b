#include "weather/CsvRows.h"

#include "support/TempFolder.h"
#include "weather/WeatherTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// Quoted fields with commas, doubled quotes and line ends inside (empty lines too), blanks around unquoted
// fields, blank lines and CR LF: each row whole, with the line it begins on.
TEST(CsvRows, ReadsQuotedFieldsAndNumbersRowsByTheirFirstLine) {
    TempFolder folder;
    WriteBytes(folder / "t.csv", "name, text ,n\r\n"
                                 "a,\"one, two\",1\r\n"
                                 "\r\n"
                                 "b,\"said \"\"hi\"\"\nover two lines\",2\r\n"
                                 "\n\n\n"
                                 "d,\"empty lines\n\n\r\n\ninside\"\n"
                                 "c,last");
    WeatherInput input(folder / "t.csv");
    CsvRows rows(input);
    std::vector<std::pair<std::size_t, std::vector<std::string>>> read;
    while (rows.Next())
        read.emplace_back(rows.Line(), rows.Fields());
    const std::vector<std::pair<std::size_t, std::vector<std::string>>> expected{
        {1, {"name", "text", "n"}},
        {2, {"a", "one, two", "1"}},
        {4, {"b", "said \"hi\"\nover two lines", "2"}},
        // Empty lines between rows are passed over; inside a quoted field they are part of it.
        {9, {"d", "empty lines\n\n\n\ninside"}},
        {14, {"c", "last"}},
    };
    EXPECT_EQ(read, expected);
    EXPECT_EQ(rows.Field(2), ""); // the last row is short
}

// A carriage return outside quotes ends a row as a line end does, also inside a line: the rows on either
// side of it are read apart, both numbered by that line; inside quotes it is the field's own.
TEST(CsvRows, CarriageReturnInsideALineEndsARow) {
    const struct {
        const char* Text;
        std::vector<std::pair<std::size_t, std::vector<std::string>>> Rows;
    } cases[] = {
        // Each file's first line ends in a line feed: one whose first line ends in a carriage return
        // alone is read with carriage returns as its line ends.
        {"h\na,b\rc,d\ne\n", {{1, {"h"}}, {2, {"a", "b"}}, {2, {"c", "d"}}, {3, {"e"}}}},
        {"h\nn\r\"x\ny\"\nz", {{1, {"h"}}, {2, {"n"}}, {2, {"x\ny"}}, {4, {"z"}}}},
        {"h\na\r\rb\r\n", {{1, {"h"}}, {2, {"a"}}, {2, {"b"}}}},
        {"h\n\"p\rq\",r\rs\n", {{1, {"h"}}, {2, {"p\rq", "r"}}, {2, {"s"}}}},
        // In a file of carriage-return lines, a line feed inside a line is the one that ends a row there.
        {"h\ra,b\nc,d\r", {{1, {"h"}}, {2, {"a", "b"}}, {2, {"c", "d"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TempFolder folder;
        WriteBytes(folder / "t.csv", c.Text);
        WeatherInput input(folder / "t.csv");
        CsvRows rows(input);
        std::vector<std::pair<std::size_t, std::vector<std::string>>> read;
        while (rows.Next())
            read.emplace_back(rows.Line(), rows.Fields());
        EXPECT_EQ(read, c.Rows);
    }
}

// A quote that never closes is refused before it takes the rest of a large file into one field, and
// when the file ends inside it (the field is not given with a line end the file may not even have); the
// rows before it are given.
TEST(CsvRows, QuoteThatNeverClosesIsRefused) {
    std::string large = "a,\"b\n";
    while (large.size() <= CsvRows::MaxRowBytes)
        large += "more text without a closing quote\n";
    const struct {
        std::string Text;
        std::size_t RowsBefore;
        const char* Where;
    } cases[] = {
        {large, 0, ":1: "}, {"a,\"b\n", 0, ":1: "}, {"x\ny,\"b", 1, ":2: "}, {"h\nC\r\"", 2, ":2: "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 20));
        TempFolder folder;
        WriteBytes(folder / "t.csv", c.Text);
        WeatherInput input(folder / "t.csv");
        CsvRows rows(input);
        for (std::size_t k = 0; k < c.RowsBefore; ++k)
            EXPECT_TRUE(rows.Next());
        try {
            rows.Next();
            ADD_FAILURE() << "read as a row: " << ::testing::PrintToString(rows.Fields());
        } catch (const WeatherFileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      folder / ("t.csv" + std::string(c.Where) + "a quoted field that does not end"));
        }
    }
}

// Only one-line rows without quotes are asked about, each with its field as the parse gives it; a line
// inside a quoted field is not, even when it reads like a row to pass over; the rows parsed keep their lines.
TEST(CsvRows, PassesOverOnlyWholeLinesWithoutQuotes) {
    TempFolder folder;
    WriteBytes(folder / "t.csv", "name,station,n\n"
                                 "a, skip ,1\n"
                                 "b,keep,2\n"
                                 "c,\"skip\",3\n"
                                 "d,\"one\n"
                                 "x,skip,inside\n"
                                 "end\",4\n"
                                 "\n"
                                 "e,skip\n"
                                 "f\n");
    WeatherInput input(folder / "t.csv");
    CsvRows rows(input);
    ASSERT_TRUE(rows.Next());
    std::vector<std::string> asked;
    rows.PassOver(1, [&](std::string_view field) {
        asked.emplace_back(field);
        return field == "skip";
    });
    std::vector<std::pair<std::size_t, std::vector<std::string>>> read;
    while (rows.Next())
        read.emplace_back(rows.Line(), rows.Fields());
    const std::vector<std::pair<std::size_t, std::vector<std::string>>> expected{
        {3, {"b", "keep", "2"}},
        {4, {"c", "skip", "3"}},
        {5, {"d", "one\nx,skip,inside\nend", "4"}},
        {10, {"f"}},
    };
    EXPECT_EQ(read, expected);
    // The blank line is passed over without asking.
    EXPECT_EQ(asked, (std::vector<std::string>{"skip", "keep", "skip", ""}));
}

// With tabs for delimiters, a comma is text, an empty field between two tabs is a field, spaces around a
// field are dropped, and a row passed over is asked about by its field between tabs.
TEST(CsvRows, ReadsTabSeparatedRows) {
    TempFolder folder;
    WriteBytes(folder / "t.tsv", "name\tstation\tn\n"
                                 "a\tskip\t1\n"
                                 "b, c\t\t keep \t2\n"
                                 "\"d\te\"\tkeep\n");
    WeatherInput input(folder / "t.tsv");
    CsvRows rows(input, '\t');
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Fields(), (std::vector<std::string>{"name", "station", "n"}));
    std::vector<std::string> asked;
    rows.PassOver(1, [&](std::string_view field) {
        asked.emplace_back(field);
        return field == "skip";
    });
    std::vector<std::pair<std::size_t, std::vector<std::string>>> read;
    while (rows.Next())
        read.emplace_back(rows.Line(), rows.Fields());
    const std::vector<std::pair<std::size_t, std::vector<std::string>>> expected{
        {3, {"b, c", "", "keep", "2"}},
        {4, {"d\te", "keep"}},
    };
    EXPECT_EQ(read, expected);
    EXPECT_EQ(asked, (std::vector<std::string>{"skip", ""}));
    EXPECT_EQ(CsvFields("station\tvalid\t\tmetar", '\t'),
              (std::vector<std::string>{"station", "valid", "", "metar"}));
}

// Lines that begin a row are asked about whole, quoted or not; a line inside a quoted field never is.
TEST(CsvRows, PassesOverLinesThatBeginARowWhenAsked) {
    TempFolder folder;
    WriteBytes(folder / "t.csv", "name,station,n\n"
                                 "\"a\",\"skip\",\"1\"\n"
                                 "\"b\",\"keep\",2\n"
                                 "\"d\",\"skip\",\"one\n"
                                 "x,skip,inside\n"
                                 "end\"\n"
                                 "\"e\",skip,\"said \"\"hi\"\"\"\n"
                                 "f\n");
    WeatherInput input(folder / "t.csv");
    CsvRows rows(input);
    ASSERT_TRUE(rows.Next());
    std::vector<std::string> asked;
    std::vector<std::string_view> fields;
    rows.PassOverLines([&](std::string_view line) {
        asked.emplace_back(line);
        const std::size_t columns[] = {1};
        return QuotedLineFields(line, columns, fields) && fields[0] == "skip";
    });
    std::vector<std::pair<std::size_t, std::vector<std::string>>> read;
    while (rows.Next())
        read.emplace_back(rows.Line(), rows.Fields());
    const std::vector<std::pair<std::size_t, std::vector<std::string>>> expected{
        {3, {"b", "keep", "2"}},
        {4, {"d", "skip", "one\nx,skip,inside\nend"}},
        {8, {"f"}},
    };
    EXPECT_EQ(read, expected);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"\"a\",\"skip\",\"1\"", "\"b\",\"keep\",2", "\"d\",\"skip\",\"one",
                                        "\"e\",skip,\"said \"\"hi\"\"\"", "f"}));
}

// Where the quick split gives fields, they are libcsv's (a doubled quote left doubled); where it cannot be
// sure, it declines.
TEST(QuotedLineFields, GivesLibcsvsFieldsOrDeclines) {
    struct Case {
        std::string Line;
        std::vector<std::size_t> Columns;
        bool Sure;
    };
    std::vector<Case> cases{
        {"a,b,c", {0, 1, 2}, true},
        {"a,b,c", {0}, true},
        {"a,b,c", {1, 4, 8}, true}, // columns the row has not are empty
        {" a , b ,c ", {0, 1, 2}, true},
        {"\"a, b\",\"\",c", {0, 1, 2}, true},
        {"\"say \"\"hi\"\"\",x", {0, 1}, true},
        {"1,\"KJFK\",\"x\",,\"JFK\"", {0, 1, 2, 3, 4}, true},
        {"1,\"KJFK\",\"x\",,\"JFK\"", {1, 4}, true},
        {"a,b,", {0, 1, 2}, true},
        {"a,\"b", {0, 1}, false},           // a quote left open
        {"a,\"b", {0}, false},              // ... after the fields asked for, too
        {"a,b\"c\",d", {0, 1, 2}, false},   // a quote inside an unquoted field
        {"a,x,b\"c,\"d", {0}, false},       // ... after the fields asked for
        {"a, \"b\",c", {0, 1, 2}, false},   // a blank before a quote
        {"a,\"b\" ,c", {0, 1, 2}, false},   // a blank after one
        {"a,\"b\"c,d", {0, 1}, false},      // text after a closing quote
        {"a,b,\"c\"\"\",\"d\"", {0}, true}, // the rest's quotes all closed
        {"a,\"b\"\",c", {0}, false},        // a doubled quote that leaves the field open
    };
    // The line is looked at in blocks of 64 bytes: each of these stands with its quote, its delimiter or a
    // quoted comma at every place around the first two blocks' ends.
    for (std::size_t pad = 50; pad < 140; ++pad) {
        const std::string text(pad, 'x');
        cases.push_back({text + ",\"KJFK\",\"a,b\",\"\"\"\"", {0, 1, 2, 3}, true});
        cases.push_back({"\"" + text + "\",KJFK,\"say \"\"hi\"\"\",end", {0, 1, 2, 3}, true});
        cases.push_back({"\"" + text + "\"x,KJFK", {0, 1}, false});
        cases.push_back({text + "\",KJFK", {1}, false});
        cases.push_back({"\"" + text + ",KJFK", {0}, false});
        cases.push_back({"a,\"" + text + "\"\"\",b", {0, 1, 2}, true});
    }
    for (const Case& c : cases) {
        std::vector<std::string_view> fields;
        const bool sure = QuotedLineFields(c.Line, c.Columns, fields);
        EXPECT_EQ(sure, c.Sure) << c.Line;
        if (!sure) continue;
        const auto row = CsvFields(c.Line);
        ASSERT_TRUE(row.has_value()) << c.Line;
        ASSERT_EQ(fields.size(), c.Columns.size()) << c.Line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string collapsed;
            for (std::size_t k = 0; k < fields[i].size(); ++k) {
                collapsed += fields[i][k];
                if (fields[i][k] == '"') ++k; // a doubled quote stands for one
            }
            const std::size_t column = c.Columns[i];
            EXPECT_EQ(collapsed, column < row->size() ? (*row)[column] : "")
                << c.Line << " column " << column;
        }
    }
}

// Columns not copied read as empty, and the row still counts them.
TEST(CsvRows, CopiesOnlyTheColumnsAskedFor) {
    TempFolder folder;
    WriteBytes(folder / "t.csv", "a,b,c,d\n1,2,3,4\n5,6\n");
    WeatherInput input(folder / "t.csv");
    CsvRows rows(input);
    rows.CopyOnly({2, 0});
    std::vector<std::vector<std::string>> read;
    while (rows.Next()) {
        read.push_back(rows.Fields());
        EXPECT_EQ(rows.Field(3), "");
    }
    EXPECT_EQ(read,
              (std::vector<std::vector<std::string>>{{"a", "", "c", ""}, {"1", "", "3", ""}, {"5", ""}}));
}

// A name given more than once is found at its first column; a missing one is not found.
TEST(CsvHeader, FindsTheFirstColumnOfAName) {
    const CsvHeader header(
        CsvFields("raw_text,sky_cover,cloud_base_ft_agl,sky_cover,cloud_base_ft_agl").value());
    EXPECT_EQ(header.Find("raw_text"), 0u);
    EXPECT_EQ(header.Find("cloud_base_ft_agl"), 2u);
    EXPECT_FALSE(header.Find("observation_time"));
    EXPECT_TRUE(header.Has({"sky_cover", "raw_text"}));
    EXPECT_FALSE(header.Has({"sky_cover", "metar"}));
}
// A line's fields are those CsvRows reads from it as a row; a line that is no row by itself has none.
TEST(CsvFields, AreTheFieldsOfTheLineAsARow) {
    const struct {
        const char* Line;
        std::optional<std::vector<std::string>> Fields;
    } cases[] = {
        {"raw_text, a ,\"b,c\"", std::vector<std::string>{"raw_text", "a", "b,c"}},
        {"\"a\"\"b\",", std::vector<std::string>{"a\"b", ""}},
        {"raw_text,\"metar", std::nullopt}, // the quote runs on into the next line
        {"station,valid,metar\r", std::vector<std::string>{"station", "valid", "metar"}},
        {"a\rb", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvFields(c.Line), c.Fields) << c.Line;
}
} // namespace
