/*
 * Creates a uniquely named directory under the system temporary path, named after the running
 * GoogleTest case when there is one, and removes it with its whole contents on destruction.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

std::string safeName(std::string text)
{
    for (char &c : text) {
        // Any byte other than an ASCII letter or digit becomes '_', so "Suite-Name/1" gives
        // "Suite_Name_1", and the result is cut to 80 characters.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain)
            c = '_';
    }
    return text.substr(0, 80);
}

}  // namespace

TempDir::TempDir()
{
    std::string name = "tolv";
    if (const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info())
        name += "-" + safeName(std::string(test->test_suite_name()) + "-" + test->name());
    const std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable buffer that ends in
    // a NUL.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary directory from " + pattern);
    dirPath = buffer.data();
}

TempDir::~TempDir()
{
    // The error code is given so that remove_all reports failure through it and doesn't throw from
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dirPath, ignored);
}
