// A path as the toolkit holds it, turned into the bytes the file system
// takes: names read from a folder come back byte for byte, whatever their
// encoding, and a path with a NUL inside turns into nothing.
#include "util/FileSystemPath.h"

#include "support/TempDir.h"
#include "support/WindowProgramFileNames.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

// The file names in `folder` as the toolkit lists them.
std::set<wxString> listedNames(const std::string &folder)
{
    std::set<wxString> names;
    wxDir dir(WindowProgramFileNames::name(folder));
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name))
        names.insert(name);
    return names;
}

class FileSystemPath : public testing::Test {
protected:
    WindowProgramFileNames fileNames;
    TempDir dir;
};

TEST_F(FileSystemPath, NamesReadFromAFolderComeBackByteForByte)
{
    // Latin-1, bytes that no encoding's text starts with, UTF-8, and the
    // UTF-8 of the private-use characters that stand for such bytes.
    const std::set<std::string> names = {"lat\xE9in1.mp4", "\xFF\xFE.mp4", "\xC3\xA5se.mov", "pua\xF4\x80\x83\xA9.mov",
                                         "plain.mov"};
    for (const std::string &name : names) {
        const int fd = ::open(dir.file(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << name;
        ::close(fd);
    }
    std::set<std::string> back;
    for (const wxString &name : listedNames(dir.path()))
        back.insert(toFileSystem(name));
    EXPECT_EQ(back, names);
}

TEST_F(FileSystemPath, PathsWithANulHaveNoBytes)
{
    const struct {
        const char *name;
        wxString path;
    } cases[] = {
        // the file system would end the name at the NUL, and another file be meant
        {"NUL inside", wxString::FromUTF8("/m/a.mp4\0junk", 13)},
        {"NUL at the end", wxString("/m/a.mp4") + wxUniChar(0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toFileSystem(c.path), "");
    }
    EXPECT_EQ(toFileSystem(wxString()), "");
    EXPECT_EQ(toFileSystem("/m/a.mp4"), "/m/a.mp4");
    EXPECT_EQ(toFileSystem(wxString::FromUTF8("/m/\xC3\xA5se.mp4")), "/m/\xC3\xA5se.mp4");
    EXPECT_EQ(toFileSystem(WindowProgramFileNames::name("/m/lat\xE9in1.mp4")), "/m/lat\xE9in1.mp4");
}

}  // namespace
