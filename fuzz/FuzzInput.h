// What the fuzz targets share: the input written to a file, since the code
// under test reads files by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to `name` in a folder of this process's own (made on
// first use, removed at exit) and gives the file's path.
std::string writeFuzzInput(const uint8_t *data, size_t size, const std::string &name);

// A path in that folder, for files the target writes itself.
std::string fuzzFilePath(const std::string &name);

// Ends the process with the message: a failed check is a crash to the fuzzer.
[[noreturn]] void fuzzCheckFailed(const std::string &message);
