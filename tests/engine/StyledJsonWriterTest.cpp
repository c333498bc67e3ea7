// The styled text of batch-list documents, independent of the process locale.
#include "engine/StyledJsonWriter.h"

#include "CommaLocale.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(StyledJsonWriterTest, RealsKeepOneTrailingZero)
{
    // The cases expect sixteen significant digits with a decimal point kept. A fixed form's
    // trailing zeros are cut to one, so 12.34500000000000 becomes 12.3450. 1e15 has no zeros after
    // its point and keeps none. Exponent forms keep all their digits.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0.5, "0.50"},
        {12.345, "12.3450"},
        {0.0, "0.0"},
        {5000.0, "5000.0"},
        {-0.5, "-0.50"},
        {static_cast<double>(0.4f), "0.4000000059604645"},
        {0.1, "0.10"},
        {1e20, "1.000000000000000e+20"},
        {1e-5, "1.000000000000000e-05"},
        {1e15, "1000000000000000."},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        // sixteen digits of these would round beyond the largest double
        {std::numeric_limits<double>::max(), "1.797693134862315e+308"},
        {-std::numeric_limits<double>::max(), "-1.797693134862315e+308"},
        {1.797693134862315e308, "1.797693134862315e+308"},
        {1e308, "1.000000000000000e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.940656458412465e-324"},
    };
    // Infinities and NaN are not valid JSON numbers, so they are written as null.
    for (const auto &c : cases)
        EXPECT_EQ(StyledJsonWriter::formatReal(c.value), c.text) << c.value;
}

TEST(StyledJsonWriterTest, StringsEscapeOnlyQuotesBackslashesAndControlBytes)
{
    const struct {
        std::string text;
        const char *quoted;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001F\x7f\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"\xC3\xA5se \xE2\x84\x96", "\"\xC3\xA5se \xE2\x84\x96\""},
    };
    // The NUL case is a string built with its length, so the byte reaches quote.
    for (const auto &c : cases)
        EXPECT_EQ(StyledJsonWriter::quote(c.text), c.quoted);
}

// The expected layout indents three spaces per level and puts " : " after each key. Empty
// containers are written as [] and {}. An array of scalars stays on one line inside "[ ]", and an
// array holding objects puts each element on lines of its own.
TEST(StyledJsonWriterTest, LayoutOfObjectsAndArrays)
{
    Json::Value root(Json::objectValue);
    root["b"] = Json::Value(Json::arrayValue);
    root["a"]["y"] = true;
    root["a"]["x"] = -3;
    Json::Value element(Json::objectValue);
    element["k"] = "v";
    root["c"].append(element);
    root["c"].append(element);
    root["d"] = Json::Value(Json::objectValue);
    // Only scalars, 1 and null, so "e" stays on one line.
    root["e"].append(1);
    root["e"].append(Json::Value());

    EXPECT_EQ(StyledJsonWriter().write(root), "{\n"
                                              "   \"a\" : {\n"
                                              "      \"x\" : -3,\n"
                                              "      \"y\" : true\n"
                                              "   },\n"
                                              "   \"b\" : [],\n"
                                              "   \"c\" : [\n"
                                              "      {\n"
                                              "         \"k\" : \"v\"\n"
                                              "      },\n"
                                              "      {\n"
                                              "         \"k\" : \"v\"\n"
                                              "      }\n"
                                              "   ],\n"
                                              "   \"d\" : {},\n"
                                              "   \"e\" : [ 1, null ]\n"
                                              "}\n");
}

// 'B' (0x42) sorts before 'a' (0x61), and a key sorts before longer keys it begins, so
// o_vt_rescale comes first.
TEST(StyledJsonWriterTest, KeysInByteOrder)
{
    Json::Value root(Json::objectValue);
    for (const char *key : {"o_vt_rescaleWidth", "o_vt_rescale", "o_vt_rescaleHeight", "o_vt_rescaleAlg", "B", "a"})
        root[key] = 0;
    EXPECT_EQ(StyledJsonWriter().write(root),
              "{\n   \"B\" : 0,\n   \"a\" : 0,\n   \"o_vt_rescale\" : 0,\n   \"o_vt_rescaleAlg\" : 0,\n"
              "   \"o_vt_rescaleHeight\" : 0,\n   \"o_vt_rescaleWidth\" : 0\n}\n");
}

// With the comma locale active, reals must still be written with a point.
TEST(StyledJsonWriterTest, RealsIgnoreACommaLocale)
{
    TempDir dir;
    CommaLocale comma(dir.path());
    if (!comma.active())
        GTEST_SKIP() << "no comma locale can be built here (localedef or the de_DE sources missing)";
    EXPECT_EQ(StyledJsonWriter::formatReal(12.345), "12.3450");
    EXPECT_EQ(StyledJsonWriter::formatReal(static_cast<double>(0.4f)), "0.4000000059604645");
}

}  // namespace
