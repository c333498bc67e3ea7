#include "engine/TranscodeThread.h"

#include "engine/BatchList.h"
#include "engine/EngineTestSupport.h"
#include "engine/NewJobDefaults.h"
#include "import/Importers.h"
#include "import/MovieProbe.h"
#include "import/QuickTimeSession.h"
#include "support/FifoEnd.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingEventHandler.h"
#include "support/TempDir.h"
#include "support/TestMedia.h"
#include "support/TestSessionWindow.h"
#include "support/TolvReader.h"
#include "support/VorbisDecode.h"
#include "support/Waiting.h"
#include "support/WindowProgramFileNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/init.h>

extern "C" {
#include <libavutil/log.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testmedia::AudioRecipe;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

constexpr int kFrames = 10;
constexpr double kAudioSeconds = 0.4;

bool isLogEvent(wxEventType type)
{
    return type == EVT_LOG_INFO || type == EVT_LOG_ERROR || type == EVT_LOG_WARNING || type == EVT_LOG_DEBUG;
}

const char *typeName(wxEventType type)
{
    if (type == EVT_LOG_INFO)
        return "info";
    if (type == EVT_LOG_ERROR)
        return "error";
    if (type == EVT_LOG_WARNING)
        return "warning";
    return "other";
}

// One expected log line: its type, and its text or a matcher of the text.
struct ExpectedLine {
    wxEventType type;
    testing::Matcher<const std::string &> text;
};

class TranscodeThreadTest : public testing::Test {
protected:
    static void SetUpTestSuite() { wxInitialize(); }
    static void TearDownTestSuite() { wxUninitialize(); }

    void SetUp() override { av_log_set_level(AV_LOG_QUIET); }

    // A movie the probe accepts, with the options a newly added movie gets.
    BatchJob *addMovie(const std::string &name, int width = 64, int height = 48, int frames = kFrames,
                       bool audio = true)
    {
        MovieRecipe recipe;
        recipe.video = VideoRecipe{"png", width, height, 25, 1, frames, 0};
        if (audio)
            recipe.audio.push_back(AudioRecipe{"pcm_s16le", 2, 48000, kAudioSeconds, 0.5, {}});
        const std::string path = dir.file(name);
        EXPECT_TRUE(testmedia::writeMovie(path, recipe));
        auto job = std::make_unique<BatchJob>();
        EXPECT_EQ(probeMovie(fromFileSystem(path), job->info), 0);
        return addJob(std::move(job));
    }

    // A movie that was fine when it was added and is no movie any longer.
    BatchJob *addUnimportableMovie(const std::string &name)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(testmedia::writeGarbageFile(path, 4096));
        auto job = std::make_unique<BatchJob>();
        job->info->path = wxString::FromUTF8(path);
        job->info->duration = 0.4;
        job->info->videoTracks.push_back({64, 48, 25, 1, "", ""});
        return addJob(std::move(job));
    }

    BatchJob *addJob(std::unique_ptr<BatchJob> job)
    {
        setNewJobDefaults(*job);
        job->options->quality = 1;  // good quality: libvpx's output depends on the pictures alone
        session.jobs.push_back(job.get());
        jobs.push_back(std::move(job));
        return jobs.back().get();
    }

    // The session on its own joinable thread, as the controller runs it.
    void runOnWorker()
    {
        auto *thread = new TranscodeThread(&window, &session);
        ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
        thread->Wait();
        delete thread;
    }

    // Runs the session like runOnWorker. A session that doesn't end in time
    // fails the test: `unstick` is then called, and the session waited for
    // again with `between` after each look, so that the test ends all the same.
    // One that still goes on uses this fixture, which can then neither wait
    // for it nor go away: the program ends with the failure.
    testing::AssertionResult runOnWorkerOrUnstick(const std::function<void()> &unstick,
                                                  const std::function<void()> &between)
    {
        auto *thread = new TranscodeThread(&window, &session);
        if (thread->Run() != wxTHREAD_NO_ERROR) {
            delete thread;
            return testing::AssertionFailure() << "the worker did not start";
        }
        const auto returned = [thread] { return !thread->IsRunning(); };
        testing::AssertionResult ended = waitUntil(returned, "the session to end");
        if (!ended) {
            unstick();
            const testing::AssertionResult unstuck = waitUntil(returned, "the session to end once unstuck", between);
            if (!unstuck) {
                ADD_FAILURE() << ended.message() << "; " << unstuck.message() << ": the worker is still running";
                std::fflush(nullptr);
                _exit(EXIT_FAILURE);
            }
        }
        thread->Wait();
        delete thread;
        return ended;
    }

    void expectLog(const std::vector<ExpectedLine> &expected)
    {
        std::vector<PostedEvent> lines;
        for (const PostedEvent &event : events->posted)
            if (isLogEvent(event.type))
                lines.push_back(event);
        for (size_t i = 0; i < std::max(lines.size(), expected.size()); ++i) {
            if (i >= lines.size()) {
                ADD_FAILURE() << "missing line " << i << ": "
                              << testing::DescribeMatcher<const std::string &>(expected[i].text);
                continue;
            }
            if (i >= expected.size()) {
                ADD_FAILURE() << "extra line " << i << ": " << lines[i].text;
                continue;
            }
            EXPECT_EQ(typeName(lines[i].type), std::string(typeName(expected[i].type))) << "line " << i;
            EXPECT_THAT(lines[i].text, expected[i].text) << "line " << i;
        }
    }

    // The session progress posted with each movie's status, in order.
    std::vector<int> progressAtEachMovieStart() const
    {
        std::vector<int> values;
        for (size_t i = 0; i < events->posted.size(); ++i) {
            if (events->posted[i].type != EVT_SESSION_STATUS || events->posted[i].text.empty())
                continue;
            for (size_t j = i + 1; j < events->posted.size(); ++j)
                if (events->posted[j].type == EVT_SESSION_PROGRESS) {
                    values.push_back(events->posted[j].value);
                    break;
                }
        }
        return values;
    }

    // The resets that end every session, and the summary after them unless it was stopped.
    void expectSessionEnd(bool withSummary)
    {
        const std::vector<PostedEvent> &posted = events->posted;
        const size_t resets = 5;
        ASSERT_GE(posted.size(), resets + (withSummary ? 1 : 0));
        const size_t first = posted.size() - resets - (withSummary ? 1 : 0);
        EXPECT_EQ(posted[first].type, EVT_TRACK_PROGRESS);
        EXPECT_EQ(posted[first].value, 0);
        EXPECT_EQ(posted[first + 1].type, EVT_TRACK_STATUS);
        EXPECT_EQ(posted[first + 1].text, "");
        EXPECT_EQ(posted[first + 2].type, EVT_SESSION_PROGRESS);
        EXPECT_EQ(posted[first + 2].value, 0);
        EXPECT_EQ(posted[first + 3].type, EVT_SESSION_STATUS);
        EXPECT_EQ(posted[first + 3].text, "");
        EXPECT_EQ(posted[first + 4].type, EVT_CLEAR_PREVIEWS);
        EXPECT_EQ(events->count(EVT_SESSION_COMPLETE), withSummary ? 1u : 0u);
    }

    // The movie's Tolv file holds every frame and the whole audio.
    void expectCompleteOutput(const BatchJob &job)
    {
        TolvReader reader;
        ASSERT_TRUE(reader.load(toFileSystem(job.options->path))) << reader.error();
        EXPECT_TRUE(reader.hasEndRecord());
        std::vector<I420Picture> pictures;
        ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
        ASSERT_EQ(pictures.size(), size_t(kFrames));
        for (int i = 0; i < kFrames; ++i) {
            const std::vector<uint8_t> rgb = pictures[i].toRgb24();
            EXPECT_GT(rgbPsnr(rgb.data(), 64 * 3, patternRgb(64, 48, i).data(), 64 * 3, 64, 48), 30.0) << i;
        }
        ASSERT_EQ(reader.audioTracks().size(), 1u);
        VorbisAudio audio;
        std::string error;
        ASSERT_TRUE(decodeVorbis(reader.audioTracks()[0].data, audio, error)) << error;
        EXPECT_EQ(audio.frames(), static_cast<int64_t>(kAudioSeconds * 48000));
    }

    // Without an importer every movie fails in Transcoder::open.
    void expectEveryMovieWithoutImporter(const std::vector<const BatchJob *> &movies)
    {
        std::vector<ExpectedLine> lines;
        for (const BatchJob *job : movies) {
            lines.push_back({EVT_LOG_INFO, "Encoding '" + path(job) + "'...\n"});
            lines.push_back({EVT_LOG_ERROR, "Importer is invalid (-10000).\n"});
            lines.push_back({EVT_LOG_ERROR, "Couldn't open movie with importer '" + path(job) + "'.\n"});
        }
        expectLog(lines);
    }

    std::string path(const BatchJob *job) const { return std::string(job->info->path.utf8_str()); }

    static std::vector<uint8_t> readBytes(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempDir dir;
    std::shared_ptr<ObservingEventHandler> events = std::make_shared<ObservingEventHandler>();
    TestSessionWindow window{events};  // the worker posts to `events`; both previews on, no panes
    EncodeSession session;
    std::vector<std::unique_ptr<BatchJob>> jobs;
};

struct ImporterCase {
    const char *name;
    int importer;
    const char *openFailure;  // a regular expression of the importer's line for a file that is no movie
};

void PrintTo(const ImporterCase &c, std::ostream *os)
{
    *os << c.name;
}

class TranscodeThreadSession : public TranscodeThreadTest, public testing::WithParamInterface<ImporterCase> {
protected:
    void SetUp() override
    {
        TranscodeThreadTest::SetUp();
        enterQuickTime();
        session.importer = GetParam().importer;
    }
    void TearDown() override { exitQuickTime(); }

    // The log of a session whose second movie has the first one's output
    // file: the first is encoded, the second refused before anything is
    // opened, and the first one's file stays whole.
    void expectTheSecondOfOneOutputRefused(const BatchJob *first, const BatchJob *second)
    {
        expectLog({{EVT_LOG_INFO, "Encoding '" + path(first) + "'...\n"},
                   {EVT_LOG_INFO, "Successfully encoded '" + path(first) + "'.\n"},
                   {EVT_LOG_INFO, "Encoding '" + path(second) + "'...\n"},
                   {EVT_LOG_ERROR, "Output file '" + std::string(second->options->path.utf8_str()) +
                                       "' is already used by another movie in this session (-10012).\n"},
                   {EVT_LOG_ERROR, "Couldn't open movie with importer '" + path(second) + "'.\n"}});
        expectCompleteOutput(*first);
    }
};

TEST_P(TranscodeThreadSession, EncodesEveryMovieAndCountsTheOneThatFails)
{
    BatchJob *first = addMovie("first.mov");
    BatchJob *broken = addUnimportableMovie("broken.mov");
    BatchJob *third = addMovie("third.mov");
    runOnWorker();

    expectLog({{EVT_LOG_INFO, "Encoding '" + path(first) + "'...\n"},
               {EVT_LOG_INFO, "Successfully encoded '" + path(first) + "'.\n"},
               {EVT_LOG_INFO, "Encoding '" + path(broken) + "'...\n"},
               {EVT_LOG_ERROR, testing::MatchesRegex(GetParam().openFailure)},
               {EVT_LOG_ERROR, "Couldn't open importer (-10001).\n"},
               {EVT_LOG_ERROR, "Couldn't open movie with importer '" + path(broken) + "'.\n"},
               {EVT_LOG_INFO, "Encoding '" + path(third) + "'...\n"},
               {EVT_LOG_INFO, "Successfully encoded '" + path(third) + "'.\n"}});
    EXPECT_EQ(events->texts(EVT_SESSION_STATUS),
              (std::vector<std::string>{"Encoding movie 1 of 3 (first.mov)...", "Encoding movie 2 of 3 (broken.mov)...",
                                        "Encoding movie 3 of 3 (third.mov)...", ""}));
    EXPECT_EQ(progressAtEachMovieStart(), (std::vector<int>{0, 33, 66}));
    EXPECT_EQ(events->count(EVT_CLEAR_PREVIEWS), 4u);
    EXPECT_EQ(events->count(EVT_PREVIEW_READY), 2u * kFrames);
    expectSessionEnd(true);
    EXPECT_EQ(events->texts(EVT_SESSION_COMPLETE),
              std::vector<std::string>{"Encode session complete. Successfully encoded 2 movies with 1 failure. "
                                       "Please see log for details."});
    EXPECT_EQ(events->values(EVT_SESSION_COMPLETE), std::vector<int>{1});

    expectCompleteOutput(*first);
    expectCompleteOutput(*third);
    EXPECT_FALSE(fileExists(std::string(broken->options->path.utf8_str())));
}

// The flag is set on the worker at a known point: the second movie's first
// audio progress. The movie ends there, the third never starts, and the
// session ends without a summary.
TEST_P(TranscodeThreadSession, AStopDuringTheSecondMovieEndsTheSession)
{
    BatchJob *first = addMovie("first.mov");
    BatchJob *second = addMovie("second.mov");
    BatchJob *third = addMovie("third.mov");
    int moviesStarted = 0;
    events->onPosted = [&](const PostedEvent &event) {
        if (event.type == EVT_LOG_INFO && event.text.rfind("Encoding '", 0) == 0)
            ++moviesStarted;
        if (moviesStarted == 2 && event.type == EVT_TRACK_PROGRESS)
            session.stop = true;
    };
    runOnWorker();

    expectLog({{EVT_LOG_INFO, "Encoding '" + path(first) + "'...\n"},
               {EVT_LOG_INFO, "Successfully encoded '" + path(first) + "'.\n"},
               {EVT_LOG_INFO, "Encoding '" + path(second) + "'...\n"},
               {EVT_LOG_WARNING, "User canceled operation.\n"},
               {EVT_LOG_ERROR, "Failed to encode '" + path(second) + "'.\n"}});
    EXPECT_EQ(events->texts(EVT_SESSION_STATUS),
              (std::vector<std::string>{"Encoding movie 1 of 3 (first.mov)...", "Encoding movie 2 of 3 (second.mov)...",
                                        ""}));
    expectSessionEnd(false);
    expectCompleteOutput(*first);
    TolvReader stopped;
    ASSERT_TRUE(stopped.load(std::string(second->options->path.utf8_str()))) << stopped.error();
    EXPECT_TRUE(stopped.hasEndRecord());
    EXPECT_FALSE(fileExists(std::string(third->options->path.utf8_str())));
}

// A job restored from a batch-list file without output audio settings ("o_at")
// has a channel count of 0. A movie without audio is encoded all the same; one
// with audio fails when its audio stream refuses the count, and its file is
// completed without tracks.
TEST_P(TranscodeThreadSession, AJobWithoutOutputAudioSettingsEncodesAMovieWithoutAudio)
{
    addMovie("sound.mov");
    addMovie("silent.mov", 64, 48, kFrames, false);
    BatchList list;
    std::vector<BatchJob *> restored;
    for (BatchJob *job : session.jobs) {
        Json::Value object;
        list.writeJob(job, object);
        object.removeMember("o_at");
        jobs.push_back(std::make_unique<BatchJob>());
        ASSERT_TRUE(list.readJob(object, jobs.back().get()));
        ASSERT_EQ(jobs.back()->options->channels, 0);
        restored.push_back(jobs.back().get());
    }
    session.jobs = restored;
    const BatchJob *sound = restored[0];
    const BatchJob *silent = restored[1];
    runOnWorker();

    expectLog({{EVT_LOG_INFO, "Encoding '" + path(sound) + "'...\n"},
               {EVT_LOG_ERROR, "Couldn't create audio track (-10004).\n"},
               {EVT_LOG_ERROR, "Failed to encode '" + path(sound) + "'.\n"},
               {EVT_LOG_INFO, "Encoding '" + path(silent) + "'...\n"},
               {EVT_LOG_INFO, "Successfully encoded '" + path(silent) + "'.\n"}});
    TolvReader refused;
    ASSERT_TRUE(refused.load(std::string(sound->options->path.utf8_str()))) << refused.error();
    EXPECT_TRUE(refused.hasEndRecord());
    EXPECT_EQ(refused.header().audioTrackCount + refused.header().videoTrackCount, 0u);
    TolvReader reader;
    ASSERT_TRUE(reader.load(std::string(silent->options->path.utf8_str()))) << reader.error();
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_TRUE(reader.audioTracks().empty());
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    EXPECT_EQ(pictures.size(), size_t(kFrames));
}

// a.mov and a.mkv both default to a.tvc.
TEST_P(TranscodeThreadSession, ASecondMovieWithTheSameOutputFileIsRefused)
{
    BatchJob *mov = addMovie("a.mov");
    BatchJob *mkv = addMovie("a.mkv");
    ASSERT_EQ(mov->options->path, mkv->options->path);
    runOnWorker();

    expectTheSecondOfOneOutputRefused(mov, mkv);
    EXPECT_EQ(events->values(EVT_SESSION_COMPLETE), std::vector<int>{1});
}

// Movies whose names are not UTF-8 are read, and their outputs made and told
// apart, by the names' own bytes: lat\xE9in1.mov is encoded into
// lat\xE9in1.tvc, and lat\xE9in1.mkv, whose output is that same file, is
// refused.
TEST_P(TranscodeThreadSession, MoviesAndOutputsAreTheFilesOfTheirNamesBytes)
{
    const WindowProgramFileNames fileNames;
    BatchJob *mov = addMovie("lat\xE9in1.mov");
    BatchJob *mkv = addMovie("lat\xE9in1.mkv");
    ASSERT_EQ(toFileSystem(mov->options->path), dir.file("lat\xE9in1.tvc"));
    runOnWorker();

    expectTheSecondOfOneOutputRefused(mov, mkv);
}

// A FIFO named like a movie's output (mkfifo clip.tvc beside clip.mov): the
// movie is refused before it is opened, with the lines of an output that
// can't be created, nothing is written into the FIFO, and the session goes on.
// Without a reader, an open for writing would wait for one for ever, and the
// window waiting for the worker with it; should the session not end, the test
// opens the reading end (and empties the FIFO) to let it go on, and fails.
class TranscodeThreadFifoOutput : public TranscodeThreadTest, public testing::WithParamInterface<bool> {};

TEST_P(TranscodeThreadFifoOutput, IsRefusedAndTheSessionGoesOn)
{
    const bool withReader = GetParam();
    BatchJob *clip = addMovie("clip.mov");
    BatchJob *next = addMovie("next.mov");
    FifoEnd fifo(std::string(clip->options->path.utf8_str()));
    ASSERT_TRUE(fifo.made());
    if (withReader) {
        ASSERT_TRUE(fifo.openForReading());
    }
    size_t written = 0;

    testing::internal::CaptureStderr();
    const testing::AssertionResult ended =
        runOnWorkerOrUnstick([&] { fifo.openForReading(); }, [&] { written += fifo.drain(); });
    const std::string codecLines = testing::internal::GetCapturedStderr();
    written += fifo.drain();

    EXPECT_TRUE(ended);
    EXPECT_EQ(written, 0u) << "bytes written into the FIFO";
    expectLog({{EVT_LOG_INFO, "Encoding '" + path(clip) + "'...\n"},
               {EVT_LOG_ERROR, "Couldn't create tolv compressor (-21006).\n"},
               {EVT_LOG_ERROR, "Couldn't open Tolv encoder (-10002).\n"},
               {EVT_LOG_ERROR, "Couldn't open movie with importer '" + path(clip) + "'.\n"},
               {EVT_LOG_INFO, "Encoding '" + path(next) + "'...\n"},
               {EVT_LOG_INFO, "Successfully encoded '" + path(next) + "'.\n"}});
    EXPECT_EQ(codecLines, "Tolv error: tolv_encoder_create() : Couldn't create file.\n");
    EXPECT_EQ(events->values(EVT_SESSION_COMPLETE), std::vector<int>{1});
    expectCompleteOutput(*next);
}

INSTANTIATE_TEST_SUITE_P(, TranscodeThreadFifoOutput, testing::Bool(), [](const testing::TestParamInfo<bool> &info) {
    return std::string(info.param ? "WithAReader" : "WithoutAReader");
});

// The disk fills up during the first movie's video pass and has room again
// once that movie has failed: its lines are posted once, not once per frame
// left, and the session goes on to the next movie.
TEST_F(TranscodeThreadTest, AFullDiskFailsTheMovieOnceAndTheSessionGoesOn)
{
    BatchJob *first = addMovie("first.mov", 320, 240, 40);
    BatchJob *second = addMovie("second.mov");
    const std::string output = std::string(first->options->path.utf8_str());
    std::optional<FileSizeLimit> diskFull;
    events->onPosted = [&](const PostedEvent &event) {
        if (event.type == EVT_TRACK_STATUS && event.text.rfind("Encoding video track", 0) == 0 && !diskFull &&
            events->count(EVT_SESSION_STATUS) == 1)
            diskFull.emplace(FileSizeLimit::sizeOnDisk(output));
        if (event.type == EVT_LOG_ERROR && event.text.rfind("Failed to encode", 0) == 0)
            diskFull.reset();
    };
    runOnWorker();
    diskFull.reset();

    expectLog({{EVT_LOG_INFO, "Encoding '" + path(first) + "'...\n"},
               {EVT_LOG_ERROR, "Couldn't encode video frame (-16008).\n"},
               {EVT_LOG_ERROR, "Couldn't complete tolv file (-21019).\n"},
               {EVT_LOG_ERROR, "Couldn't write the movie file (-10011).\n"},
               {EVT_LOG_ERROR, "Failed to encode '" + path(first) + "'.\n"},
               {EVT_LOG_INFO, "Encoding '" + path(second) + "'...\n"},
               {EVT_LOG_INFO, "Successfully encoded '" + path(second) + "'.\n"}});
    EXPECT_LT(events->count(EVT_PREVIEW_READY), 40u + kFrames);
    EXPECT_EQ(events->values(EVT_SESSION_COMPLETE), std::vector<int>{1});
    expectCompleteOutput(*second);
}

// A real movie named y.tvc next to y.mov, whose output defaults to y.tvc:
// y.mov's output is refused before anything is opened, so y.tvc is still
// there to be read (and is refused as its own output in turn).
TEST_F(TranscodeThreadTest, AnOutputThatIsTheMovieOfALaterJobIsRefused)
{
    BatchJob *mov = addMovie("y.mov");
    BatchJob *named = addMovie("movie.mov");
    ASSERT_TRUE(wxRenameFile(named->info->path, wxString::FromUTF8(dir.file("y.tvc"))));
    named->info->path = wxString::FromUTF8(dir.file("y.tvc"));
    named->options->path = named->info->path;
    ASSERT_EQ(mov->options->path, named->info->path);
    const std::vector<uint8_t> before = readBytes(path(named));
    runOnWorker();

    expectLog({{EVT_LOG_INFO, "Encoding '" + path(mov) + "'...\n"},
               {EVT_LOG_ERROR,
                "Output file '" + path(named) + "' is already used by another movie in this session (-10012).\n"},
               {EVT_LOG_ERROR, "Couldn't open movie with importer '" + path(mov) + "'.\n"},
               {EVT_LOG_INFO, "Encoding '" + path(named) + "'...\n"},
               {EVT_LOG_ERROR, "Output file would replace the movie (-10010).\n"},
               {EVT_LOG_ERROR, "Couldn't open movie with importer '" + path(named) + "'.\n"}});
    EXPECT_EQ(events->values(EVT_SESSION_COMPLETE), std::vector<int>{2});
    EXPECT_EQ(readBytes(path(named)), before);
}

// A batch list whose job names the batch list itself as its output (or any
// other file of the user's): the file is no Tolv movie file and stays as it
// was, the movie fails with a line naming it, and the list loads again.
TEST_F(TranscodeThreadTest, AnOutputThatIsTheBatchListItselfIsRefusedAndTheListStays)
{
    BatchJob *clip = addMovie("clip.mov");
    BatchJob *next = addMovie("next.mov");
    const std::string listFile = dir.file("batch.tbl");
    clip->options->path = wxString::FromUTF8(listFile);
    BatchList list;
    ASSERT_EQ(list.saveTo(wxString::FromUTF8(listFile), session.jobs), 0);
    const std::vector<uint8_t> before = readBytes(listFile);
    runOnWorker();

    expectLog(
        {{EVT_LOG_INFO, "Encoding '" + path(clip) + "'...\n"},
         {EVT_LOG_ERROR, "Output file '" + listFile + "' is not a Tolv movie file and is left as it is (-10013).\n"},
         {EVT_LOG_ERROR, "Couldn't open movie with importer '" + path(clip) + "'.\n"},
         {EVT_LOG_INFO, "Encoding '" + path(next) + "'...\n"},
         {EVT_LOG_INFO, "Successfully encoded '" + path(next) + "'.\n"}});
    EXPECT_EQ(events->values(EVT_SESSION_COMPLETE), std::vector<int>{1});
    EXPECT_EQ(readBytes(listFile), before);
    std::vector<BatchJob *> loaded;
    EXPECT_EQ(BatchList().load(wxString::FromUTF8(listFile), loaded), 0);
    EXPECT_EQ(loaded.size(), 2u);
    for (BatchJob *job : loaded)
        delete job;
    expectCompleteOutput(*next);
}

// The output's folder is removed while the movie is encoded: the movie is
// not told encoded, since its file is gone.
TEST_F(TranscodeThreadTest, AMovieWhoseOutputFolderWasRemovedDuringTheEncodeFails)
{
    BatchJob *clip = addMovie("clip.mov");
    const std::string folder = dir.file("out");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string output = folder + "/clip.tvc";
    clip->options->path = wxString::FromUTF8(output);
    bool removed = false;
    events->onPosted = [&](const PostedEvent &event) {
        if (!removed && event.type == EVT_TRACK_STATUS && event.text.rfind("Encoding video track", 0) == 0) {
            removed = true;
            EXPECT_EQ(::unlink(output.c_str()), 0);
            EXPECT_EQ(::rmdir(folder.c_str()), 0);
        }
    };
    runOnWorker();

    ASSERT_TRUE(removed);
    expectLog({{EVT_LOG_INFO, "Encoding '" + path(clip) + "'...\n"},
               {EVT_LOG_ERROR, "Output file '" + output + "' was removed or replaced during the encode (-10015).\n"},
               {EVT_LOG_ERROR, "Failed to encode '" + path(clip) + "'.\n"}});
    EXPECT_EQ(events->values(EVT_SESSION_COMPLETE), std::vector<int>{1});
}

// A batch whose second job names the first job's movie as its output, by any
// name of that file: refused, and the movie that was already encoded stays.
class TranscodeThreadEarlierMovie : public TranscodeThreadTest, public testing::WithParamInterface<const char *> {};

TEST_P(TranscodeThreadEarlierMovie, AsTheOutputOfALaterJobIsRefused)
{
    BatchJob *first = addMovie("first.mov");
    BatchJob *second = addMovie("second.mov");
    const std::string spelling = dir.file(GetParam());
    if (spelling != path(first) && spelling.find("/./") == std::string::npos) {
        ASSERT_EQ(::link(path(first).c_str(), spelling.c_str()), 0);
    }
    second->options->path = wxString::FromUTF8(spelling);
    const std::vector<uint8_t> before = readBytes(path(first));
    runOnWorker();

    expectLog(
        {{EVT_LOG_INFO, "Encoding '" + path(first) + "'...\n"},
         {EVT_LOG_INFO, "Successfully encoded '" + path(first) + "'.\n"},
         {EVT_LOG_INFO, "Encoding '" + path(second) + "'...\n"},
         {EVT_LOG_ERROR, "Output file '" + spelling + "' is already used by another movie in this session (-10012).\n"},
         {EVT_LOG_ERROR, "Couldn't open movie with importer '" + path(second) + "'.\n"}});
    EXPECT_EQ(readBytes(path(first)), before);
    expectCompleteOutput(*first);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, TranscodeThreadEarlierMovie, testing::Values("first.mov", "./first.mov", "hard-link.mov"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.index == 0 ? "SamePath" : info.index == 1 ? "OtherSpelling" : "HardLink");
                         });
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Importers, TranscodeThreadSession,
    testing::Values(ImporterCase{"AVFoundation", 0, "The movie file could not be opened: [^\r\n]+ \\(-11000\\)\\.\n"},
                    ImporterCase{"QuickTime", 2, "Couldn't open movie \\(-13001\\)\\.\n"}),
    [](const testing::TestParamInfo<ImporterCase> &info) { return std::string(info.param.name); });
// clang-format on

struct SummaryCase {
    const char *name;
    std::vector<bool> importable;  // one entry per movie
    const char *summary;
    int failures;
    std::vector<int> progressAtStarts;
};

void PrintTo(const SummaryCase &c, std::ostream *os)
{
    *os << c.name;
}

class TranscodeThreadSummary : public TranscodeThreadTest, public testing::WithParamInterface<SummaryCase> {};

TEST_P(TranscodeThreadSummary, CountsTheMoviesAndTheFailures)
{
    const SummaryCase &c = GetParam();
    for (size_t i = 0; i < c.importable.size(); ++i) {
        const std::string name = "movie" + std::to_string(i) + ".mov";
        if (c.importable[i])
            addMovie(name);
        else
            addUnimportableMovie(name);
    }
    runOnWorker();
    EXPECT_EQ(events->texts(EVT_SESSION_COMPLETE), std::vector<std::string>{c.summary});
    EXPECT_EQ(events->values(EVT_SESSION_COMPLETE), std::vector<int>{c.failures});
    EXPECT_EQ(progressAtEachMovieStart(), c.progressAtStarts);
    expectSessionEnd(true);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscodeThreadSummary,
    testing::Values(
        SummaryCase{"OneSucceeds", {true}, "Encode session complete. Successfully encoded 1 movie.", 0, {0}},
        SummaryCase{"ThreeSucceed",
                    {true, true, true},
                    "Encode session complete. Successfully encoded 3 movies.",
                    0,
                    {0, 33, 66}},
        SummaryCase{"OneOfTwoFails",
                    {true, false},
                    "Encode session complete. Successfully encoded 1 movies with 1 failure. "
                    "Please see log for details.",
                    1,
                    {0, 50}},
        SummaryCase{"AllThreeFail",
                    {false, false, false},
                    "Encode session complete. Successfully encoded 0 movies with 3 failures. "
                    "Please see log for details.",
                    3,
                    {0, 33, 66}},
        SummaryCase{"NoMovies", {}, "Encode session complete. Successfully encoded 0 movie.", 0, {}}),
    [](const testing::TestParamInfo<SummaryCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(TranscodeThreadTest, ASessionWithoutMoviesPostsOnlyTheEnd)
{
    runOnWorker();
    ASSERT_EQ(events->posted.size(), 6u);
    expectSessionEnd(true);
}

class TranscodeThreadImporterCode : public TranscodeThreadTest, public testing::WithParamInterface<int> {};

TEST_P(TranscodeThreadImporterCode, OtherThanZeroOrTwoMakesNoImporter)
{
    session.importer = GetParam();
    const BatchJob *first = addMovie("first.mov");
    const BatchJob *second = addMovie("second.mov");
    runOnWorker();
    expectEveryMovieWithoutImporter({first, second});
    EXPECT_EQ(events->texts(EVT_SESSION_COMPLETE),
              std::vector<std::string>{"Encode session complete. Successfully encoded 0 movies with 2 failures. "
                                       "Please see log for details."});
    EXPECT_FALSE(fileExists(std::string(first->options->path.utf8_str())));
}

INSTANTIATE_TEST_SUITE_P(Codes, TranscodeThreadImporterCode, testing::Values(1, 3, -1));

// QuickTime is available from start-up on for the rest of the process, so
// the session runs in a process of its own that never entered it.
TEST_F(TranscodeThreadTest, QuickTimeCodeWithoutQuickTimeMakesNoImporter)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (isQuickTimeAvailable())
                std::exit(2);
            session.importer = kImporterQuickTime;
            const BatchJob *only = addMovie("only.mov");
            runOnWorker();
            expectEveryMovieWithoutImporter({only});
            EXPECT_EQ(events->values(EVT_SESSION_COMPLETE), std::vector<int>{1});
            std::exit(HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
