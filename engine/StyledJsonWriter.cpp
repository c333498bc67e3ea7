#include "engine/StyledJsonWriter.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

const char *const kIndent = "   ";
// Arrays of scalars go on one line while it stays shorter than this.
const int kRightMargin = 74;

// The GUI may switch LC_NUMERIC to a language whose decimal separator is a
// comma; reals must be written with a point whatever the process uses.
locale_t numericCLocale()
{
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

std::string StyledJsonWriter::formatReal(double value)
{
    if (!std::isfinite(value))
        return "null";

    char buffer[40];
    const locale_t previous = uselocale(numericCLocale());
    std::snprintf(buffer, sizeof buffer, "%#.16g", value);
    // Sixteen digits of the very largest doubles round beyond the largest
    // one, which no reader takes back: such a value is written as the largest
    // sixteen-digit text that still is a double.
    const bool beyondDoubles = std::isinf(std::strtod(buffer, nullptr));
    uselocale(previous);
    if (beyondDoubles)
        return value < 0 ? "-1.797693134862315e+308" : "1.797693134862315e+308";

    // "%#g" keeps every trailing zero of the fraction; cut them back so that
    // one zero follows the last non-zero digit. A text with an exponent, or
    // one that does not end in zero, stays as printed.
    const size_t length = std::strlen(buffer);
    if (buffer[length - 1] != '0')
        return buffer;
    size_t lastNonZero = length - 1;
    while (lastNonZero > 0 && buffer[lastNonZero] == '0')
        --lastNonZero;
    for (size_t i = lastNonZero + 1; i-- > 0;) {
        const char c = buffer[i];
        if (c >= '0' && c <= '9')
            continue;
        if (c == '.')
            return std::string(buffer, lastNonZero + 2);
        break;
    }
    return buffer;
}

std::string StyledJsonWriter::quote(const std::string &text)
{
    std::string result = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': result += "\\\""; break;
        case '\\': result += "\\\\"; break;
        case '\b': result += "\\b"; break;
        case '\f': result += "\\f"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
                result += escaped;
            } else {
                result += c;
            }
        }
    }
    result += '"';
    return result;
}

std::string StyledJsonWriter::write(const Json::Value &root)
{
    document.clear();
    indentString.clear();
    addChildValues = false;
    writeValue(root);
    document += '\n';
    return document;
}

void StyledJsonWriter::writeValue(const Json::Value &value)
{
    switch (value.type()) {
    case Json::nullValue: pushValue("null"); break;
    case Json::intValue: pushValue(std::to_string(value.asLargestInt())); break;
    case Json::uintValue: pushValue(std::to_string(value.asLargestUInt())); break;
    case Json::realValue: pushValue(formatReal(value.asDouble())); break;
    case Json::stringValue: pushValue(quote(value.asString())); break;
    case Json::booleanValue: pushValue(value.asBool() ? "true" : "false"); break;
    case Json::arrayValue: writeArray(value); break;
    case Json::objectValue: writeObject(value); break;
    }
}

void StyledJsonWriter::writeObject(const Json::Value &value)
{
    // Json::Value keeps members sorted by a byte-wise comparison of the keys.
    const Json::Value::Members members = value.getMemberNames();
    if (members.empty()) {
        pushValue("{}");
        return;
    }
    writeWithIndent("{");
    indentString += kIndent;
    for (size_t i = 0; i < members.size(); ++i) {
        writeWithIndent(quote(members[i]));
        document += " : ";
        writeValue(value[members[i]]);
        if (i + 1 < members.size())
            document += ',';
    }
    indentString.resize(indentString.size() - std::strlen(kIndent));
    writeWithIndent("}");
}

void StyledJsonWriter::writeArray(const Json::Value &value)
{
    const Json::ArrayIndex size = value.size();
    if (size == 0) {
        pushValue("[]");
        return;
    }
    if (isMultiLineArray(value)) {
        writeWithIndent("[");
        indentString += kIndent;
        const bool hasChildValues = !childValues.empty();
        for (Json::ArrayIndex i = 0; i < size; ++i) {
            if (hasChildValues) {
                writeWithIndent(childValues[i]);
            } else {
                writeIndent();
                writeValue(value[i]);
            }
            if (i + 1 < size)
                document += ',';
        }
        indentString.resize(indentString.size() - std::strlen(kIndent));
        writeWithIndent("]");
    } else {
        document += "[ ";
        for (Json::ArrayIndex i = 0; i < size; ++i) {
            if (i > 0)
                document += ", ";
            document += childValues[i];
        }
        document += " ]";
    }
}

// An array goes over several lines when it holds a non-empty container or
// when its one-line form would reach the right margin. Scalars are rendered
// into childValues on the way, to measure them.
bool StyledJsonWriter::isMultiLineArray(const Json::Value &value)
{
    const int size = static_cast<int>(value.size());
    bool multiLine = size * 3 >= kRightMargin;
    childValues.clear();
    for (int i = 0; i < size && !multiLine; ++i) {
        const Json::Value &child = value[i];
        multiLine = (child.isArray() || child.isObject()) && child.size() > 0;
    }
    if (!multiLine) {
        childValues.reserve(size);
        addChildValues = true;
        int lineLength = 4 + (size - 1) * 2;  // "[ " and " ]", ", " between
        for (int i = 0; i < size; ++i) {
            writeValue(value[i]);
            lineLength += static_cast<int>(childValues[i].size());
        }
        addChildValues = false;
        multiLine = lineLength >= kRightMargin;
    }
    return multiLine;
}

void StyledJsonWriter::pushValue(const std::string &text)
{
    if (addChildValues)
        childValues.push_back(text);
    else
        document += text;
}

// A value that follows " : " or an indentation stays on that line.
void StyledJsonWriter::writeIndent()
{
    if (!document.empty()) {
        const char last = document.back();
        if (last == ' ')
            return;
        if (last != '\n')
            document += '\n';
    }
    document += indentString;
}

void StyledJsonWriter::writeWithIndent(const std::string &text)
{
    writeIndent();
    document += text;
}
