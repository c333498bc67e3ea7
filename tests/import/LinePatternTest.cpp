// The patterns the importers' error lines are checked with: a pattern that
// took a wrong line would let those checks pass whatever the importers post.
#include "support/LinePattern.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One case: a posted line, the pattern checked against it, and whether the pattern must take it.
// By the cases below, text outside a star must match exactly, final newline included, and each
// star needs at least one character with no line break or carriage return.
struct PatternCase {
    const char *line;
    const char *pattern;
    bool matches;
};

// Googletest finds this overload by argument-dependent lookup, so a failing case prints as its
// line and pattern rather than as raw bytes.
void PrintTo(const PatternCase &c, std::ostream *os)
{
    *os << '"' << c.line << "\" against \"" << c.pattern << '"';
}

// Each instantiated test gets one PatternCase through GetParam.
class LinePattern : public testing::TestWithParam<PatternCase> {};

TEST_P(LinePattern, MatchesOnlyTheWholeLine)
{
    // Comparing with the expected flag makes a pattern that takes a line it should refuse fail as
    // surely as one that refuses a line it should take.
    EXPECT_EQ(matchesLinePattern(GetParam().line, GetParam().pattern), GetParam().matches);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , LinePattern,
    testing::Values(PatternCase{"Couldn't open movie (-13001).\n", "Couldn't open movie (-13001).\n", true},
                    PatternCase{"Couldn't open movie (-13001).\n", "Couldn't open movie (-13002).\n", false},
                    PatternCase{"Couldn't open movie (-13001).\n", "Couldn't open movie (-13001).", false},
                    PatternCase{"Couldn't open movie (-13001).", "Couldn't open movie (-13001).\n", false},
                    PatternCase{"Couldn't open movie (-13001).\n", "Couldn't open movie (-13001).\n\n", false},
                    PatternCase{"Read: end of file (-11006).\n", "Read: * (-11006).\n", true},
                    PatternCase{"Read: a (b) c. (-11006).\n", "Read: * (-11006).\n", true},
                    PatternCase{"Read: end of file (-11007).\n", "Read: * (-11006).\n", false},
                    PatternCase{"Read:  (-11006).\n", "Read: * (-11006).\n", false},
                    PatternCase{"Read: end\nof file (-11006).\n", "Read: * (-11006).\n", false},
                    PatternCase{"Read: end\rof file (-11006).\n", "Read: * (-11006).\n", false},
                    PatternCase{"Read: (-11006).\n", "Read: * (-11006).\n", false},
                    PatternCase{"Open: a, read: b.\n", "Open: *, read: *.\n", true},
                    PatternCase{"Open: a, read: .\n", "Open: *, read: *.\n", false}));
// clang-format on

}  // namespace
