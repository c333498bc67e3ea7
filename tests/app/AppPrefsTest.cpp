#include "app/AppPrefs.h"

#include "AppPrefsRuns.h"
#include "support/AssertRecorder.h"
#include "support/CapturingLog.h"
#include "support/HomeFolder.h"
#include "support/TempDir.h"
#include "support/Waiting.h"
#include "support/WxStringPrinter.h"
#include "util/FileSystemPath.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace {

std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// What is at a path, in words a case can expect: a file with its text, a
// folder with its entries, a FIFO, a link with where it points and what is
// there.
std::string describe(const std::string &path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return "nothing";
    if (S_ISLNK(status.st_mode)) {
        const std::string to = std::filesystem::read_symlink(path).string();
        const std::string there =
            stat(path.c_str(), &status) == 0 ? describe(std::filesystem::canonical(path)) : "nothing";
        return "link to " + std::filesystem::path(to).filename().string() + ", there " + there;
    }
    if (S_ISREG(status.st_mode)) {
        const std::string text = readBytes(path);
        return text.size() <= 100 ? "file \"" + text + "\"" : "file of " + std::to_string(text.size()) + " bytes";
    }
    if (S_ISDIR(status.st_mode)) {
        std::string entries;
        for (const auto &entry : std::filesystem::directory_iterator(path))
            entries += " " + entry.path().filename().string();
        return "folder [" + entries + " ]";
    }
    if (S_ISFIFO(status.st_mode))
        return "FIFO";
    if (S_ISCHR(status.st_mode))
        return "device";
    return "something else";
}

std::set<std::string> entriesOf(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Lets go of an open of the FIFO that waits for the other end, once the case
// has run for the wait deadline, so that such an open fails the case instead
// of hanging it: a reader's open gets a writer, and a writer's open gets a
// reader that reads away whatever is written, so no write waits either.
class FifoRelease {
public:
    explicit FifoRelease(const std::string &fifo)
        : watcher([this, fifo] {
              if (done.wait("the preferences to be read and written"))
                  return;
              struct stat status {};
              if (stat(fifo.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode))
                  return;
              int reader = -1;
              const testing::AssertionResult ended = waitUntil(
                  [&] {
                      if (reader < 0) {
                          const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                          if (writer >= 0) {
                              close(writer);
                              released = true;
                          }
                          reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                      }
                      if (reader >= 0 && readAway(reader))
                          released = true;
                      return done.opened();
                  },
                  "the preferences to be let go");
              (void)ended;
              if (reader >= 0)
                  close(reader);
          })
    {}
    ~FifoRelease() { finish(); }
    // True when the case had to be let go.
    bool finish()
    {
        done.open();
        if (watcher.joinable())
            watcher.join();
        return released;
    }

private:
    // Reads what has been written; true when a writer has the FIFO open.
    static bool readAway(int reader)
    {
        char chunk[4096];
        bool writer = false;
        for (;;) {
            const ssize_t count = read(reader, chunk, sizeof chunk);
            if (count > 0 || (count < 0 && errno == EINTR)) {
                writer = writer || count > 0;
                continue;
            }
            return writer || (count < 0 && errno == EAGAIN);
        }
    }

    Latch done;
    bool released = false;
    std::thread watcher;
};

// Points the user's configuration at a fresh home folder for one test, which
// plays a run of its own: the process's preferences are neither loaded nor
// saved when it starts, and the next case that uses them loads them anew.
class AppPrefsTest : public testing::Test {
protected:
    void SetUp() override
    {
        hadHome = wxGetEnv("HOME", &savedHome);
        wxSetEnv("HOME", home.path());
        startAnotherAppPrefsRun();
    }
    void TearDown() override
    {
        if (hadHome)
            wxSetEnv("HOME", savedHome);
        else
            wxUnsetEnv("HOME");
        startAnotherAppPrefsRun();
    }

    wxString configFile() const { return wxString::FromUTF8(home.file(".TolvEncoder")); }
    wxString configText() const
    {
        wxString text;
        wxFFile file(configFile(), "r");
        if (file.IsOpened())
            file.ReadAll(&text);
        return text;
    }
    void writeConfig(const char *text) const
    {
        wxFFile file(configFile(), "w");
        ASSERT_TRUE(file.IsOpened());
        file.Write(text);
    }

    TempDir home;
    TempDir elsewhere;  // where links from the home folder point
    bool hadHome = false;
    wxString savedHome;
};

TEST_F(AppPrefsTest, FirstRunGivesTheDefaultsAndWritesNothing)
{
    AppPrefs prefs;
    prefs.clearLog = true;
    prefs.showRequire = false;
    prefs.load();
    EXPECT_FALSE(prefs.clearLog);
    EXPECT_TRUE(prefs.showRequire);
    EXPECT_FALSE(wxFileName::Exists(configFile()));
}

TEST_F(AppPrefsTest, SaveWritesBothKeysAsNumbers)
{
    AppPrefs prefs;
    prefs.load();
    prefs.save();
    EXPECT_EQ(configText(), "clearLog=0\nshowRequire=1\n");
}

TEST_F(AppPrefsTest, SavedValuesLoadAgain)
{
    AppPrefs prefs;
    prefs.clearLog = true;
    prefs.showRequire = false;
    prefs.save();

    AppPrefs again;
    again.load();
    EXPECT_TRUE(again.clearLog);
    EXPECT_FALSE(again.showRequire);
}

// A home folder whose name is not ASCII: the preferences are read from and
// written to the file that the name's bytes give.
TEST_F(AppPrefsTest, HomeFolderWhoseNameIsNotAsciiHoldsTheFile)
{
    const std::string folder = home.file("h\xC3\xA5me");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    writeBytes(folder + "/.TolvEncoder", "clearLog=1\nshowRequire=0\n");
    const HomeFolder named(folder);
    ASSERT_EQ(toFileSystem(wxGetHomeDir()), folder) << "the user's real home folder must stay untouched";

    AppPrefs prefs;
    prefs.load();
    EXPECT_TRUE(prefs.clearLog);
    EXPECT_FALSE(prefs.showRequire);
    prefs.showRequire = true;
    prefs.save();
    EXPECT_EQ(readBytes(folder + "/.TolvEncoder"), "clearLog=1\nshowRequire=1\n");
    EXPECT_EQ(entriesOf(folder), std::set<std::string>{".TolvEncoder"});
}

TEST_F(AppPrefsTest, MissingOrUnreadableKeysGiveTheDefaults)
{
    writeConfig("clearLog=1\n");
    AppPrefs prefs;
    prefs.load();
    EXPECT_TRUE(prefs.clearLog);
    EXPECT_TRUE(prefs.showRequire);

    writeConfig("clearLog=perhaps\nshowRequire=0\n");
    prefs.load();
    EXPECT_FALSE(prefs.clearLog);
    EXPECT_FALSE(prefs.showRequire);
}

// The user's settings in a file with one line that does not read (the
// Preferences dialog opened, the program closed): every key that reads is
// loaded, the user sees nothing (no message of the toolkit's log, which would
// be a box, and no failed assertion, which ends a debug build), and the exit
// writes the user's values back.
TEST_F(AppPrefsTest, KeysBesideALineThatDoesNotReadAreLoadedAndWrittenBack)
{
    const struct {
        const char *name;
        const char *text;
    } cases[] = {
        {"a line without \"=\"", "clearLog=1\nshowRequire=0\ngarbage\n"},
        {"a key without a name", "=1\nclearLog=1\nshowRequire=0\n"},
        {"a group left open", "clearLog=1\n[group\nshowRequire=0\n"},
        {"a group given twice", "clearLog=1\nshowRequire=0\n[a]\n[a]\n"},
        {"bytes of no text", "clearLog=1\n\xff\xfe\x01\nshowRequire=0\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(home.file(".TolvEncoder"), c.text);
        CapturingLog toolkitLog;
        wxLog *previousLog = wxLog::SetActiveTarget(&toolkitLog);
        const bool wasLogging = wxLog::EnableLogging(true);
        AssertRecorder asserts;

        startAnotherAppPrefsRun();
        const AppPrefs loaded = getAppPrefs();
        saveAppPrefsAtExit();
        wxLog::FlushActive();
        wxLog::EnableLogging(wasLogging);
        wxLog::SetActiveTarget(previousLog);

        EXPECT_TRUE(loaded.clearLog);
        EXPECT_FALSE(loaded.showRequire);
        EXPECT_TRUE(toolkitLog.messages.empty()) << toolkitLog.messages.front();
        EXPECT_TRUE(AssertRecorder::failures().empty()) << AssertRecorder::failures().front();
        EXPECT_EQ(configText(), "clearLog=1\nshowRequire=0\n");
    }
}

// A path that is not a regular file, and a file too large to be the
// program's own or without a key that reads, give the defaults; reading and
// writing show nothing and leave no stray file. A regular file the toolkit
// complains of is written anew with the two keys alone; anything else but a
// link to a regular file is left alone, and a link is written through.
TEST_F(AppPrefsTest, BadFilesAndLinesAreReadSilentlyAndLeftAsTheyShouldBe)
{
    std::mt19937 generator(19);
    std::string randomBytes(20000, '\0');
    for (char &byte : randomBytes)
        byte = static_cast<char>(generator());
    const std::string saved = "file \"clearLog=1\nshowRequire=1\n\"";
    const std::string savedChange = "file \"clearLog=0\nshowRequire=1\n\"";

    const std::string path = home.file(".TolvEncoder");
    const struct {
        const char *name;
        std::function<void()> make;
        bool clearLog;  // as loaded (the default is false)
        bool showRequire;
        std::string after;  // what is at the path after the save
    } cases[] = {
        {"a key without a name", [&] { writeBytes(path, "=1\n"); }, false, true, saved},
        {"random bytes", [&] { writeBytes(path, randomBytes); }, false, true, saved},
        {"a good key beside a bad line", [&] { writeBytes(path, "clearLog=1\nclearLog\n"); }, true, true, savedChange},
        {"a group given twice", [&] { writeBytes(path, "clearLog=1\n[a]\n[a]\n"); }, true, true, savedChange},
        {"good keys in a file too large to be its own",
         [&] { writeBytes(path, "clearLog=1\nshowRequire=0\n#" + std::string(1 << 20, '-') + "\n"); }, false, true,
         saved},
        {"a folder", [&] { std::filesystem::create_directory(path); }, false, true, "folder [ ]"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, false, true, "FIFO"},
        {"a link to a good file",
         [&] {
             writeBytes(elsewhere.file("prefs"), "showRequire=0\nclearLog=1\n");
             std::filesystem::create_symlink(elsewhere.file("prefs"), path);
         },
         true, false, "link to prefs, there file \"showRequire=0\nclearLog=0\n\""},
        {"a link to a folder",
         [&] {
             std::filesystem::create_directory(elsewhere.file("folder"));
             std::filesystem::create_symlink(elsewhere.file("folder"), path);
         },
         false, true, "link to folder, there folder [ ]"},
        {"a link to /dev/null", [&] { std::filesystem::create_symlink("/dev/null", path); }, false, true,
         "link to null, there device"},
        {"a link that leads nowhere", [&] { std::filesystem::create_symlink(elsewhere.file("gone"), path); }, false,
         true, "link to gone, there nothing"},
        {"a link to itself", [&] { std::filesystem::create_symlink(path, path); }, false, true,
         "link to .TolvEncoder, there nothing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        for (const auto &entry : std::filesystem::directory_iterator(elsewhere.path()))
            std::filesystem::remove_all(entry.path());
        c.make();
        const std::set<std::string> homeBefore = entriesOf(home.path());
        const std::set<std::string> elsewhereBefore = entriesOf(elsewhere.path());

        CapturingLog toolkitLog;
        wxLog *previousLog = wxLog::SetActiveTarget(&toolkitLog);
        const bool wasLogging = wxLog::EnableLogging(true);
        AssertRecorder asserts;
        FifoRelease release(path);
        AppPrefs prefs;
        prefs.clearLog = !c.clearLog;
        prefs.showRequire = !c.showRequire;
        prefs.load();
        const AppPrefs loaded = prefs;
        prefs.clearLog = !loaded.clearLog;  // a click in the Preferences dialog
        prefs.save();
        const bool blocked = release.finish();
        wxLog::FlushActive();
        wxLog::EnableLogging(wasLogging);
        wxLog::SetActiveTarget(previousLog);

        EXPECT_FALSE(blocked) << "reading or writing waited on the FIFO";
        EXPECT_EQ(loaded.clearLog, c.clearLog);
        EXPECT_EQ(loaded.showRequire, c.showRequire);
        EXPECT_TRUE(toolkitLog.messages.empty()) << toolkitLog.messages.front();
        EXPECT_TRUE(AssertRecorder::failures().empty()) << AssertRecorder::failures().front();
        EXPECT_EQ(describe(path), c.after);
        EXPECT_EQ(entriesOf(home.path()), homeBefore) << "no stray file in the home folder";
        EXPECT_EQ(entriesOf(elsewhere.path()), elsewhereBefore) << "no stray file beside a link's target";
    }
}

TEST_F(AppPrefsTest, RunThatNeverLoadedSavesNothing)
{
    saveAppPrefsAtExit();
    EXPECT_FALSE(wxFileName::Exists(configFile()));
}

TEST_F(AppPrefsTest, RunLoadsOnFirstUseAndSavesOnce)
{
    writeConfig("clearLog=1\nshowRequire=1\n");
    EXPECT_TRUE(getAppPrefs().clearLog);

    getAppPrefs().clearLog = false;        // a click in the Preferences dialog
    EXPECT_FALSE(getAppPrefs().clearLog);  // not loaded a second time

    saveAppPrefsAtExit();
    EXPECT_EQ(configText(), "clearLog=0\nshowRequire=1\n");

    writeConfig("clearLog=1\n");
    saveAppPrefsAtExit();
    EXPECT_EQ(configText(), "clearLog=1\n");
}

// The application's exit writes what the run loaded and changed, once.
TEST_F(AppPrefsTest, ExitSaveWritesTheProcessPreferencesOnce)
{
    AppPrefs &prefs = getAppPrefs();
    prefs.clearLog = true;
    prefs.showRequire = false;

    saveAppPrefsAtExit();
    EXPECT_EQ(configText(), "clearLog=1\nshowRequire=0\n");

    prefs.clearLog = false;
    saveAppPrefsAtExit();
    EXPECT_EQ(configText(), "clearLog=1\nshowRequire=0\n");
}

}  // namespace
