// A log line as a test expects it: the whole line, or, where its middle is a
// library's own words for a failure, a regular expression of it
// (testing::MatchesRegex) with "[^\r\n]+" for those words.
#pragma once

#include <gmock/gmock.h>

#include <string>

using LineMatcher = testing::Matcher<const std::string &>;
