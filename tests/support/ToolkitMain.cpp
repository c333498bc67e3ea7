// The main of the test programs whose tests need the toolkit: they run inside
// a real toolkit application (on a virtual X server of the program's own, see
// tests/own-display.sh); the toolkit is started once for the whole program,
// the tests run on its main thread, and pending events are delivered with
// pumpEvents().
#include "support/CaseDeadline.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(TestApp);

namespace {

// A toolkit assertion would otherwise open a dialog and wait for a click.
void failOnToolkitAssert(const wxString &file, int line, const wxString &func, const wxString &cond,
                         const wxString &msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

// Each test program gets a home of its own, so that the preferences and the
// toolbar arrangement of tests running side by side never meet, and the
// user's own files are never touched.
std::filesystem::path makePrivateHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tolv-app-tests-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    setenv("HOME", pattern.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
    return pattern;
}

}  // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the cases needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    installCaseDeadline();
    const std::filesystem::path home = makePrivateHome();
    setenv("NO_AT_BRIDGE", "1", 1);
    // GTK's own settings, such as those a file chooser on the screen keeps,
    // stay in memory: there is no session bus to store them through.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // Started through the counted entry, so that a suite that pairs its own
    // wxInitialize() and wxUninitialize() leaves the toolkit running.
    if (!wxInitialize(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "the toolkit could not be started (is there an X display?)\n");
        return 1;
    }
    wxSetAssertHandler(failOnToolkitAssert);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxUninitialize();
    std::error_code ignored;
    if (!home.empty())
        std::filesystem::remove_all(home, ignored);
    return result;
}
