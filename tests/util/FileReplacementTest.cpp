// Replacing a file without destroying the old one where a new file would
// change what the file is or room runs out: a file with other names, a folder
// that takes no new file, an owner that can't be given, a full file system, a
// file-size limit. What each caller does with the outcome (the batch list's
// result codes, its remembered path) is in that caller's tests.
#include "util/FileReplacement.h"

#include "SmallFileSystem.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `lines` lines of text, each naming its number and the kind of text.
std::string textOf(const std::string &kind, size_t lines)
{
    std::string text;
    for (size_t line = 0; line < lines; ++line)
        text += kind + " text, line " + std::to_string(line) + "\n";
    return text;
}

std::string nameOf(FileReplacement result)
{
    switch (result) {
    case FileReplacement::Done: return "done";
    case FileReplacement::CannotOpen: return "cannot open";
    case FileReplacement::CannotWrite: return "cannot write";
    }
    return "unknown";
}

// How a replacement ended, in words that a case can expect.
std::string outcome(FileReplacement result, const std::string &text, const std::string &oldText,
                    const std::string &newText)
{
    const std::string held = text == oldText   ? "the old text"
                             : text == newText ? "the new text"
                                               : std::to_string(text.size()) + " bytes of neither";
    return nameOf(result) + ", " + held;
}

struct stat statusOf(const std::string &path)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

size_t entriesIn(const std::string &folder)
{
    size_t entries = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder))
        ++entries;
    return entries;
}

constexpr uid_t kOrdinaryUser = 65534;  // "nobody"
constexpr gid_t kOrdinaryGroup = 65534;

// Runs `replace` in a child process with no more rights than an ordinary
// user, so that permissions count even when the tests run as root (the child
// then becomes "nobody", a member of `groups`). Gives the outcome's name.
std::string asOrdinaryUser(const std::function<FileReplacement()> &replace, const std::vector<gid_t> &groups = {})
{
    const ChildRun run = inChildProcess([&] {
        if (geteuid() == 0 &&
            (setgroups(groups.size(), groups.data()) != 0 || setgid(kOrdinaryGroup) != 0 || setuid(kOrdinaryUser) != 0))
            return std::string("could not become an ordinary user");
        return nameOf(replace());
    });
    EXPECT_TRUE(run.ended) << run.failure;
    return run.report;
}

class FileReplacementTest : public testing::Test {
protected:
    TempDir dir;
};

// ---- Without room for the new text the old one stays whole

// A file with other names is written over itself. Whatever room the file-size
// limit leaves, both names stay one file that holds the old text whole (and
// the replacement fails) or the new one whole, never a cut-off one; the old
// text shorter and longer than the new.
TEST_F(FileReplacementTest, FileWithOtherNamesHoldsTheOldOrTheNewTextWhateverTheRoom)
{
    const std::string newText = textOf("new", 150);
    const std::string target = dir.file("batch.tbl");
    const std::string otherName = dir.file("other.tbl");
    for (const std::string &oldText : {textOf("old", 50), textOf("old", 300)}) {
        const rlim_t limits[] = {0,
                                 100,
                                 static_cast<rlim_t>(oldText.size()),
                                 static_cast<rlim_t>(newText.size()) - 1,
                                 static_cast<rlim_t>(newText.size()),
                                 static_cast<rlim_t>(newText.size()) * 4};
        for (const rlim_t limit : limits) {
            SCOPED_TRACE("old text of " + std::to_string(oldText.size()) + " bytes, limit " + std::to_string(limit));
            std::filesystem::remove(otherName);
            writeFile(target, oldText);
            ASSERT_EQ(link(target.c_str(), otherName.c_str()), 0);
            const ino_t inode = statusOf(target).st_ino;
            FileReplacement result;
            {
                FileSizeLimit room(limit);
                result = replaceFile(target, newText);
            }
            const bool fits = limit >= newText.size();
            EXPECT_EQ(outcome(result, readFile(target), oldText, newText),
                      fits ? "done, the new text" : "cannot write, the old text");
            EXPECT_EQ(readFile(otherName), readFile(target));
            EXPECT_EQ(statusOf(target).st_ino, inode);
            EXPECT_EQ(statusOf(target).st_nlink, 2u);
        }
    }
}

// A real file system that is full: without an inode for a new file the file
// is written over itself, which needs room for the whole new text first.
TEST_F(FileReplacementTest, FullFileSystemFailsWithTheOldTextWhole)
{
    const std::string oldText = textOf("old", 50);
    const std::string newText = textOf("new", 2000);
    const struct {
        const char *name;
        bool inodesLeft;
        bool roomLeft;
        const char *expected;
    } cases[] = {
        {"no inode, no room", false, false, "cannot write, the old text"},
        {"no inode, room", false, true, "done, the new text"},
        {"inodes, no room", true, false, "cannot write, the old text"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.file(std::string("fs-") + (c.inodesLeft ? "i" : "") + (c.roomLeft ? "r" : ""));
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        const SmallFileSystemRun run = inSmallFileSystem(folder, "size=256k,nr_inodes=32", [&] {
            const std::string target = folder + "/batch.tbl";
            writeFile(target, oldText);
            if (readFile(target) != oldText)
                return std::string("the old file could not be made");
            if (!c.roomLeft) {
                std::ofstream filler(folder + "/filler", std::ios::binary);
                const std::string block(4096, 'f');
                while (filler.write(block.data(), block.size()))
                    filler.flush();
            }
            if (!c.inodesLeft) {
                for (int i = 0; std::ofstream(folder + "/empty-" + std::to_string(i)).good(); ++i) {}
            }
            const FileReplacement result = replaceFile(target, newText);
            size_t others = 0;
            for (const auto &entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name != "batch.tbl" && name != "filler" && name.rfind("empty-", 0) != 0)
                    ++others;
            }
            return outcome(result, readFile(target), oldText, newText) + ", " + std::to_string(others) + " other files";
        });
        if (!run.mounted)
            GTEST_SKIP() << "no small file system can be mounted here: " << run.report;
        EXPECT_EQ(run.report, std::string(c.expected) + ", 0 other files");
    }
}

// ---- Where a new file would change what the file is, it is written in place

TEST_F(FileReplacementTest, FileWithOtherNamesIsWrittenInPlaceAndKeepsThem)
{
    const std::string target = dir.file("batch.tbl");
    const std::string otherName = dir.file("other.tbl");
    writeFile(target, "old");
    ASSERT_EQ(link(target.c_str(), otherName.c_str()), 0);
    const ino_t inode = statusOf(target).st_ino;

    ASSERT_EQ(replaceFile(target, "new"), FileReplacement::Done);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(readFile(otherName), readFile(target));
    EXPECT_EQ(statusOf(target).st_ino, inode);
    EXPECT_EQ(statusOf(target).st_nlink, 2u);
}

// A writable file in a folder where no new file can be made.
TEST_F(FileReplacementTest, FileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    const std::string folder = dir.file("locked");
    const std::string target = folder + "/batch.tbl";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    writeFile(target, std::string(500, 'x'));
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string newText = textOf("new", 20);

    const std::string result = asOrdinaryUser([&] { return replaceFile(target, newText); });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(result, "done");
    EXPECT_EQ(readFile(target), newText);
    EXPECT_EQ(statusOf(target).st_mode & 07777, 0666u);
    EXPECT_EQ(entriesIn(folder), 1u);
}

// Root replaces another user's file through a new one, which gets the old
// file's owner, group and permissions.
TEST_F(FileReplacementTest, NewFileGetsTheOwnerGroupAndPermissionsOfTheOld)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const std::string target = dir.file("theirs.tbl");
    writeFile(target, "old");
    ASSERT_EQ(chown(target.c_str(), 12345, 23456), 0);
    ASSERT_EQ(chmod(target.c_str(), 02640), 0);

    ASSERT_EQ(replaceFile(target, "new"), FileReplacement::Done);
    EXPECT_EQ(readFile(target), "new");
    const struct stat status = statusOf(target);
    EXPECT_EQ(status.st_uid, 12345u);
    EXPECT_EQ(status.st_gid, 23456u);
    EXPECT_EQ(status.st_mode & 07777, 02640u);
}

// An ordinary user may write a file of someone else's through the group, but
// can't give a new file that owner: the file itself is written.
TEST_F(FileReplacementTest, FileWhoseOwnerCannotBeGivenIsWrittenInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user's that this one may write";
    constexpr gid_t kSharedGroup = 23456;
    const std::string target = dir.file("shared.tbl");
    writeFile(target, "old");
    ASSERT_EQ(chown(target.c_str(), 0, kSharedGroup), 0);
    ASSERT_EQ(chmod(target.c_str(), 0664), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const ino_t inode = statusOf(target).st_ino;

    EXPECT_EQ(asOrdinaryUser([&] { return replaceFile(target, "new"); }, {kSharedGroup}), "done");
    EXPECT_EQ(readFile(target), "new");
    const struct stat status = statusOf(target);
    EXPECT_EQ(status.st_ino, inode);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_gid, kSharedGroup);
    EXPECT_EQ(status.st_mode & 07777, 0664u);
}

}  // namespace
