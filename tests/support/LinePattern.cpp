#include "support/LinePattern.h"

bool matchesLinePattern(std::string_view line, std::string_view pattern)
{
    if (pattern.empty())
        return line.empty();
    if (pattern.front() != '*')
        return !line.empty() && line.front() == pattern.front() &&
               matchesLinePattern(line.substr(1), pattern.substr(1));
    // The text a "*" stands for never runs past the end of the line.
    for (size_t taken = 1; taken <= line.size() && line[taken - 1] != '\n' && line[taken - 1] != '\r'; ++taken)
        if (matchesLinePattern(line.substr(taken), pattern.substr(1)))
            return true;
    return false;
}
