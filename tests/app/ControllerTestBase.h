// What every test that drives the application controller shares, whichever
// windows it hands the controller: FFmpeg kept quiet, the panels and the
// alert answered by recorders instead of dialogs, movie files made on demand
// in a folder of the test's own, and at the end the controller put back as
// it was.
#pragma once

#include "app/AppController.h"
#include "app/AppPrefs.h"
#include "app/LogView.h"
#include "engine/TranscodeThread.h"
#include "platform/appkit/PanelResponder.h"
#include "platform/appkit/SavePanel.h"

#include "support/TempDir.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

extern "C" {
#include <libavutil/log.h>
}

#include <string>
#include <vector>

class ControllerTestBase : public testing::Test {
protected:
    void SetUp() override
    {
        av_log_set_level(AV_LOG_QUIET);
        // No folder chosen in an earlier test's panel.
        appkit::SavePanel::forgetFolders();
        appkit::setPanelResponder([this](const appkit::PanelSettings &settings) {
            panelsAsked.push_back(settings);
            return answerPanel();
        });
        appkit::setAlertResponder([this](const appkit::AlertSettings &settings) {
            alertsShown.push_back(settings);
            return appkit::kAlertFirstButtonReturn;
        });
    }

    // Call once the session has ended and its events are handled.
    void TearDown() override
    {
        appkit::setPanelResponder(nullptr);
        appkit::setAlertResponder(nullptr);
        AppController &c = controller();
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
    }

    // What the recorder answers the panel that the user is asked now.
    virtual appkit::PanelAnswer answerPanel() = 0;

    static AppController &controller() { return getAppController(); }

    // Ends a running session and joins a worker that returned by itself; the
    // events it posted wait for the caller to handle them.
    static void stopAndJoinWorker()
    {
        AppController &c = controller();
        c.stopSession();
        if (c.transcodeThread) {
            c.transcodeThread->Wait();
            delete c.transcodeThread;
            c.transcodeThread = nullptr;
        }
    }

    // A short movie of 64 x 48 pictures in the test's folder, with a second
    // of stereo sound when asked. A silent one reaches its first picture at
    // once.
    wxString writeMovie(const std::string &name, int frames, bool withSound)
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
    std::vector<appkit::PanelSettings> panelsAsked;
    std::vector<appkit::AlertSettings> alertsShown;
};
