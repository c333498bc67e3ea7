#include "util/ErrorLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ErrorLine kPlainLine{-16007, "Couldn't scale (%d).\n"};
constexpr ErrorLine kDescribedLine{-11000, "%s (%d).\n"};

TEST(ErrorLine, TheLineNamesItsCodeAfterItsTexts)
{
    EXPECT_EQ(errorLineText<kPlainLine>(), "Couldn't scale (-16007).\n");
    // A text is UTF-8, and no format.
    EXPECT_EQ(errorLineText<kDescribedLine>("100% caf\xc3\xa9 %d"), "100% caf\xc3\xa9 %d (-11000).\n");
}

TEST(ErrorLine, ALongTextComesWhole)
{
    const std::string text(5000, 'x');
    EXPECT_EQ(errorLineText<kDescribedLine>(text.c_str()), text + " (-11000).\n");
}

}  // namespace
