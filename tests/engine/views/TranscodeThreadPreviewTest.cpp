// An encode session on its worker thread with both previews on and real
// preview views, while the GUI thread paints and clears them, flips the
// preview switches and finally stops the session: the hand-over of the
// pictures between the two threads (run this under ThreadSanitizer too).
#include "engine/TranscodeThread.h"

#include "app/FrameView.h"
#include "engine/NewJobDefaults.h"
#include "import/MovieProbe.h"
#include "support/RecordingEventHandler.h"
#include "support/TempDir.h"
#include "support/TestMedia.h"
#include "support/TestSessionWindow.h"
#include "support/TolvReader.h"

#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Adds two test hooks to FrameView: hasPicture reads the shared image under imageLock, and compose
// runs the same buffer composition a paint would.
class PaintedView : public FrameView {
public:
    using FrameView::FrameView;

    bool hasPicture()
    {
        // The lock is held because the worker thread hands pictures to the view while this
        // GUI-thread check reads them.
        std::lock_guard<std::mutex> lock(imageLock);
        return image.IsOk();
    }
    // What a paint does, without waiting for the window system to ask.
    void compose() { composeBuffer(); }
};

class TranscodeThreadPreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Silences FFmpeg's logging so the encoder's own messages stay out of the test output.
        av_log_set_level(AV_LOG_QUIET);
        frame = new wxFrame(nullptr, wxID_ANY, "previews", wxDefaultPosition, wxSize(820, 260));
        original = new PaintedView(frame, 10008, wxPoint(0, 0), wxSize(400, 225), wxBORDER_SUNKEN, "original");
        compressed = new PaintedView(frame, 10027, wxPoint(410, 0), wxSize(400, 225), wxBORDER_SUNKEN, "compressed");
        frame->Show();
        // Hands both views to the session window, so the worker paints into them.
        window.setPanes(original, compressed);
    }
    void TearDown() override
    {
        // The panes are detached before the frame is destroyed, so the window holds no pointers to
        // destroyed views; pumpEvents then lets the deferred Destroy run.
        window.setPanes(nullptr, nullptr);
        frame->Destroy();
        pumpEvents();
    }

    // Writes a short test movie with video and stereo audio, probes it into a new job with default
    // options and queues it on the session; the test fixture owns the job, while the session keeps
    // only a raw pointer.
    BatchJob *addMovie(const std::string &name)
    {
        testmedia::MovieRecipe recipe;
        recipe.video = testmedia::VideoRecipe{"png", 64, 48, 25, 1, 20, 0};
        recipe.audio.push_back(testmedia::AudioRecipe{"pcm_s16le", 2, 48000, 0.8, 0.5, {}});
        const std::string path = dir.file(name);
        EXPECT_TRUE(testmedia::writeMovie(path, recipe));
        auto job = std::make_unique<BatchJob>();
        EXPECT_EQ(probeMovie(wxString::FromUTF8(path), job->info), 0);
        setNewJobDefaults(*job);
        session.jobs.push_back(job.get());
        jobs.push_back(std::move(job));
        return jobs.back().get();
    }

    wxFrame *frame = nullptr;
    PaintedView *original = nullptr;
    PaintedView *compressed = nullptr;
    TempDir dir;
    std::shared_ptr<ObservingEventHandler> events = std::make_shared<ObservingEventHandler>();
    TestSessionWindow window{events};  // the worker posts to `events` and paints the two views
    EncodeSession session;
    std::vector<std::unique_ptr<BatchJob>> jobs;
};

TEST_F(TranscodeThreadPreviewTest, ViewsArePaintedAndClearedWhileTheWorkerHandsThemPictures)
{
    BatchJob *first = addMovie("first.mov");
    BatchJob *second = addMovie("second.mov");
    addMovie("third.mov");
    // Stop at a known point: the second movie's tenth encoded frame.
    int moviesStarted = 0;
    int previewsOfSecond = 0;
    // Counts "Encoding '" info lines to know which movie is running; previews are counted only
    // once the second movie has started, so the stop lands on its tenth preview and the third
    // movie never begins.
    events->onPosted = [&](const PostedEvent &event) {
        if (event.type == EVT_LOG_INFO && event.text.rfind("Encoding '", 0) == 0)
            ++moviesStarted;
        if (moviesStarted == 2 && event.type == EVT_PREVIEW_READY && ++previewsOfSecond == 10)
            session.stop = true;
    };

    auto *thread = new TranscodeThread(&window, &session);
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    int rounds = 0;
    bool paintedAPicture = false;
    // Each polling round reads, composes and repaints both views; every 7th round clears the
    // original view and every 11th flips the compressed preview switch, so both happen while the
    // worker is still handing over pictures.
    EXPECT_TRUE(waitUntil([&] { return !thread->IsRunning(); }, "the worker to return",
                          [&] {
                              for (PaintedView *view : {original, compressed}) {
                                  paintedAPicture = paintedAPicture || view->hasPicture();
                                  view->compose();
                                  view->Refresh();
                                  view->Update();
                              }
                              if (++rounds % 7 == 0)
                                  original->clear();
                              if (rounds % 11 == 0)
                                  window.showCompressedFrame = !window.showCompressedFrame.load();
                              wxYield();
                          }));
    // Setting stop here and then waiting ensures the thread has finished before it is deleted,
    // even if waitUntil gave up early.
    session.stop = true;  // in case the wait gave up
    thread->Wait();
    delete thread;

    EXPECT_TRUE(paintedAPicture);
    const std::vector<std::string> infos = events->texts(EVT_LOG_INFO);
    // Three infos are expected: "Encoding" for the first movie, its success line, then "Encoding"
    // for the second.
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[1], "Successfully encoded '" + std::string(first->info->path.utf8_str()) + "'.\n");
    EXPECT_EQ(events->texts(EVT_LOG_WARNING), std::vector<std::string>{"User canceled operation.\n"});
    EXPECT_EQ(events->texts(EVT_LOG_ERROR),
              std::vector<std::string>{"Failed to encode '" + std::string(second->info->path.utf8_str()) + "'.\n"});
    // A stopped session must not report completion.
    EXPECT_EQ(events->count(EVT_SESSION_COMPLETE), 0u);
    TolvReader reader;
    // The first movie finished before the stop, so its output must decode to all 20 pictures.
    ASSERT_TRUE(reader.load(std::string(first->options->path.utf8_str()))) << reader.error();
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    EXPECT_EQ(pictures.size(), 20u);
}

}  // namespace
