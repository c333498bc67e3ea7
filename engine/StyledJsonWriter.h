// Turns a JSON document into the styled text of our batch-list files: members
// in byte order of their keys, three spaces per level, " : " between key and
// value, "[]" for empty arrays, reals as "%#.16g" with trailing zeros cut back
// to one, strings in raw UTF-8 with only the quotation mark, the backslash and
// control bytes escaped, and one "\n" at the end. The text never depends on the
// process locale. Non-finite reals, which JSON cannot hold, are written as null
// and the largest ones, whose sixteen digits would round beyond the largest
// double, as the largest that does not, so that every written document parses
// again.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

class StyledJsonWriter {
public:
    std::string write(const Json::Value &root);

    // The text of one real as it appears in the document.
    static std::string formatReal(double value);
    // The quoted, escaped form of one string.
    static std::string quote(const std::string &text);

private:
    void writeValue(const Json::Value &value);
    void writeObject(const Json::Value &value);
    void writeArray(const Json::Value &value);
    bool isMultiLineArray(const Json::Value &value);
    void pushValue(const std::string &text);
    void writeIndent();
    void writeWithIndent(const std::string &text);

    std::string document;
    std::string indentString;
    std::vector<std::string> childValues;  // scalars of an array that may fit on one line
    bool addChildValues = false;
};
