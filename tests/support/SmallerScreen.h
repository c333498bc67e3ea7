// The test display's screen made smaller for as long as this lives, as a
// smaller monitor would be: the X server is asked, through its RandR
// extension, for a mode of that size on its one output and for a screen of
// that size; the toolkit hears of the change as of a monitor's. The screen's
// own mode and size come back at the end. For the window tests (which run on
// an X server of their own, tests/own-display.sh), on the main thread; a
// program that uses it links tolv_test_screen.
#pragma once

#include <wx/gdicmn.h>

#include <memory>

class SmallerScreen {
public:
    SmallerScreen(int width, int height);
    ~SmallerScreen();
    SmallerScreen(const SmallerScreen &) = delete;
    SmallerScreen &operator=(const SmallerScreen &) = delete;

    // The screen has the size asked for, and the toolkit knows it.
    bool ok() const { return made; }

private:
    struct Server;  // the X server's own types stay out of the tests
    std::unique_ptr<Server> server;
    wxSize ownSize;
    bool made = false;
};
