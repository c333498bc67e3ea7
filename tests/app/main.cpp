// The window tests run inside a real toolkit application (under Xvfb in CI):
// the toolkit is started once for the whole program, the tests run on its
// main thread, and pending events are delivered with pumpEvents().
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "the toolkit could not be started (is there an X display?)\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
