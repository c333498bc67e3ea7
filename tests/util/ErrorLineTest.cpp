/*
 * Checks errorLineText, which puts a line's code in place of its %d and a given text in place of
 * %s, and the helpers that test a list of ErrorLine pointers for distinct codes, a given code or a
 * given line.
 */
#include "util/ErrorLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ErrorLine kPlainLine{-16007, "Couldn't scale (%d).\n"};
constexpr ErrorLine kDescribedLine{-11000, "%s (%d).\n"};

TEST(ErrorLine, TheLineNamesItsCodeAfterItsTexts)
{
    // -16007 takes the place of %d.
    EXPECT_EQ(errorLineText<kPlainLine>(), "Couldn't scale (-16007).\n");
    // A text is UTF-8, and no format.
    EXPECT_EQ(errorLineText<kDescribedLine>("100% caf\xc3\xa9 %d"), "100% caf\xc3\xa9 %d (-11000).\n");
}

TEST(ErrorLine, ALongTextComesWhole)
{
    const std::string text(5000, 'x');
    // A text of 5000 characters must come back with no character lost.
    EXPECT_EQ(errorLineText<kDescribedLine>(text.c_str()), text + " (-11000).\n");
}

// The checks each layer makes of its list of lines at compile time.
constexpr ErrorLine kOtherLine{-16008, "Couldn't encode video frame (%d).\n"};
constexpr ErrorLine kSameCodeLine{-16007, "Couldn't convert (%d).\n"};
// The same code and text as kPlainLine in a separate object, so listsLine must compare contents,
// not addresses.
constexpr ErrorLine kEqualLine{-16007, "Couldn't scale (%d).\n"};
// Only a prefix of kPlainLine's text, so the whole text has to match.
constexpr ErrorLine kPrefixLine{-16007, "Couldn't scale"};
constexpr const ErrorLine *kApart[] = {&kPlainLine, &kOtherLine, &kDescribedLine};
// kPlainLine and kSameCodeLine share -16007.
constexpr const ErrorLine *kSharing[] = {&kPlainLine, &kOtherLine, &kSameCodeLine};
constexpr const ErrorLine *kOne[] = {&kPlainLine};

TEST(ErrorLine, ALayersListTellsWhetherItsCodesAreApart)
{
    EXPECT_TRUE(haveDistinctCodes(kApart));
    // A list of one line has distinct codes.
    EXPECT_TRUE(haveDistinctCodes(kOne));
    EXPECT_FALSE(haveDistinctCodes(kSharing));
    EXPECT_TRUE(usesCode(kApart, -16008));
    EXPECT_FALSE(usesCode(kApart, -16009));
}

TEST(ErrorLine, ALineIsListedByItsCodeAndItsText)
{
    EXPECT_TRUE(listsLine(kApart, kDescribedLine));
    EXPECT_TRUE(listsLine(kOne, kEqualLine));
    // A listed line's code with another text.
    EXPECT_FALSE(listsLine(kApart, kSameCodeLine));
    EXPECT_FALSE(listsLine(kOne, kPrefixLine));
}

}  // namespace
