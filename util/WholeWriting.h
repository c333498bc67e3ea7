// Writing a whole text to a descriptor: write() may take less than it was
// given, and a signal may interrupt it before anything went.
#pragma once

#include <string>

// Writes all of `text` from where `fd` stands; true when it all went.
bool writeWhole(int fd, const std::string &text);
