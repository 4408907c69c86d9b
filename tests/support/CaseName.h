#pragma once
// The names of a parameterised table's cases, as the test list and CTest show them: the case's number
// and the first words of how it prints (its PrintTo), in letters and digits only. Short, unique by the
// number, and telling which case it is; the whole case is still printed when one fails.
//
//   INSTANTIATE_TEST_SUITE_P(Suite, Table, ::testing::Values(...), CaseName());

#include <cstddef>
#include <gtest/gtest.h>
#include <string>

struct CaseName {
    static constexpr std::size_t MaxWords = 28; // characters of the words after the number

    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return Make(info.index, testing::PrintToString(info.param));
    }

    // Words are joined in mixed case, a minus sign spelt out; two numbers in a row keep an underscore
    // between them.
    static std::string Make(std::size_t index, const std::string& printed) {
        const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        std::string words;
        bool wordStart = true;
        for (std::size_t i = 0; i < printed.size() && words.size() < MaxWords; ++i) {
            const char c = printed[i];
            if (c == '-' && i + 1 < printed.size() && isDigit(printed[i + 1])) {
                words += "Minus";
                wordStart = false;
                continue;
            }
            if (!isDigit(c) && !isLetter(c)) {
                wordStart = true;
                continue;
            }
            if (wordStart && isDigit(c) && !words.empty() && isDigit(words.back())) words.push_back('_');
            words.push_back(wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
            wordStart = false;
        }
        return std::to_string(index) + (words.empty() ? "" : "_" + words);
    }
};
