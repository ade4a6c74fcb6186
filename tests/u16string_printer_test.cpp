/*
 * Checks how GoogleTest shows UTF-16 strings, first by printing single values and then by
 * provoking failed comparisons and searching their messages.
 */
#include "u16string_printer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

namespace quorvane {
namespace {

struct PrintCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  std::u16string value;
  std::string printed;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class U16StringPrinter : public ::testing::TestWithParam<PrintCase> {};

TEST_P(U16StringPrinter, WritesUtf8WithEscapes) {
  // Goes through GoogleTest's own PrintToString, so it also proves that the specialised printer is
  // the one chosen.
  EXPECT_EQ(::testing::PrintToString(GetParam().value), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Values, U16StringPrinter,
    ::testing::Values(PrintCase{"Empty", u"", "u\"\""}, PrintCase{"Japanese", u"一人一票｡", "u\"一人一票｡\""},
                      PrintCase{"AboveUFFFF", u"\U0001F3AE\U00020BB7", "u\"\U0001F3AE\U00020BB7\""},
                      PrintCase{"LineBreaksAndTabs", u"a\r\nb\tc", "u\"a\\r\\nb\\tc\""},
                      PrintCase{"QuoteAndBackslash", u"\"\\", "u\"\\\"\\\\\""},
                      PrintCase{"ControlsAndSeparators", u"\u0001\u007F\u0085\u2028\u2029",
                                "u\"\\u0001\\u007F\\u0085\\u2028\\u2029\""},
                      PrintCase{"NoBreakSpaceAsItIs", u"a\u00A0b", "u\"a\u00A0b\""},
                      PrintCase{"UnpairedSurrogates", std::u16string{u'x', char16_t(0xD800), u'y', char16_t(0xDC00)},
                                "u\"x\\uD800y\\uDC00\""}),
    [](const auto& info) { return std::string(info.param.name); });

// What a failing comparison says: both values in UTF-8, also inside a vector
// and against a literal.
TEST(U16StringFailures, ShowTheValuesAsText) {
  const std::u16string actual = u"期限は団長";
  // Passes only if the inner comparison fails exactly once and its message contains the given
  // text.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(actual, std::u16string(u"一人一票")), "u\"期限は団長\"");
  // Here the text searched for is the literal's side, which is an array and not a std::u16string.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(actual, u"一人一票"), "u\"一人一票\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(std::vector<std::u16string>{u"赤組"}, std::vector<std::u16string>{u"白組"}),
                          "{ u\"赤組\" }");
}

}  // namespace
}  // namespace quorvane
