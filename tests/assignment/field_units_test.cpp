#include "assignment/FieldUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {
// The exact rule for a typed value: num / den to the nearest integer, an exact half down, in integers.
long long ExactHalfDown(long long num, long long den) {
    // The nearest integer with halves down is the ceiling of num / den - 1/2 = (2 num - den) / (2 den).
    const long long n = 2 * num - den, d = 2 * den;
    long long quotient = n / d;
    if (n % d != 0 && n > 0) ++quotient;
    return quotient;
}

// scaled / 10^decimals as a typed text, scaled >= 0.
std::string Decimals(long long scaled, int decimals) {
    long long unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%0*lld", scaled / unit, decimals, scaled % unit);
    return text;
}
} // namespace

struct RoundCase {
    long double X;
    long double HalfEven, HalfDown;
};

TEST(Rounding, NearestWithTheirOwnTieRules) {
    const std::vector<RoundCase> cases = {
        {0.5L, 0, 0},       {1.5L, 2, 1},
        {2.5L, 2, 2},       {2.4L, 2, 2},
        {2.6L, 3, 3},       {-0.5L, 0, -1},
        {-1.5L, -2, -2},    {-2.5L, -2, -3},
        {-2.6L, -3, -3},    {-0.3048L, 0, 0},
        {7, 7, 7},          {190.5L, 190, 190},
        {191.5L, 192, 191}, {22755.5L, 22756, 22755},
        {-0.75L, -1, -1},   {0x1p62L + 0.5L, 0x1p62L, 0x1p62L},
    };
    for (const RoundCase& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.X), c.HalfEven) << static_cast<double>(c.X);
        EXPECT_EQ(RoundHalfEvenToInteger(c.X), static_cast<long long>(c.HalfEven))
            << static_cast<double>(c.X);
        EXPECT_EQ(RoundHalfDown(c.X), c.HalfDown) << static_cast<double>(c.X);
    }
}

TEST(Rounding, QuotientsNearestWithTiesToEven) {
    // {num, den, quotient}: ties both ways on both sides of zero, and a remainder just either side of a half.
    const std::vector<std::array<long long, 3>> cases = {
        {5, 2, 2},   {7, 2, 4},   {-5, 2, -2},   {-7, 2, -4},   {0, 7, 0},
        {51, 10, 5}, {49, 10, 5}, {-51, 10, -5}, {-49, 10, -5}, {1037, 463, 2},
    };
    for (const auto& [num, den, quotient] : cases)
        EXPECT_EQ(DivideRoundHalfEven(num, den), quotient) << num << " / " << den;
}

TEST(Rounding, TheEncodingHalvesComeOutExact) {
    // The half-down rule only matters if these products really are exact halves in long double.
    EXPECT_EQ(625 * HeightScale, 190.5L);
    EXPECT_EQ(1875 * HeightScale, 571.5L);
    EXPECT_EQ(125 * DirectionScale, 22755.5L);
}

struct AltimeterShowCase {
    std::uint16_t Word;
    const char* Text;
};

TEST(Altimeter, StoredWordsShowWithTwoDecimals) {
    const std::vector<AltimeterShowCase> cases = {
        {15744, "29.92"},
        {16400, "30.00"},
        {0, "28.00"},
        {65535, "28.00"},
        {15744 + 32767, "33.92"}, // the last word before the difference wraps
        {15744 + 32768, "25.92"},
        {57400, "27.01"},
        {15744 + 82, "29.93"},
        {15744 - 82, "29.91"},
        // Exact half hundredths go to the even hundredth, on both sides of 29.92.
        {15744 + 41, "29.92"},
        {15744 + 123, "29.94"},
        {15744 - 41, "29.92"},
        {15744 - 123, "29.90"},
        {15744 + 40, "29.92"},
        {15744 + 42, "29.93"},
    };
    for (const AltimeterShowCase& c : cases)
        EXPECT_EQ(AltimeterText(c.Word), c.Text) << c.Word;
}

TEST(Altimeter, InchesFollowTheSignedDifference) {
    EXPECT_EQ(AltimeterInches(15744), 29.92L);
    EXPECT_NEAR(static_cast<double>(AltimeterInches(16400)), 30.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(AltimeterInches(0)), 28.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(AltimeterInches(65535)), 29.92 - 15745 / 8200.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(AltimeterInches(15744 + 32768)), 29.92 - 32768 / 8200.0, 1e-12);
}

struct AltimeterTypedCase {
    const char* Typed;
    std::optional<std::uint16_t> Word;
};

TEST(Altimeter, TypedSettingsEncode) {
    const std::vector<AltimeterTypedCase> cases = {
        {"30.00", 16400},
        {"28.00", 0},
        {"29.92", 15744},
        {"35.00", 57400},
        {"35.99", 65518},
        {"30", 16400},
        {"  30", 16400},
        {"+30.0", 16400},
        {"2.992e1", 15744},
        {"2992E-2", 15744},
        {"29.925", 15785}, // 15785 lies exactly on a hundredth's half, shown as 29.92 again
        // Half a unit goes to the even word.
        {"29.9225", 15764},
        {"29.9375", 15888},
        {"28.00006", 0}, // 0.492 units
        // Outside the word.
        {"27.99", std::nullopt},
        {"27.9999", std::nullopt}, // -0.82 units, nearest -1
        {"36.00", std::nullopt},
        {"35.9921", 65535},
        {"35.9922", std::nullopt},
        {"-30", std::nullopt},
        {"1e30", std::nullopt},
    };
    for (const AltimeterTypedCase& c : cases) {
        const auto value = ParseDecimalNumber(c.Typed);
        ASSERT_TRUE(value) << c.Typed;
        EXPECT_EQ(EncodeAltimeter(*value), c.Word) << c.Typed;
    }
}

TEST(Altimeter, EveryTwoDecimalSettingStoresItsExactWord) {
    for (int hundredths = 2800; hundredths <= 3599; ++hundredths) {
        const std::string typed = Decimals(hundredths, 2);
        const auto value = ParseDecimalNumber(typed);
        ASSERT_TRUE(value) << typed;
        const auto word = EncodeAltimeter(*value);
        ASSERT_EQ(word, 82 * (hundredths - 2800)) << typed;
        // Up to the wrap of the difference the setting shows back as typed.
        if (*word - 15744 <= 32767)
            EXPECT_EQ(AltimeterText(*word), typed) << typed;
        else
            EXPECT_NE(AltimeterText(*word), typed) << typed;
    }
}

TEST(Altimeter, EveryFourDecimalSettingRoundsExactly) {
    // 10000 a typed with four decimals is h; the exact word is (82 h - 22960000) / 100, half to even.
    for (long long h = 279990; h <= 360010; ++h) {
        const std::string typed = Decimals(h, 4);
        const long long units = 82 * h - 22960000;
        long long below = units >= 0 ? units / 100 : -((-units + 99) / 100);
        const long long rest = units - 100 * below;
        const long long exact = rest > 50 || (rest == 50 && below % 2 != 0) ? below + 1 : below;
        const auto value = ParseDecimalNumber(typed);
        ASSERT_TRUE(value) << typed;
        if (exact < 0 || exact > 65535)
            ASSERT_FALSE(EncodeAltimeter(*value)) << typed;
        else
            ASSERT_EQ(EncodeAltimeter(*value), exact) << typed;
    }
}

TEST(Altimeter, EveryWordShowsAsItsNearestHundredth) {
    for (int word = 0; word <= 65535; ++word) {
        const std::string text = AltimeterText(static_cast<std::uint16_t>(word));
        ASSERT_EQ(text.size(), 5u) << word;
        const long double inches = AltimeterInches(static_cast<std::uint16_t>(word));
        const auto shown = ParseDecimalNumber(text);
        ASSERT_TRUE(shown) << text;
        EXPECT_LE(std::fabs(static_cast<double>(*shown - inches)), 0.005 + 1e-12) << word;
    }
}

struct HeightCase {
    std::uint16_t Word;
    long long Feet;
};

TEST(Height, StoredMetresShowAsFeet) {
    const std::vector<HeightCase> cases = {
        {305, 1001}, {1524, 5000}, {3048, 10000},   {0, 0},
        {190, 623},  {610, 2001},  {30480, 100000}, {65535, 215010},
    };
    for (const HeightCase& c : cases) {
        EXPECT_EQ(HeightFeet(c.Word), c.Feet) << c.Word;
        EXPECT_EQ(ScaledWordInEditor(c.Word, HeightScale), c.Feet) << c.Word;
    }
}

TEST(Height, ScreenAndEditorAgreeForEveryWord) {
    for (int word = 0; word <= 65535; ++word)
        ASSERT_EQ(HeightFeet(static_cast<std::uint16_t>(word)),
                  ScaledWordInEditor(static_cast<std::uint16_t>(word), HeightScale))
            << word;
}

struct EncodeCase {
    long long Typed;
    long double Scale;
    std::optional<std::uint16_t> Word;
};

TEST(ScaledWord, TypedValuesEncode) {
    const std::vector<EncodeCase> cases = {
        // Heights in feet.
        {1000, HeightScale, 305},
        {625, HeightScale, 190},
        {1875, HeightScale, 571},
        {2000, HeightScale, 610},
        {500, HeightScale, 152},
        {0, HeightScale, 0},
        {-1, HeightScale, 0}, // -0.3048 is nearest 0
        {-2, HeightScale, std::nullopt},
        {215011, HeightScale, 65535},
        {215012, HeightScale, std::nullopt},
        // Directions in degrees.
        {90, DirectionScale, 16384},
        {125, DirectionScale, 22755},
        {0, DirectionScale, 0},
        {180, DirectionScale, 32768},
        {359, DirectionScale, 65354},
        {360, DirectionScale, 65535},
        {361, DirectionScale, std::nullopt},
        {-1, DirectionScale, std::nullopt},
        // The flight level as typed.
        {350, FlightLevelScale, 350},
        {0, FlightLevelScale, 0},
        {65535, FlightLevelScale, 65535},
        {65536, FlightLevelScale, std::nullopt},
        {-1, FlightLevelScale, std::nullopt},
        {2147483647, FlightLevelScale, std::nullopt},
        {-2147483648LL, HeightScale, std::nullopt},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(EncodeScaledWord(c.Typed, c.Scale), c.Word)
            << c.Typed << " x " << static_cast<double>(c.Scale);
}

TEST(ScaledWord, EncodingMatchesExactArithmetic) {
    for (long long feet = -10; feet <= 215100; ++feet) {
        const long long exact = ExactHalfDown(feet * 3048, 10000);
        const auto word = EncodeScaledWord(feet, HeightScale);
        if (exact < 0 || exact > 65535)
            ASSERT_FALSE(word) << feet;
        else
            ASSERT_EQ(word, exact) << feet;
    }
    for (long long degrees = 0; degrees < 360; ++degrees)
        ASSERT_EQ(EncodeScaledWord(degrees, DirectionScale), ExactHalfDown(degrees * 182044, 1000))
            << degrees;
}

struct DirectionCase {
    std::uint16_t Word;
    long long Screen, Editor;
};

TEST(Direction, ScreenAndEditorViews) {
    const std::vector<DirectionCase> cases = {
        {16384, 90, 90}, {32768, 180, 180}, {49152, 270, 270}, {65535, 360, 360}, {0, 0, 0},
        {4096, 22, 23},  {1000, 5, 5},      {910, 5, 5},       {65354, 359, 359},
    };
    for (const DirectionCase& c : cases) {
        EXPECT_EQ(DirectionOnScreen(c.Word), c.Screen) << c.Word;
        EXPECT_EQ(ScaledWordInEditor(c.Word, DirectionScale), c.Editor) << c.Word;
    }
}

TEST(Direction, EditorShowsOneMoreForExactly27Words) {
    std::vector<int> differing;
    for (int word = 0; word <= 65535; ++word) {
        const auto w = static_cast<std::uint16_t>(word);
        const long long screen = DirectionOnScreen(w), editor = ScaledWordInEditor(w, DirectionScale);
        if (screen != editor) {
            EXPECT_EQ(editor, screen + 1) << word;
            differing.push_back(word);
        }
    }
    EXPECT_EQ(differing.size(), 27u);
    for (int word : {4096, 20480, 36864, 53248})
        EXPECT_NE(std::find(differing.begin(), differing.end(), word), differing.end()) << word;
}

TEST(Direction, NorthWindRoundTrips) {
    const auto word = EncodeScaledWord(360, DirectionScale);
    ASSERT_TRUE(word);
    EXPECT_EQ(DirectionOnScreen(*word), 360);
    EXPECT_EQ(ScaledWordInEditor(*word, DirectionScale), 360);
}

TEST(Texts, RightAligned) {
    EXPECT_EQ(RightAligned(7, 5), "    7");
    EXPECT_EQ(RightAligned(-1, 3), " -1");
    EXPECT_EQ(RightAligned(-10, 5), "  -10");
    EXPECT_EQ(RightAligned(100000, 5), "100000");
    EXPECT_EQ(RightAligned(15, 0), "15");
    EXPECT_EQ(RightAligned(std::string("27R"), 5), "  27R");
    EXPECT_EQ(RightAligned(std::string("A\0B", 3), 5), std::string("  A\0B", 5));
}

namespace {
struct DensityCase {
    std::uint8_t Density;
    const char* Text;
};
} // namespace

TEST(Texts, Density) {
    const std::vector<DensityCase> cases = {
        {0, "   Clear"}, {10, "Overcast"}, {7, "    7/10"},
        {1, "    1/10"}, {15, "   15/10"}, {255, "  255/10"},
    };
    for (const DensityCase& c : cases)
        EXPECT_EQ(DensityText(c.Density), c.Text) << int{c.Density};
}

namespace {
struct TwoNumbersCase {
    std::uint8_t First;
    char Separator;
    std::uint8_t Second;
    const char* Text;
};
} // namespace

TEST(Texts, TimeAndDate) {
    const std::vector<TwoNumbersCase> cases = {
        {9, ':', 5, "09:05"},    {9, '/', 5, "09/05"},    {14, ':', 30, "14:30"}, {0, ':', 0, "00:00"},
        {200, '/', 7, "200/07"}, {123, ':', 5, "123:05"}, {10, '/', 99, "10/99"}, {5, '/', 123, "05/123"},
    };
    for (const TwoNumbersCase& c : cases)
        EXPECT_EQ(TwoNumbersText(c.First, c.Separator, c.Second), c.Text);
}

struct WholeCase {
    const char* Text;
    std::optional<long long> Value;
};

TEST(Parsing, WholeNumbers) {
    const std::vector<WholeCase> cases = {
        {"12", 12},
        {"   12", 12},
        {"+5", 5},
        {"-7", -7},
        {" -7", -7},
        {"007", 7},
        {"0", 0},
        {"-0", 0},
        {"2147483647", 2147483647LL},
        {"-2147483648", -2147483648LL},
        {"000000000002147483647", 2147483647LL},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"12 ", std::nullopt},
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {"1.0", std::nullopt},
        {"1e2", std::nullopt},
        {"\t5", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const WholeCase& c : cases)
        EXPECT_EQ(ParseWholeNumber(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(Parsing, AWholeNumberReadsAsItsOwnDigitsRead) {
    for (const long long value : {0LL, 7LL, -7LL, 2147483647LL, 2147483648LL, -2147483648LL, -2147483649LL,
                                  9999999999LL, -999999999LL, 1LL << 62})
        EXPECT_EQ(WholeNumberAsTyped(value), ParseWholeNumber(std::to_string(value))) << value;
}

struct DecimalCase {
    const char* Text;
    std::optional<long double> Value;
};

TEST(Parsing, DecimalNumbersAreTheCorrectlyRoundedValue) {
    // Texts of 1 to 22 digits with the point anywhere, against the library's correctly rounded conversion.
    std::mt19937_64 random(20261226);
    for (int i = 0; i < 20000; ++i) {
        const std::size_t digits = 1 + random() % 22;
        std::string number;
        for (std::size_t d = 0; d < digits; ++d)
            number.push_back(static_cast<char>('0' + random() % 10));
        number.insert(random() % (digits + 1), ".");
        const std::string text = (i % 3 == 0 ? "-" : "") + number;
        long double expected = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(error, std::errc()) << text;
        const auto value = ParseDecimalNumber(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(*value, expected) << text;
        EXPECT_EQ(std::signbit(*value), std::signbit(expected)) << text;
    }
}

TEST(Parsing, DecimalNumbers) {
    const std::vector<DecimalCase> cases = {
        {"30", 30.0L},          {"30.", 30.0L},          {".5", 0.5L},
        {"-.5", -0.5L},         {"29.92", 29.92L},       {"  29.92", 29.92L},
        {"+2.5", 2.5L},         {"-1.25", -1.25L},       {"1E2", 100.0L},
        {"1e+2", 100.0L},       {"25e-1", 2.5L},         {"2.e1", 20.0L},
        {".5E1", 5.0L},         {"00030.000", 30.0L},    {"", std::nullopt},
        {"  ", std::nullopt},   {".", std::nullopt},     {"-", std::nullopt},
        {"+.", std::nullopt},   {"e5", std::nullopt},    {".e5", std::nullopt},
        {"1e", std::nullopt},   {"1e+", std::nullopt},   {"1.2.3", std::nullopt},
        {"1,5", std::nullopt},  {"30 ", std::nullopt},   {"30x", std::nullopt},
        {"- 30", std::nullopt}, {"++30", std::nullopt},  {"inf", std::nullopt},
        {"nan", std::nullopt},  {"0x1p3", std::nullopt}, {"1e99999", std::nullopt},
    };
    for (const DecimalCase& c : cases)
        EXPECT_EQ(ParseDecimalNumber(c.Text), c.Value) << '"' << c.Text << '"';
}
