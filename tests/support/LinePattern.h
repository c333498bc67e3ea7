// Log lines whose middle varies (a library's own words for a failure) are
// expected as patterns: the line as it stands, with "*" where any text of one
// or more characters within the line may stand.
//
//   EXPECT_TRUE(matchesLinePattern(line, "The movie file could not be read: * (-11006).\n"));
#pragma once

#include <string_view>

bool matchesLinePattern(std::string_view line, std::string_view pattern);
