// The controller singleton as it stands before the main window fills it, and
// the default options a newly probed movie receives.
#include "app/AppController.h"

#include <gtest/gtest.h>

namespace {

// Only the event handler exists up front; every window pointer, the batch-list path, the transcode
// thread and the session start empty, while both frame previews start switched on.
TEST(AppControllerTest, FirstCallBuildsTheControllerEmpty)
{
    AppController &controller = getAppController();
    ASSERT_TRUE(controller.eventHandler);
    EXPECT_EQ(controller.batchView, nullptr);
    EXPECT_EQ(controller.originalView, nullptr);
    EXPECT_EQ(controller.compressedView, nullptr);
    EXPECT_EQ(controller.logView, nullptr);
    EXPECT_EQ(controller.notebook, nullptr);
    EXPECT_EQ(controller.sessionStatusText, nullptr);
    EXPECT_EQ(controller.sessionGauge, nullptr);
    EXPECT_EQ(controller.trackStatusText, nullptr);
    EXPECT_EQ(controller.trackGauge, nullptr);
    EXPECT_EQ(controller.importerChoice, nullptr);
    EXPECT_TRUE(controller.batchList.path.empty());
    EXPECT_EQ(controller.transcodeThread, nullptr);
    EXPECT_EQ(controller.session.importer, 0);
    EXPECT_TRUE(controller.session.jobs.empty());
    EXPECT_FALSE(controller.session.stop);
    EXPECT_TRUE(controller.showOriginalFrame);
    EXPECT_TRUE(controller.showCompressedFrame);
    EXPECT_EQ(controller.fileDelegate, nullptr);
}

TEST(AppControllerTest, EveryCallReturnsTheSameObjectAndHandler)
{
    AppController &first = getAppController();
    // The raw handler pointer is kept so that the second call can be checked to have neither
    // rebuilt the controller nor replaced its handler.
    EventHandler *handler = first.eventHandler.get();
    AppController &second = getAppController();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.eventHandler.get(), handler);
}

// A job as a probe would leave it: only the path and one 1280 by 720 video track are set, and that
// track's size is what the rescale fields below are expected to take.
BatchJob probedJob(const wxString &path)
{
    BatchJob job;
    job.info->path = path;
    job.info->videoTracks.push_back({1280, 720, 0, 0, "", ""});
    return job;
}

TEST(AppControllerTest, DefaultOptionsOfANewJob)
{
    BatchJob job = probedJob("/movies/clip.mov");
    getAppController().setDefaultOptions(&job);

    const encodeOptions &options = *job.options;
    // The folder and stem are kept, and the extension is replaced by ".tvc"; for example,
    // "clip.mov" becomes "clip.tvc".
    EXPECT_EQ(options.path, "/movies/clip.tvc");
    EXPECT_EQ(options.channels, 2);
    EXPECT_EQ(options.sampleRate, 48000);
    EXPECT_EQ(options.audioQuality, 0.5f);
    EXPECT_EQ(options.bitrate, 5000);
    EXPECT_EQ(options.quality, 0);
    EXPECT_FALSE(options.rescale);
    EXPECT_EQ(options.rescaleAlg, 1);
    EXPECT_EQ(options.rescaleWidth, 1280);
    EXPECT_EQ(options.rescaleHeight, 720);
}

TEST(AppControllerTest, DefaultOptionsLeaveTheQualityModeAlone)
{
    BatchJob job = probedJob("/movies/clip.mov");
    // A quality set before the call survives it, so the 0 expected in the previous case is what a
    // new job already holds.
    job.options->quality = 2;
    getAppController().setDefaultOptions(&job);
    EXPECT_EQ(job.options->quality, 2);
}

// A dot in a folder name or the leading dot of a hidden name is no extension, a trailing dot is an
// empty one, and a path without a folder stays without one.
TEST(AppControllerTest, OutputPathReplacesOnlyTheLastExtension)
{
    const struct {
        const char *movie;
        const char *output;
    } cases[] = {
        {"/movies/clip.mov", "/movies/clip.tvc"},
        {"/movies/a.b.mp4", "/movies/a.b.tvc"},
        {"/movies/clip", "/movies/clip.tvc"},
        {"/movies.d/clip", "/movies.d/clip.tvc"},
        {"/movies/.hidden", "/movies/.hidden.tvc"},
        {"/movies/clip.", "/movies/clip.tvc"},
        {"clip.avi", "clip.tvc"},
    };
    for (const auto &c : cases) {
        BatchJob job = probedJob(c.movie);
        getAppController().setDefaultOptions(&job);
        // Streaming the movie path names the failing case in the message.
        EXPECT_EQ(job.options->path, c.output) << c.movie;
    }
}

TEST(AppControllerTest, NonAsciiMoviePathKeepsItsFolderAndName)
{
    // The literal is split after the escapes because a hex escape takes every hex digit that
    // follows it, so a "1" placed directly after would be absorbed into the last escape.
    const wxString movie = wxString::FromUTF8("/home/\xC3\xA5se/film \xE2\x84\x96"
                                              "1.mkv");
    BatchJob job = probedJob(movie);
    getAppController().setDefaultOptions(&job);
    // The non-ASCII bytes go in and come out as UTF-8, so both the folder and the name must come
    // through the extension change byte for byte.
    EXPECT_EQ(job.options->path, wxString::FromUTF8("/home/\xC3\xA5se/film \xE2\x84\x96"
                                                    "1.tvc"));
}

}  // namespace
