#include "app/AppPrefs.h"
#include "app/AppPrefsStore.h"

#include "support/TempDir.h"
#include "support/WxStringPrinter.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

// Points the user's configuration at a fresh home folder for one test.
class AppPrefsTest : public testing::Test {
protected:
    void SetUp() override
    {
        hadHome = wxGetEnv("HOME", &savedHome);
        wxSetEnv("HOME", home.path());
    }
    void TearDown() override
    {
        if (hadHome)
            wxSetEnv("HOME", savedHome);
        else
            wxUnsetEnv("HOME");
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

TEST_F(AppPrefsTest, StoreNeverLoadedSavesNothing)
{
    AppPrefsStore store;
    EXPECT_FALSE(store.saveIfLoaded());
    EXPECT_FALSE(wxFileName::Exists(configFile()));
}

TEST_F(AppPrefsTest, StoreLoadsOnFirstUseAndSavesOnce)
{
    writeConfig("clearLog=1\nshowRequire=1\n");
    AppPrefsStore store;
    EXPECT_FALSE(store.isLoaded());
    EXPECT_TRUE(store.get().clearLog);
    EXPECT_TRUE(store.isLoaded());

    store.get().clearLog = false;        // a click in the Preferences dialog
    EXPECT_FALSE(store.get().clearLog);  // not loaded a second time

    EXPECT_TRUE(store.saveIfLoaded());
    EXPECT_EQ(configText(), "clearLog=0\nshowRequire=1\n");

    writeConfig("clearLog=1\n");
    EXPECT_FALSE(store.saveIfLoaded());
    EXPECT_EQ(configText(), "clearLog=1\n");
}

// The application's exit writes what the run loaded and changed, once.
TEST_F(AppPrefsTest, ExitSaveWritesTheProcessPreferencesOnce)
{
    AppPrefs &prefs = getAppPrefs();
    const AppPrefs before = prefs;
    prefs.clearLog = true;
    prefs.showRequire = false;

    allowAnotherAppPrefsExitSave();  // an earlier case in this process may have saved
    saveAppPrefsAtExit();
    EXPECT_EQ(configText(), "clearLog=1\nshowRequire=0\n");

    prefs.clearLog = false;
    saveAppPrefsAtExit();
    EXPECT_EQ(configText(), "clearLog=1\nshowRequire=0\n");
    prefs = before;
}

}  // namespace
