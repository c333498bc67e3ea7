// The real main window, built as start-up builds it, with the panels and the
// alert answered by recorders instead of dialogs and no toolbar arrangement
// left over from an earlier test. Tear-down ends any session, handles what
// the worker posted, closes the window if it is still there and puts the
// controller back as it was.
#pragma once

#include "app/AppController.h"
#include "app/AppPrefs.h"
#include "app/BatchView.h"
#include "app/CTDelegate.h"
#include "app/FrameView.h"
#include "app/LogView.h"
#include "app/frame.h"
#include "engine/TranscodeThread.h"
#include "platform/appkit/PanelResponder.h"
#include "platform/appkit/ToolbarConfiguration.h"
#include "platform/appkit/ToolbarControl.h"
#include "platform/appkit/WindowToolbar.h"

#include "support/ModalDialogRunner.h"
#include "support/TempDir.h"
#include "support/TestMedia.h"
#include "support/ToolbarArrangements.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

// The preview's picture and its lock, for tests that watch or hold them.
struct PreviewAccess : FrameView {
    static std::mutex &pictureLock(FrameView &view) { return view.*(&PreviewAccess::imageLock); }
    static bool hasPicture(FrameView &view)
    {
        std::lock_guard<std::mutex> guard(pictureLock(view));
        return (view.*(&PreviewAccess::image)).IsOk();
    }
};

class MainFrameFixture : public testing::Test {
protected:
    static constexpr long mainWindowStyle = wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX;

    void SetUp() override
    {
        av_log_set_level(AV_LOG_QUIET);
        // As start-up does before it builds the window.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_XPM))
            wxImage::AddHandler(new wxXPMHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        forgetToolbarArrangements();

        appkit::setPanelResponder([this](const appkit::PanelSettings &settings) {
            panelsAsked.push_back(settings);
            appkit::PanelAnswer answer;
            if (!panelAnswers.empty()) {
                answer = panelAnswers.front();
                panelAnswers.erase(panelAnswers.begin());
            }
            return answer;
        });
        appkit::setAlertResponder([this](const appkit::AlertSettings &settings) {
            alertsShown.push_back(settings);
            return appkit::kAlertFirstButtonReturn;
        });
        createMainWindow();
    }

    void TearDown() override
    {
        AppController &c = controller();
        finishSession();
        appkit::setPanelResponder(nullptr);
        appkit::setAlertResponder(nullptr);
        if (mainWindowAlive) {
            mainWindow->Destroy();
            pumpEvents();
        }
        c.batchView = nullptr;
        c.logView = nullptr;
        c.notebook = nullptr;
        c.originalView = nullptr;
        c.compressedView = nullptr;
        c.sessionStatusText = nullptr;
        c.sessionGauge = nullptr;
        c.trackStatusText = nullptr;
        c.trackGauge = nullptr;
        c.importerChoice = nullptr;
        c.session.jobs.clear();
        c.session.stop = false;
        c.session.importer = 0;
        c.batchList.path.clear();
        c.showOriginalFrame = true;
        c.showCompressedFrame = true;
        getAppPrefs().clearLog = false;
        forgetToolbarArrangements();
    }

    void createMainWindow()
    {
        mainWindow = new frame(nullptr, frame::ID_FRAME, "Tolv Encoder", wxDefaultPosition, wxSize(640, 480),
                               mainWindowStyle);
        mainWindowAlive = mainWindow;
        mainWindow->Show(true);
        pumpEvents();
    }

    static AppController &controller() { return getAppController(); }

    // Ends a running session, joins a finished worker and handles every event
    // it posted, the summary box included.
    void finishSession()
    {
        AppController &c = controller();
        c.stopSession();
        if (c.transcodeThread) {
            c.transcodeThread->Wait();
            delete c.transcodeThread;
            c.transcodeThread = nullptr;
        }
        AnsweringModalHook answer(wxID_OK);
        pumpEvents();
        summariesShown += answer.shown;
    }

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
    // folder. A silent one reaches its first picture at once.
    wxString movie(const std::string &name, bool withSound = true, int frames = 25)
    {
        testmedia::MovieRecipe recipe;
        recipe.video = testmedia::VideoRecipe{};
        recipe.video->frames = frames;
        if (withSound)
            recipe.audio.push_back(testmedia::AudioRecipe{});
        const std::string path = dir.file(name);
        EXPECT_TRUE(testmedia::writeMovie(path, recipe));
        return wxString::FromUTF8(path);
    }

    wxString logText() const { return controller().logView->text->GetValue(); }

    TempDir dir;
    frame *mainWindow = nullptr;
    wxWeakRef<wxWindow> mainWindowAlive;

    std::vector<appkit::PanelAnswer> panelAnswers;  // answered in order; then Cancel
    std::vector<appkit::PanelSettings> panelsAsked;
    std::vector<appkit::AlertSettings> alertsShown;
    int summariesShown = 0;
};
