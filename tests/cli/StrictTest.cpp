// The number texts --strict accepts as whole numbers: the input grammar exactly, white space around
// it, and nothing the designer would read as something else than what is written.
#include "cli/Strict.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Strict, WholeNumberTexts) {
    struct Case {
        std::string_view text;
        bool whole;
    };
    const Case cases[] = {
        {"4", true},      {"-6", true},         {"96000", true}, {".5", true},
        {"5.", true},     {"+.5E1", true},      {"1e-3", true},  {"1E+300", true},
        {" 4 ", true},    {"\t200\r", true},    {"+INF", true},  {"-INF", true},
        {"+NAN", true},   {"-NAN", true},       {"1e400", true}, {"", false},
        {" ", false},     {"abc", false},       {"4,5", false},  {"1 000", false},
        {"12abc", false}, {"0x1A", false},      {"1e", false},   {"1e+", false},
        {".", false},     {"-", false},         {"- 5", false},  {"INF", false},
        {"+inf", false},  {"+INFINITY", false}, {"+IN", false},  {"1..2", false},
        {"1.2.3", false}, {"--5", false},       {"4\n5", false}, {std::string_view("4\0", 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(cli::IsNumberText(c.text), c.whole);
    }
}

TEST(Strict, QuotesAShortPrefix) {
    EXPECT_EQ(cli::Quoted("abc"), "'abc'");
    EXPECT_EQ(cli::Quoted("a\nb\x7f"), "'a?b?'");
    EXPECT_EQ(cli::Quoted(std::string(40, 'x')), "'" + std::string(40, 'x') + "'");
    EXPECT_EQ(cli::Quoted(std::string(130000, 'x')), "'" + std::string(40, 'x') + "'...");
}

}  // namespace
