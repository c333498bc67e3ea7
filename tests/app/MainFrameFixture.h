// The real main window, built as start-up builds it, with the panels and the
// alert answered by recorders instead of dialogs and no toolbar arrangement
// left over from an earlier test. Tear-down ends any session, handles what
// the worker posted, closes the window if it is still there and puts the
// controller back as it was.
#pragma once

#include "app/BatchView.h"
#include "app/CTDelegate.h"
#include "app/FrameView.h"
#include "app/LogView.h"
#include "app/frame.h"
#include "platform/appkit/ToolbarConfiguration.h"
#include "platform/appkit/ToolbarControl.h"
#include "platform/appkit/WindowToolbar.h"

#include "ControllerTestBase.h"
#include "support/ModalDialogRunner.h"
#include "support/PreviewAccess.h"
#include "support/ToolbarArrangements.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

class MainFrameFixture : public ControllerTestBase {
protected:
    static constexpr long kMainWindowStyle = wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX;

    void SetUp() override
    {
        ControllerTestBase::SetUp();
        // As start-up does before it builds the window.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_XPM))
            wxImage::AddHandler(new wxXPMHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        forgetToolbarArrangements();
        // Registered before any hook of the test's own, so that the test's
        // hooks are asked first for as long as they live, whenever a box
        // comes up.
        unansweredDialogs = std::make_unique<AnsweringModalHook>(wxID_OK);
        createMainWindow();
    }

    void TearDown() override
    {
        finishSession();
        if (mainWindowAlive) {
            mainWindow->Destroy();
            pumpEvents();
        }
        unansweredDialogs.reset();
        ControllerTestBase::TearDown();
        forgetToolbarArrangements();
    }

    appkit::PanelAnswer answerPanel() override
    {
        appkit::PanelAnswer answer;
        if (!panelAnswers.empty()) {
            answer = panelAnswers.front();
            panelAnswers.erase(panelAnswers.begin());
        }
        return answer;
    }

    void createMainWindow()
    {
        mainWindow =
            new frame(nullptr, frame::ID_FRAME, "Tolv Encoder", wxDefaultPosition, wxSize(640, 480), kMainWindowStyle);
        mainWindowAlive = mainWindow;
        mainWindow->Show(true);
        pumpEvents();
    }

    // Ends a running session, joins a finished worker and handles every event
    // it posted, the summary box included (answered by a hook of the test's
    // own when it has one, else by unansweredDialogs).
    void finishSession()
    {
        stopAndJoinWorker();
        pumpEvents();
    }

    // The boxes that no hook of the test's own answered: the sessions' summaries.
    int summariesShown() const { return unansweredDialogs->shown; }

    // A menu command or a tool of the window's event table, as chosen by the user.
    void choose(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mainWindow);
        mainWindow->ProcessWindowEvent(event);
    }

    appkit::ToolbarControl *toolbar() { return appkit::toolbarControlOf(mainWindow); }

    // A click on the native toolbar's item.
    void click(const char *identifier)
    {
        appkit::ToolbarControl *control = toolbar();
        const int toolId = control->toolIdOf(identifier);
        ASSERT_NE(toolId, wxID_NONE) << identifier;
        wxCommandEvent event(wxEVT_TOOL, toolId);
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }

    // A short movie (64 x 48, 25 frames, 1 s of stereo sound) in the test's
    // folder.
    wxString movie(const std::string &name, bool withSound = true, int frames = 25)
    {
        return writeMovie(name, frames, withSound);
    }

    frame *mainWindow = nullptr;
    wxWeakRef<wxWindow> mainWindowAlive;

    std::vector<appkit::PanelAnswer> panelAnswers;  // answered in order; then Cancel

private:
    std::unique_ptr<AnsweringModalHook> unansweredDialogs;
};
