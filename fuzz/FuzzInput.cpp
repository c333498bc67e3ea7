/*
 * Gives the fuzz run one private temporary folder, made through mkdtemp on the first call to
 * folder() and removed at exit, and writes each input into it by name so the code under test can
 * open it by path. Writing the same name again truncates the earlier file. A failed check prints
 * its message to stderr and aborts, which the fuzzer counts as a crash.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::string makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tolv-fuzz-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        fuzzCheckFailed("cannot make a folder for the inputs from " + pattern);
    return buffer.data();
}

// Never destroyed: the exit handler that removes the folder still needs it.
const std::string *folderPath = nullptr;

void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(*folderPath, ignored);
}

const std::string &folder()
{
    if (folderPath == nullptr) {
        folderPath = new std::string(makeFolder());
        // The handler is registered only once, and only after folderPath is set, so removeFolder
        // never dereferences a null pointer.
        std::atexit(removeFolder);
    }
    return *folderPath;
}

}  // namespace

std::string fuzzFilePath(const std::string &name)
{
    return folder() + "/" + name;
}

std::string writeFuzzInput(const uint8_t *data, size_t size, const std::string &name)
{
    const std::string path = fuzzFilePath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    out.close();
    // The stream is checked after close(), so a failure while flushing the last bytes is caught as
    // well.
    if (!out)
        fuzzCheckFailed("cannot write the input to " + path);
    return path;
}

void fuzzCheckFailed(const std::string &message)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}
