// Lets GoogleTest print a wxString as text rather than as a list of
// characters.
#pragma once

#include <wx/string.h>

#include <ostream>

inline void PrintTo(const wxString &text, std::ostream *out)
{
    *out << '"' << text.utf8_string() << '"';
}
