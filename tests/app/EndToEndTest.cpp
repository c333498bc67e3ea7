// The whole application through its main window: a folder of movies (one of
// them bad) added from the toolbar, the batch saved, cleared and loaded again
// from the menus, a session watched to its end, a second session stopped
// midway, and the movie files read back. Only the panels and the alert are
// answered by the test; everything else is the program's own.
#include "MainFrameFixture.h"

#include "PreviewGate.h"
#include "app/EventHandler.h"
#include "support/TolvReader.h"
#include "support/VorbisDecode.h"
#include "util/FileSystemPath.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// What a session showed, noted as each of its events is handled: the real
// handler runs, then the watch reads the window it changed. Nothing depends
// on when the test happens to look.
class SessionWatch {
public:
    explicit SessionWatch(AppController &controller) : controller(controller), handler(controller.eventHandler.get())
    {
        handler->Bind(EVT_SESSION_PROGRESS, &SessionWatch::onSessionProgress, this);
        handler->Bind(EVT_TRACK_PROGRESS, &SessionWatch::onTrackProgress, this);
        handler->Bind(EVT_SESSION_STATUS, &SessionWatch::onSessionStatus, this);
        handler->Bind(EVT_PREVIEW_READY, &SessionWatch::onPreviewReady, this);
    }
    ~SessionWatch()
    {
        handler->Unbind(EVT_SESSION_PROGRESS, &SessionWatch::onSessionProgress, this);
        handler->Unbind(EVT_TRACK_PROGRESS, &SessionWatch::onTrackProgress, this);
        handler->Unbind(EVT_SESSION_STATUS, &SessionWatch::onSessionStatus, this);
        handler->Unbind(EVT_PREVIEW_READY, &SessionWatch::onPreviewReady, this);
    }

    int sessionProgress = 0;  // the highest each gauge showed
    int trackProgress = 0;
    bool originalShown = false;  // a preview held a picture when it was repainted
    bool compressedShown = false;
    bool statusShown = false;

private:
    void onSessionProgress(wxCommandEvent &event)
    {
        handler->onSessionProgress(event);
        sessionProgress = std::max(sessionProgress, controller.sessionGauge->GetValue());
    }
    void onTrackProgress(wxCommandEvent &event)
    {
        handler->onTrackProgress(event);
        trackProgress = std::max(trackProgress, controller.trackGauge->GetValue());
    }
    void onSessionStatus(wxCommandEvent &event)
    {
        handler->onSessionStatus(event);
        statusShown = statusShown || controller.sessionStatusText->GetLabel().StartsWith("Encoding movie");
    }
    void onPreviewReady(wxCommandEvent &event)
    {
        handler->onPreviewReady(event);
        originalShown = originalShown || PreviewAccess::hasPicture(*controller.originalView);
        compressedShown = compressedShown || PreviewAccess::hasPicture(*controller.compressedView);
    }

    AppController &controller;
    EventHandler *handler;
};

class EndToEndTest : public MainFrameFixture {
protected:
    static std::vector<uint8_t> readFile(const wxString &path)
    {
        wxFFile file(path, "rb");
        std::vector<uint8_t> bytes(static_cast<size_t>(file.IsOpened() ? file.Length() : 0));
        if (!bytes.empty())
            file.Read(bytes.data(), bytes.size());
        return bytes;
    }

    // The colour of the log's text at the start of the first line that holds `text`.
    wxColour logColourOf(const wxString &text)
    {
        wxTextCtrl *log = controller().logView->text;
        const long position = static_cast<long>(log->GetValue().Find(text));
        wxTextAttr style;
        if (position == wxNOT_FOUND || !log->GetStyle(position, style))
            return wxNullColour;
        return style.GetTextColour();
    }

    // A movie file of the first session read back completely.
    void expectCompleteMovie(const std::string &path)
    {
        TolvReader reader;
        ASSERT_TRUE(reader.load(path)) << path << ": " << reader.error();
        EXPECT_TRUE(reader.hasEndRecord()) << path;
        std::vector<I420Picture> pictures;
        ASSERT_TRUE(reader.decodeVideo(pictures)) << path << ": " << reader.error();
        EXPECT_EQ(pictures.size(), 25u) << path;
        ASSERT_EQ(reader.audioTracks().size(), 1u) << path;
        VorbisAudio audio;
        std::string error;
        ASSERT_TRUE(decodeVorbis(reader.audioTracks()[0].data, audio, error)) << path << ": " << error;
        EXPECT_EQ(audio.channels, 2);
        EXPECT_EQ(audio.sampleRate, 48000);
        EXPECT_NEAR(static_cast<double>(audio.frames()), 48000.0, 1024.0) << path;
    }
};

TEST_F(EndToEndTest, BuildSaveLoadRunAndStopABatch)
{
    AppController &c = controller();
    const wxString clipA = movie("a.mov");
    const wxString clipB = movie("b.mov");
    ASSERT_TRUE(testmedia::writeGarbageFile(dir.file("bad.mov"), 4096));
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir.file("sub"))));
    const wxString folder = wxString::FromUTF8(dir.path());
    const wxString batchFile = wxString::FromUTF8(dir.file("batch.tbl"));

    // Add Dir from the toolbar: two rows, one warning line and one alert.
    panelAnswers.push_back({appkit::kFileHandlingPanelOKButton, {folder}});
    click(ToolbarButtonAddFolder);
    pumpEvents();
    ASSERT_EQ(c.batchView->GetItemCount(), 2);
    EXPECT_EQ(alertsShown.size(), 1u);
    const wxString warning =
        "'" + wxString::FromUTF8(dir.file("bad.mov")) + "' doesn't seem to be an importable movie.\n";
    EXPECT_EQ(logText(), warning);
    EXPECT_EQ(logColourOf("bad.mov"), wxColour(128, 64, 0));
    EXPECT_EQ(c.notebook->GetSelection(), 0);

    // Save As, Clear Batch, Open: the same rows come back, and saving them
    // again writes the same bytes.
    panelAnswers.push_back({appkit::kFileHandlingPanelOKButton, {batchFile}});
    choose(frame::ID_SAVE_BATCH_AS);
    pumpEvents();
    const std::vector<uint8_t> saved = readFile(batchFile);
    ASSERT_FALSE(saved.empty());
    choose(frame::ID_CLEAR_BATCH);
    EXPECT_EQ(c.batchView->GetItemCount(), 0);
    panelAnswers.push_back({appkit::kFileHandlingPanelOKButton, {batchFile}});
    choose(frame::ID_OPEN_BATCH);
    pumpEvents();
    ASSERT_EQ(c.batchView->GetItemCount(), 2);
    std::vector<BatchJob *> jobs;
    c.collectJobs(jobs);
    ASSERT_EQ(jobs.size(), 2u);
    std::vector<wxString> loadedPaths{jobs[0]->info->path, jobs[1]->info->path};
    std::sort(loadedPaths.begin(), loadedPaths.end());
    EXPECT_EQ(loadedPaths, (std::vector<wxString>{clipA, clipB}));
    ASSERT_TRUE(wxRemoveFile(batchFile));
    choose(frame::ID_SAVE_BATCH);
    EXPECT_EQ(readFile(batchFile), saved);

    // A session from the toolbar, watched to its end; its summary box may
    // come up while the session is watched.
    wxString summary;
    AnsweringModalHook summaryBox(wxID_OK);
    summaryBox.onEnter = [&summary](wxDialog *dialog) {
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
            summary = box->GetMessage();
    };
    {
        SessionWatch watch(c);
        click(ToolbarButtonStartSession);
        ASSERT_TRUE(c.isSessionRunning());
        ASSERT_TRUE(pumpUntil([&] { return !c.isSessionRunning(); }, "the session to end"));
        pumpEvents();
        EXPECT_GT(watch.sessionProgress, 50);
        EXPECT_GT(watch.trackProgress, 0);
        EXPECT_TRUE(watch.originalShown);
        EXPECT_TRUE(watch.compressedShown);
        EXPECT_TRUE(watch.statusShown);
    }
    EXPECT_EQ(summaryBox.shown, 1);
    EXPECT_EQ(summary, "Encode session complete. Successfully encoded 2 movies.");
    for (const wxString &clip : {clipA, clipB}) {
        EXPECT_TRUE(logText().Contains("Encoding '" + clip + "'...\n"));
        EXPECT_TRUE(logText().Contains("Successfully encoded '" + clip + "'.\n"));
    }
    EXPECT_EQ(logColourOf("Successfully encoded"), wxColour(0, 128, 0));
    expectCompleteMovie(dir.file("a.tvc"));
    expectCompleteMovie(dir.file("b.tvc"));
    const wxString firstOutput = jobs[0]->options->path;
    const wxString secondOutput = jobs[1]->options->path;
    const std::vector<uint8_t> secondMovie = readFile(secondOutput);

    // A second session stopped midway from the menu: no summary, the first
    // movie ends early, the second is not started again.
    {
        PreviewGate gate(PreviewAccess::pictureLock(*c.compressedView));
        choose(frame::ID_START_ENCODE);
        ASSERT_TRUE(c.isSessionRunning());
        gate.openOnStopRequest();
        choose(frame::ID_STOP_ENCODE);
        EXPECT_FALSE(c.isSessionRunning());
    }
    pumpEvents();
    EXPECT_EQ(summaryBox.shown, 1);
    EXPECT_TRUE(logText().Contains("User canceled operation.\n"));
    EXPECT_TRUE(logText().EndsWith("Failed to encode '" + jobs[0]->info->path + "'.\n"));
    EXPECT_EQ(logColourOf("User canceled"), wxColour(128, 64, 0));
    EXPECT_EQ(c.notebook->GetSelection(), 1);
    TolvReader stopped;
    ASSERT_TRUE(stopped.load(firstOutput.ToStdString())) << stopped.error();
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(stopped.decodeVideo(pictures)) << stopped.error();
    EXPECT_LT(pictures.size(), 25u);
    EXPECT_EQ(readFile(secondOutput), secondMovie);

    // Closing without a session asks nothing.
    choose(frame::ID_EXIT);
    pumpEvents();
    EXPECT_EQ(summaryBox.shown, 1);
    EXPECT_FALSE(mainWindowAlive);
}

// Names that are not UTF-8, as old archives hold them (Latin-1, bytes that
// no text starts with), are the file system's own: Add Dir takes such movies,
// a saved batch list is valid UTF-8 and brings their names back byte for
// byte, and the session encodes each into the file that its name's bytes
// give.
TEST_F(EndToEndTest, MoviesWhoseNamesAreNotUtf8)
{
    AppController &c = controller();
    const std::vector<std::string> names = {"lat\xE9in1", "\xFF\xFE"};
    for (const std::string &name : names)
        movie(name + ".mov");
    const std::string batchFile = dir.file("lat\xE9in1.tbl");

    panelAnswers.push_back({appkit::kFileHandlingPanelOKButton, {fromFileSystem(dir.path())}});
    click(ToolbarButtonAddFolder);
    pumpEvents();
    ASSERT_EQ(c.batchView->GetItemCount(), 2) << logText();
    EXPECT_TRUE(alertsShown.empty());

    panelAnswers.push_back({appkit::kFileHandlingPanelOKButton, {fromFileSystem(batchFile)}});
    choose(frame::ID_SAVE_BATCH_AS);
    pumpEvents();
    const std::vector<uint8_t> saved = readFile(fromFileSystem(batchFile));
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(wxConvUTF8.ToWChar(nullptr, 0, reinterpret_cast<const char *>(saved.data()), saved.size()),
              wxCONV_FAILED);
    choose(frame::ID_CLEAR_BATCH);
    panelAnswers.push_back({appkit::kFileHandlingPanelOKButton, {fromFileSystem(batchFile)}});
    choose(frame::ID_OPEN_BATCH);
    pumpEvents();
    std::vector<BatchJob *> jobs;
    c.collectJobs(jobs);
    std::vector<std::string> movies;
    for (const BatchJob *job : jobs)
        movies.push_back(toFileSystem(job->info->path));
    std::sort(movies.begin(), movies.end());
    EXPECT_EQ(movies, (std::vector<std::string>{dir.file(names[0] + ".mov"), dir.file(names[1] + ".mov")}));

    AnsweringModalHook summaryBox(wxID_OK);
    click(ToolbarButtonStartSession);
    ASSERT_TRUE(pumpUntil([&] { return !c.isSessionRunning(); }, "the session to end"));
    pumpEvents();
    EXPECT_EQ(summaryBox.shown, 1) << logText();
    for (const std::string &name : names)
        expectCompleteMovie(dir.file(name + ".tvc"));
}

}  // namespace
