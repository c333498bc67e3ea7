// Batch-list files: the exact text written, what a reader accepts, and the
// result codes of load and save.
#include "engine/BatchList.h"
#include "util/FileSystemPath.h"

#include "CommaLocale.h"
#include "support/CapturingLog.h"
#include "support/ChildProcess.h"
#include "support/FifoEnd.h"
#include "support/FileSizeLimit.h"
#include "support/NewJobOptions.h"
#include "support/TempDir.h"
#include "support/WindowProgramFileNames.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Concatenates `times` copies of `text`; zero copies give an empty string. The malformed-path case
// uses it to build a path whose byte count is about twice its character count.
std::string repeated(const std::string &text, size_t times)
{
    std::string all;
    for (size_t i = 0; i < times; ++i)
        all += text;
    return all;
}

// Writes the bytes unchanged in binary mode and replaces any earlier file. The temporary stream
// closes at the end of the statement, so the file is complete before the next load opens it. A
// failed open is not reported.
void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads every byte of the file. A file that cannot be opened gives an empty string, which the byte
// comparisons then show as a mismatch.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Owns what load appends.
struct LoadedJobs {
    // BatchList::load appends raw pointers here. The destructor deletes each one, so a case's jobs
    // are freed even when an ASSERT leaves the test body early.
    std::vector<BatchJob *> jobs;
    ~LoadedJobs()
    {
        for (BatchJob *job : jobs)
            delete job;
    }
};

// A probed movie with one audio and one video track and the options every
// new job receives.
std::unique_ptr<BatchJob> exampleJob(const wxString &moviePath = "/movies/clip.mov",
                                     const wxString &outputPath = "/movies/clip.tvc")
{
    // Each call builds a fresh job, so a case may change one job's tracks or options without
    // touching another's.
    auto job = std::make_unique<BatchJob>();
    ffmpegMovieInfo &info = *job->info;
    info.duration = 12.345;
    // 5368709120 is 1 × 4294967296 + 1073741824, which is why the expected text shows i_size_hi 1
    // and i_size_lo 1073741824: the size is written as two 32-bit halves.
    info.size = 5368709120ull;
    info.path = moviePath;
    AudioTrackInfo audio;
    audio.channels = 2;
    audio.sampleRate = 48000;
    audio.name = "Audio Track 1";
    audio.type = "aac";
    info.audioTracks.push_back(audio);
    VideoTrackInfo video;
    video.width = 1280;
    video.height = 720;
    video.frameRateNum = 25;
    video.frameRateDen = 1;
    video.name = "Video Track 1";
    video.type = "h264";
    info.videoTracks.push_back(video);

    *job->options = newJobOptions(outputPath, 1280, 720);
    return job;
}

// These are the exact bytes saveTo writes for exampleJob(). Members are sorted by name, each level
// is indented three spaces, " : " separates name and value, and the text ends with a newline. The
// input tracks become the i_at and i_vt arrays, while the options become one-element o_at and o_vt
// arrays.
const char *const kExampleText = "{\n"
                                 "   \"jobs\" : [\n"
                                 "      {\n"
                                 "         \"i_at\" : [\n"
                                 "            {\n"
                                 "               \"i_at_channels\" : 2,\n"
                                 "               \"i_at_name\" : \"Audio Track 1\",\n"
                                 "               \"i_at_sampleRate\" : 48000,\n"
                                 "               \"i_at_type\" : \"aac\"\n"
                                 "            }\n"
                                 "         ],\n"
                                 "         \"i_duration\" : 12.3450,\n"
                                 "         \"i_path\" : \"/movies/clip.mov\",\n"
                                 "         \"i_size_hi\" : 1,\n"
                                 "         \"i_size_lo\" : 1073741824,\n"
                                 "         \"i_vt\" : [\n"
                                 "            {\n"
                                 "               \"i_vt_frameRateDen\" : 1,\n"
                                 "               \"i_vt_frameRateNum\" : 25,\n"
                                 "               \"i_vt_height\" : 720,\n"
                                 "               \"i_vt_name\" : \"Video Track 1\",\n"
                                 "               \"i_vt_type\" : \"h264\",\n"
                                 "               \"i_vt_width\" : 1280\n"
                                 "            }\n"
                                 "         ],\n"
                                 "         \"o_at\" : [\n"
                                 "            {\n"
                                 "               \"o_at_audioQuality\" : 0.50,\n"
                                 "               \"o_at_channels\" : 2,\n"
                                 "               \"o_at_sampleRate\" : 48000\n"
                                 "            }\n"
                                 "         ],\n"
                                 "         \"o_path\" : \"/movies/clip.tvc\",\n"
                                 "         \"o_vt\" : [\n"
                                 "            {\n"
                                 "               \"o_vt_bitrate\" : 5000,\n"
                                 "               \"o_vt_quality\" : 0,\n"
                                 "               \"o_vt_rescale\" : false,\n"
                                 "               \"o_vt_rescaleAlg\" : 1,\n"
                                 "               \"o_vt_rescaleHeight\" : 720,\n"
                                 "               \"o_vt_rescaleWidth\" : 1280\n"
                                 "            }\n"
                                 "         ]\n"
                                 "      }\n"
                                 "   ]\n"
                                 "}\n";

// Compares every written field exactly, reals included, so a round trip must give back the same
// values, not near ones.
void expectSameJob(const BatchJob &actual, const BatchJob &expected)
{
    const ffmpegMovieInfo &a = *actual.info;
    const ffmpegMovieInfo &e = *expected.info;
    EXPECT_EQ(a.duration, e.duration);
    EXPECT_EQ(a.size, e.size);
    EXPECT_EQ(a.path, e.path);
    // This ASSERT returns only from this helper. It also keeps the loop below from indexing past
    // the shorter track list.
    ASSERT_EQ(a.audioTracks.size(), e.audioTracks.size());
    for (size_t i = 0; i < a.audioTracks.size(); ++i) {
        EXPECT_EQ(a.audioTracks[i].channels, e.audioTracks[i].channels);
        EXPECT_EQ(a.audioTracks[i].sampleRate, e.audioTracks[i].sampleRate);
        EXPECT_EQ(a.audioTracks[i].name, e.audioTracks[i].name);
        EXPECT_EQ(a.audioTracks[i].type, e.audioTracks[i].type);
    }
    ASSERT_EQ(a.videoTracks.size(), e.videoTracks.size());
    for (size_t i = 0; i < a.videoTracks.size(); ++i) {
        EXPECT_EQ(a.videoTracks[i].width, e.videoTracks[i].width);
        EXPECT_EQ(a.videoTracks[i].height, e.videoTracks[i].height);
        EXPECT_EQ(a.videoTracks[i].frameRateNum, e.videoTracks[i].frameRateNum);
        EXPECT_EQ(a.videoTracks[i].frameRateDen, e.videoTracks[i].frameRateDen);
        EXPECT_EQ(a.videoTracks[i].name, e.videoTracks[i].name);
        EXPECT_EQ(a.videoTracks[i].type, e.videoTracks[i].type);
    }
    const encodeOptions &ao = *actual.options;
    const encodeOptions &eo = *expected.options;
    EXPECT_EQ(ao.path, eo.path);
    EXPECT_EQ(ao.channels, eo.channels);
    EXPECT_EQ(ao.sampleRate, eo.sampleRate);
    EXPECT_EQ(ao.audioQuality, eo.audioQuality);
    EXPECT_EQ(ao.bitrate, eo.bitrate);
    EXPECT_EQ(ao.quality, eo.quality);
    EXPECT_EQ(ao.rescale, eo.rescale);
    EXPECT_EQ(ao.rescaleAlg, eo.rescaleAlg);
    EXPECT_EQ(ao.rescaleWidth, eo.rescaleWidth);
    EXPECT_EQ(ao.rescaleHeight, eo.rescaleHeight);
}

// Runs `run` in a child process, so that a run that blocks or reads without
// end fails the case instead of hanging it or taking the machine's memory:
// the child may map 1 GiB more than it has when it starts, and is ended when
// it has not returned by the wait deadline.
ChildRun inBoundedChild(const std::function<std::string()> &run)
{
    // The lambda runs only in the child, so the lowered limit never reaches the test process or
    // later cases.
    return inChildProcess([&] {
        long pages = 0;
        // The first field of /proc/self/statm is the process's total size in pages. If the file
        // cannot be opened or parsed, pages stays 0 and no limit is set.
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        struct rlimit memory {};
        getrlimit(RLIMIT_AS, &memory);
        // With 50000 pages of 4096 bytes, the cap is 204800000 + 1073741824 = 1278541824 bytes of
        // address space.
        const rlim_t cap = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{1} << 30);
        // Only the soft limit is lowered, and only when the hard limit leaves room for the cap,
        // since a soft limit above the hard one would be refused.
        if (pages > 0 && (memory.rlim_max == RLIM_INFINITY || cap < memory.rlim_max)) {
            memory.rlim_cur = cap;
            setrlimit(RLIMIT_AS, &memory);
        }
        // The parent later compares the string the case returns through result.report.
        return run();
    });
}

// Options read from groups without members: every number 0, rescale off.
void expectNoOptions(const encodeOptions &options)
{
    EXPECT_EQ(options.channels, 0);
    EXPECT_EQ(options.sampleRate, 0);
    EXPECT_EQ(options.audioQuality, 0.0f);
    EXPECT_EQ(options.bitrate, 0);
    EXPECT_EQ(options.quality, 0);
    EXPECT_FALSE(options.rescale);
    EXPECT_EQ(options.rescaleAlg, 0);
    EXPECT_EQ(options.rescaleWidth, 0);
    EXPECT_EQ(options.rescaleHeight, 0);
}

// Each case gets its own temporary folder and a fresh BatchList whose path starts empty. The
// failure cases rely on that empty path to show that a failed load or save took none.
class BatchListTest : public testing::Test {
protected:
    // Loads a document written into the test folder.
    int loadText(const std::string &text, LoadedJobs &loaded)
    {
        // Every call overwrites the same in.tbl, so cases that load several texts in a loop reuse
        // one file. A successful load leaves list.path equal to dir.file("in.tbl").
        writeFile(dir.file("in.tbl"), text);
        return list.load(dir.file("in.tbl"), loaded.jobs);
    }

    TempDir dir;
    BatchList list;
};

// ---- Writing

TEST_F(BatchListTest, OneJobIsWrittenByteForByte)
{
    const auto job = exampleJob();
    // The batch is a list of borrowed pointers. A result of 0 means the file was written, and
    // success also makes the target the list's remembered path.
    ASSERT_EQ(list.saveTo(dir.file("one.tbl"), {job.get()}), 0);
    EXPECT_EQ(readFile(dir.file("one.tbl")), kExampleText);
    EXPECT_EQ(list.path, dir.file("one.tbl"));
}

TEST_F(BatchListTest, EmptyBatchIsThreeLinesAndLoadsBack)
{
    ASSERT_EQ(list.saveTo(dir.file("empty.tbl"), {}), 0);
    // An empty batch writes the jobs array as [] on one line, with nothing between the brackets.
    EXPECT_EQ(readFile(dir.file("empty.tbl")), "{\n   \"jobs\" : []\n}\n");

    BatchList other;
    LoadedJobs loaded;
    // A separate, unnamed BatchList loads the file, so the path check shows that a successful load
    // takes the path it read.
    EXPECT_EQ(other.load(dir.file("empty.tbl"), loaded.jobs), 0);
    EXPECT_TRUE(loaded.jobs.empty());
    EXPECT_EQ(other.path, dir.file("empty.tbl"));
}

TEST_F(BatchListTest, JobsRoundTripInOrder)
{
    auto first = exampleJob();
    auto second = exampleJob("/movies/second.avi", "/out/second.tvc");
    // With no audio tracks the writer still writes the member, as an empty array; the text check
    // below looks for it.
    second->info->audioTracks.clear();  // a movie without audio
    second->info->duration = 0.04;
    // 0.4f is not exactly 0.4. Widened to double and written with sixteen significant digits it
    // becomes 0.4000000059604645, and narrowed back to float on load it is 0.4f again.
    second->options->audioQuality = 0.4f;
    second->options->quality = 2;
    second->options->rescale = true;
    second->options->rescaleAlg = 4;
    second->options->rescaleWidth = 640;
    second->options->rescaleHeight = 360;
    // All 64 bits are set, so each 32-bit half is 4294967295, the largest 32-bit value.
    second->info->size = 0xFFFFFFFFFFFFFFFFull;

    ASSERT_EQ(list.saveTo(dir.file("two.tbl"), {first.get(), second.get()}), 0);
    const std::string text = readFile(dir.file("two.tbl"));
    EXPECT_NE(text.find("\"i_at\" : [],\n"), std::string::npos);
    EXPECT_NE(text.find("\"o_at_audioQuality\" : 0.4000000059604645,\n"), std::string::npos);
    // Only the high half is searched for; the low half has the same digits.
    EXPECT_NE(text.find("\"i_size_hi\" : 4294967295,\n"), std::string::npos);

    LoadedJobs loaded;
    ASSERT_EQ(list.load(dir.file("two.tbl"), loaded.jobs), 0);
    ASSERT_EQ(loaded.jobs.size(), 2u);
    expectSameJob(*loaded.jobs[0], *first);
    expectSameJob(*loaded.jobs[1], *second);
    EXPECT_EQ(loaded.jobs[1]->options->audioQuality, 0.4f);
    // The first job's 5 GiB size must survive the split into halves while the second job in the
    // same file holds the largest size.
    EXPECT_EQ(loaded.jobs[0]->info->size, 5368709120ull);
}

TEST_F(BatchListTest, NonAsciiPathIsWrittenAsRawUtf8)
{
    // The path mixes characters outside ASCII with double quotes. The file must escape the quotes
    // as \" but leave the other bytes as they are.
    const wxString movie = wxString::FromUTF8("/home/\xC3\xA5se/\xE6\x98\xA0\xE7\x94\xBB \"1\".mov");
    const auto job = exampleJob(movie, wxString::FromUTF8("/home/\xC3\xA5se/\xE6\x98\xA0\xE7\x94\xBB \"1\".tvc"));
    ASSERT_EQ(list.saveTo(dir.file("utf8.tbl"), {job.get()}), 0);
    const std::string text = readFile(dir.file("utf8.tbl"));
    EXPECT_NE(text.find("\"i_path\" : \"/home/\xC3\xA5se/\xE6\x98\xA0\xE7\x94\xBB \\\"1\\\".mov\""), std::string::npos);
    EXPECT_EQ(text.find("\\u"), std::string::npos);

    LoadedJobs loaded;
    ASSERT_EQ(list.load(dir.file("utf8.tbl"), loaded.jobs), 0);
    ASSERT_EQ(loaded.jobs.size(), 1u);
    expectSameJob(*loaded.jobs[0], *job);
}

// A name that is not UTF-8 is held as the toolkit reads it from the file
// system: each byte that UTF-8 does not take is a private-use character,
// written as that character's UTF-8. The file stays valid UTF-8 and the path
// loads back to the same bytes.
TEST_F(BatchListTest, NameThatIsNotUtf8IsKeptByteForByte)
{
    // For a path given as bytes, fileNames.name gives the wxString the case hands to exampleJob,
    // saveTo and load. The results are checked against the original bytes.
    const WindowProgramFileNames fileNames;
    // Neither name is valid UTF-8. Each one runs through the whole save and load on its own.
    for (const std::string name : {"lat\xE9in1", "\xFF\xFE"}) {
        SCOPED_TRACE(name);
        const std::string moviePath = dir.file(name + ".mp4");
        const std::string outputPath = dir.file(name + ".tvc");
        const std::string listPath = dir.file(name + ".tbl");
        const auto job = exampleJob(fileNames.name(moviePath), fileNames.name(outputPath));
        // The list file's own name is one of the odd names too, so the save has to open it by
        // those same bytes.
        ASSERT_EQ(list.saveTo(fileNames.name(listPath), {job.get()}), 0);

        // readFile opens the byte path directly. An empty text would mean the save wrote under
        // some other name.
        const std::string text = readFile(listPath);
        ASSERT_FALSE(text.empty());
        // With a null output buffer, ToWChar only measures the conversion, returning wxCONV_FAILED
        // when the bytes are not valid UTF-8. This checks the whole file.
        EXPECT_NE(wxConvUTF8.ToWChar(nullptr, 0, text.data(), text.size()), wxCONV_FAILED);
        EXPECT_EQ(text.find("\\u"), std::string::npos);

        LoadedJobs loaded;
        ASSERT_EQ(list.load(fileNames.name(listPath), loaded.jobs), 0);
        ASSERT_EQ(loaded.jobs.size(), 1u);
        // Turned back into bytes, the loaded paths must equal the names the case started from.
        EXPECT_EQ(toFileSystem(loaded.jobs[0]->info->path), moviePath);
        EXPECT_EQ(toFileSystem(loaded.jobs[0]->options->path), outputPath);
    }
}

// The longest path the system takes, and the empty one, load as they are.
TEST_F(BatchListTest, PathsUpToTheSystemsLimitLoad)
{
    // "/" plus PATH_MAX − 2 letters is PATH_MAX − 1 bytes, leaving room for the terminating NUL;
    // where PATH_MAX is 4096 that is 4095 bytes. MalformedContentFailsTheWholeLoad refuses a path
    // one byte longer.
    const std::string longest = "/" + std::string(PATH_MAX - 2, 'a');
    LoadedJobs loaded;
    // The output path is the empty string and must load as empty rather than fail.
    ASSERT_EQ(loadText(R"({"jobs": [{"i_path": ")" + longest + R"(", "o_path": ""}]})", loaded), 0);
    ASSERT_EQ(loaded.jobs.size(), 1u);
    EXPECT_EQ(loaded.jobs[0]->info->path.length(), size_t(PATH_MAX - 1));
    EXPECT_TRUE(loaded.jobs[0]->options->path.empty());
}

// JSON has no infinity or NaN; a file holding one could never be loaded again.
TEST_F(BatchListTest, NonFiniteDurationIsWrittenAsNullAndLoadsAgain)
{
    auto infinite = exampleJob();
    infinite->info->duration = std::numeric_limits<double>::infinity();
    auto notANumber = exampleJob();
    notANumber->info->duration = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(list.saveTo(dir.file("again.tbl"), {infinite.get(), notANumber.get()}), 0);
    const std::string text = readFile(dir.file("again.tbl"));
    // Both jobs must be written with null, so the search starts again past the first match to find
    // a second one.
    const size_t firstNull = text.find("\"i_duration\" : null,");
    ASSERT_NE(firstNull, std::string::npos);
    EXPECT_NE(text.find("\"i_duration\" : null,", firstNull + 1), std::string::npos);

    LoadedJobs loaded;
    ASSERT_EQ(list.load(dir.file("again.tbl"), loaded.jobs), 0);
    ASSERT_EQ(loaded.jobs.size(), 2u);
    for (const BatchJob *job : loaded.jobs) {
        // null reads back as a duration of 0. The unchanged size shows the rest of each job was
        // read normally.
        EXPECT_EQ(job->info->duration, 0.0);
        EXPECT_EQ(job->info->size, 5368709120ull);
    }
}

// A batch that loads saves to a file that loads again, even with values at
// the ends of their types, whose sixteen written digits lie beyond them.
TEST_F(BatchListTest, ExtremeRealsSaveToAFileThatLoadsAgain)
{
    // durationAgain is what the load must give, which need not be the value saved. Rounding the
    // largest double to sixteen digits gives 1.797693134862316e308, which lies above it and which
    // the reader refuses as beyond double. The case therefore expects the value one unit lower in
    // the sixteenth digit, 1.797693134862315e308. The denormal minimums come back unchanged.
    const struct {
        double duration;
        float audioQuality;
        double durationAgain;
    } cases[] = {
        {std::numeric_limits<double>::max(), std::numeric_limits<float>::max(), 1.797693134862315e308},
        {-std::numeric_limits<double>::max(), -std::numeric_limits<float>::max(), -1.797693134862315e308},
        {std::numeric_limits<double>::denorm_min(), std::numeric_limits<float>::denorm_min(),
         std::numeric_limits<double>::denorm_min()},
    };
    // Every case saves to the same extreme.tbl, replacing the text of the case before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.duration);
        auto job = exampleJob();
        job->info->duration = c.duration;
        job->options->audioQuality = c.audioQuality;
        ASSERT_EQ(list.saveTo(dir.file("extreme.tbl"), {job.get()}), 0);
        LoadedJobs loaded;
        ASSERT_EQ(list.load(dir.file("extreme.tbl"), loaded.jobs), 0);
        ASSERT_EQ(loaded.jobs.size(), 1u);
        EXPECT_EQ(loaded.jobs[0]->info->duration, c.durationAgain);
        // audioQuality must come back exactly in every case, even for the largest and smallest
        // floats.
        EXPECT_EQ(loaded.jobs[0]->options->audioQuality, c.audioQuality);
    }
}

TEST_F(BatchListTest, CommaLocaleChangesNeitherTextNorReading)
{
    // Tries to build a locale whose decimal separator is a comma, inside the test folder. When it
    // is not active the case is skipped rather than failed.
    CommaLocale comma(dir.path());
    if (!comma.active())
        GTEST_SKIP() << "no comma locale can be built here (localedef or the de_DE sources missing)";
    const auto job = exampleJob();
    job->options->audioQuality = 0.4f;
    ASSERT_EQ(list.saveTo(dir.file("comma.tbl"), {job.get()}), 0);
    const std::string text = readFile(dir.file("comma.tbl"));
    // The written reals still use a dot, so the file's text does not depend on the locale, and the
    // load below must read them the same way.
    EXPECT_NE(text.find("\"i_duration\" : 12.3450,"), std::string::npos);
    EXPECT_NE(text.find("\"o_at_audioQuality\" : 0.4000000059604645,"), std::string::npos);

    LoadedJobs loaded;
    ASSERT_EQ(list.load(dir.file("comma.tbl"), loaded.jobs), 0);
    ASSERT_EQ(loaded.jobs.size(), 1u);
    expectSameJob(*loaded.jobs[0], *job);
}

// ---- Saving never destroys the previous file

TEST_F(BatchListTest, FailedWriteLeavesThePreviousFileAndPath)
{
    const auto job = exampleJob();
    const std::string target = dir.file("kept.tbl");
    // The empty batch is written before the limit is set, which gives a previous file to compare
    // with.
    ASSERT_EQ(list.saveTo(target, {}), 0);
    const std::string before = readFile(target);

    // A file-size limit below the new text makes the write fail part-way.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered, to 100 bytes. That is more than the empty batch but less
    // than two jobs' text, so the new save fails part of the way through.
    small.rlim_cur = 100;
    // The default action of SIGXFSZ ends the process. Ignoring it makes the write beyond the limit
    // fail with an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The same job twice is enough, since the text only has to pass 100 bytes.
    const int result = list.saveTo(target, {job.get(), job.get()});
    BatchList unnamed;
    const int unnamedResult = unnamed.saveTo(target, {job.get(), job.get()});
    // The limit and the signal are put back before the expectations, so the rest of the case and
    // the later cases can write files of any size.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, BatchList::kSaveCannotWrite);
    EXPECT_EQ(readFile(target), before);
    EXPECT_EQ(list.path, target);
    EXPECT_EQ(unnamedResult, BatchList::kSaveCannotWrite);
    EXPECT_TRUE(unnamed.path.empty()) << "a list takes a path only when its save was written";
    // A temporary or partial file left by either failed save would make this count two.
    size_t files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "the unfinished file must not stay behind";
}

TEST_F(BatchListTest, SaveReplacesTheFileAndKeepsItsPermissions)
{
    const std::string target = dir.file("replaced.tbl");
    // The old text is longer than the new one, so a save that wrote in place without shortening
    // the file would leave its tail behind.
    writeFile(target, "old text that is longer than the new batch, so nothing of it may remain\n"
                      "old text that is longer than the new batch, so nothing of it may remain\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);

    ASSERT_EQ(list.saveTo(target, {}), 0);
    EXPECT_EQ(readFile(target), "{\n   \"jobs\" : []\n}\n");
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits, so the mode
    // must be exactly the 0640 set above.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(BatchListTest, SaveThroughALinkWritesTheLinkedFile)
{
    const std::string real = dir.file("real.tbl");
    const std::string link = dir.file("link.tbl");
    writeFile(real, "old");
    // The link's target exists before the save and holds text the save must replace.
    std::filesystem::create_symlink(real, link);

    ASSERT_EQ(list.saveTo(link, {}), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(real), "{\n   \"jobs\" : []\n}\n");
    // The list remembers the link's path as given, not the file it points to.
    EXPECT_EQ(list.path, link);
}

TEST_F(BatchListTest, SaveThatCannotOpenKeepsPath)
{
    ASSERT_EQ(list.saveTo(dir.file("first.tbl"), {}), 0);
    const struct {
        std::string path;
    } cases[] = {
        {dir.file("missing/folder.tbl")},
        {dir.path()},  // a folder
        {""},
    };
    // A missing folder, a folder itself and the empty path all fail to open. After each one the
    // remembered path is still the first file.
    for (const auto &c : cases) {
        EXPECT_EQ(list.saveTo(c.path, {}), BatchList::kSaveCannotOpen) << c.path;
        EXPECT_EQ(list.path, dir.file("first.tbl"));
    }
}

// The text of `count` example jobs, as saved.
std::string batchText(size_t count)
{
    // A scratch folder of its own keeps the fixture's folder free of extra files.
    TempDir scratch;
    const auto job = exampleJob();
    BatchList writer;
    // This uses EXPECT rather than ASSERT, because a fatal assertion can only be used in a
    // function returning void.
    EXPECT_EQ(writer.saveTo(scratch.file("batch.tbl"), std::vector<BatchJob *>(count, job.get())), 0);
    return readFile(scratch.file("batch.tbl"));
}

// A batch goes only into a regular file. A FIFO whose reader never reads
// would take the first 64 KiB of a larger batch and keep the save waiting for
// ever; a device takes anything and keeps none of it. Neither is opened for
// writing at all: the save can't open it, and nothing is written.
TEST_F(BatchListTest, SaveToAnythingButARegularFileWritesNothing)
{
    FifoEnd fifo(dir.file("fifo.tbl"));
    ASSERT_TRUE(fifo.made());
    // The read end is held open, so the FIFO has a reader that takes nothing. A write would fill
    // the pipe and then wait.
    ASSERT_TRUE(fifo.openForReading());
    const std::string linkToNull = dir.file("null.tbl");
    std::filesystem::create_symlink("/dev/null", linkToNull);
    const auto job = exampleJob();
    const std::vector<BatchJob *> jobs(200, job.get());
    // 200 copies of the example job give more than 65536 bytes of text, so a save into the FIFO
    // could not finish without someone draining it.
    ASSERT_GT(batchText(jobs.size()).size(), 65536u) << "more than a FIFO holds";
    const struct {
        const char *name;
        std::string path;
    } cases[] = {
        {"a FIFO whose reader never reads", fifo.path()},
        {"/dev/null", "/dev/null"},
        {"a link to /dev/null", linkToNull},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun result = inBoundedChild([&] {
            BatchList saving;
            const int code = saving.saveTo(c.path, jobs);
            // The parent cannot see the child's list, so whether it took the path is folded into
            // the report, which must then be the bare code.
            return std::to_string(code) + (saving.path.empty() ? "" : ", and took the path");
        });
        EXPECT_TRUE(result.ended) << result.failure;
        EXPECT_EQ(result.report, std::to_string(BatchList::kSaveCannotOpen));
    }
    // Drained in the parent after every case. Zero bytes shows that no save wrote into the FIFO.
    EXPECT_EQ(fifo.drain(), 0u) << "bytes written into the FIFO";
    // The link to /dev/null must not be replaced by a file holding the batch.
    EXPECT_TRUE(std::filesystem::is_symlink(linkToNull));
}

// A failed save is reported by its result (and the caller's log line) only:
// the toolkit's log, which shows message boxes, hears nothing of it.
TEST_F(BatchListTest, FailedSaveLeavesTheToolkitLogAlone)
{
    CapturingLog capture;
    wxLog *previous = wxLog::SetActiveTarget(&capture);
    // Logging is switched on so that any message the save sent would reach the capture. Both
    // settings are restored before the expectations.
    const bool wasEnabled = wxLog::EnableLogging(true);
    const int missingFolder = list.saveTo(dir.file("missing/batch.tbl"), {});
    const int folder = list.saveTo(dir.path(), {});
    wxLog::EnableLogging(wasEnabled);
    wxLog::SetActiveTarget(previous);

    EXPECT_EQ(missingFolder, BatchList::kSaveCannotOpen);
    EXPECT_EQ(folder, BatchList::kSaveCannotOpen);
    // The streamed message is evaluated only when the expectation fails, that is when messages is
    // not empty, so front() is never called on an empty list.
    EXPECT_TRUE(capture.messages.empty()) << capture.messages.front();
}

TEST_F(BatchListTest, SaveWritesToTheRememberedPath)
{
    const auto job = exampleJob();
    // save uses the remembered path, and a list that has none cannot open anything.
    EXPECT_EQ(list.save({job.get()}), BatchList::kSaveCannotOpen) << "no file yet";
    ASSERT_EQ(list.saveTo(dir.file("named.tbl"), {}), 0);
    // After saveTo has named the file, save writes the job there, replacing the empty batch.
    ASSERT_EQ(list.save({job.get()}), 0);
    EXPECT_EQ(readFile(dir.file("named.tbl")), kExampleText);
    EXPECT_EQ(list.path, dir.file("named.tbl"));
}

// ---- Reading

TEST_F(BatchListTest, CommentsAndTrailingTextAreIgnored)
{
    LoadedJobs loaded;
    // The text has a line comment before the document, a block comment and a line comment inside
    // it, and plain words after the closing brace. All of these are skipped and the load succeeds.
    ASSERT_EQ(loadText("// saved by hand\n"
                       "{ \"jobs\" : [ { /* the movie */ \"i_path\" : \"/m.mov\", // path\n"
                       "  \"o_vt\" : [ { \"o_vt_bitrate\" : 700 } ] } ] }\n"
                       "this is not JSON and is not read",
                       loaded),
              0);
    ASSERT_EQ(loaded.jobs.size(), 1u);
    EXPECT_EQ(loaded.jobs[0]->info->path, "/m.mov");
    // bitrate comes from the first element of o_vt. Members the text does not give keep their
    // defaults.
    EXPECT_EQ(loaded.jobs[0]->options->bitrate, 700);
    EXPECT_EQ(list.path, dir.file("in.tbl"));
}

TEST_F(BatchListTest, LoadFailureCodes)
{
    // Text that is not JSON gives kLoadNotJson: a leading byte-order mark, a byte that is not
    // UTF-8, an unfinished document, an empty file, or a number too large for a double. A document
    // without a jobs member, with jobs null, or that is null itself gives kLoadNoJobs.
    const struct {
        const char *name;
        std::string text;
        int code;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF{\"jobs\": []}", BatchList::kLoadNotJson},
        {"not UTF-8", "{\"jobs\": [{\"i_path\": \"\xFF\"}]}", BatchList::kLoadNotJson},
        {"not JSON", "{\"jobs\": [", BatchList::kLoadNotJson},
        {"empty file", "", BatchList::kLoadNotJson},
        {"number beyond double", "{\"jobs\": [{\"i_duration\": 1e999}]}", BatchList::kLoadNotJson},
        {"jobs absent", "{\"job\": []}", BatchList::kLoadNoJobs},
        {"jobs null", "{\"jobs\": null}", BatchList::kLoadNoJobs},
        {"document null", "null", BatchList::kLoadNoJobs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoadedJobs loaded;
        // The same list serves every case and must stay without a path after each failure.
        EXPECT_EQ(loadText(c.text, loaded), c.code);
        EXPECT_TRUE(loaded.jobs.empty());
        EXPECT_TRUE(list.path.empty());
    }
}

TEST_F(BatchListTest, LoadOfMissingFileOrFolder)
{
    LoadedJobs loaded;
    // A missing file cannot be opened, while a folder opens but cannot be read, so the two give
    // different codes.
    EXPECT_EQ(list.load(dir.file("absent.tbl"), loaded.jobs), BatchList::kLoadCannotOpen);
    EXPECT_EQ(list.load(dir.path(), loaded.jobs), BatchList::kLoadCannotRead);
    EXPECT_TRUE(loaded.jobs.empty());
    EXPECT_TRUE(list.path.empty());
}

// Anything but a regular file has no length to read to: a FIFO without a
// writer would block the open, /dev/zero never ends, /dev/null is empty but
// is no batch. None is read: the length cannot be found.
TEST_F(BatchListTest, LoadOfAnythingButARegularFileReadsNothing)
{
    const std::string fifo = dir.file("fifo.tbl");
    // No process ever opens this FIFO for writing, so an open for reading would wait for ever.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string linkToZero = dir.file("zero.tbl");
    std::filesystem::create_symlink("/dev/zero", linkToZero);
    const std::string linkToFifo = dir.file("fifo-link.tbl");
    std::filesystem::create_symlink(fifo, linkToFifo);
    const struct {
        const char *name;
        std::string path;
    } cases[] = {
        {"FIFO", fifo},
        {"link to a FIFO", linkToFifo},
        {"link to /dev/zero", linkToZero},
        {"/dev/null", "/dev/null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun result = inBoundedChild([&] {
            LoadedJobs loaded;
            // The fixture's list is used inside the child. Its jobs and path are checked there,
            // and only the outcome comes back as text.
            const int code = list.load(c.path, loaded.jobs);
            return loaded.jobs.empty() && list.path.empty()
                       ? std::to_string(code)
                       : std::string("a failed load appended jobs or took the path");
        });
        // ASSERT stops at the first case that did not end, instead of waiting out the deadline
        // again for each later one.
        ASSERT_TRUE(result.ended) << result.failure;
        EXPECT_EQ(result.report, std::to_string(BatchList::kLoadCannotRead));
    }
}

// A failed load, like a failed save, is told by its result alone.
TEST_F(BatchListTest, FailedLoadLeavesTheToolkitLogAlone)
{
    writeFile(dir.file("not-utf8.tbl"), "{\"jobs\": [{\"i_path\": \"\xFF\"}]}");
    writeFile(dir.file("not-json.tbl"), "{\"jobs\": [");
    writeFile(dir.file("malformed.tbl"), R"({"jobs": [{"i_path": 5}]})");
    CapturingLog capture;
    wxLog *previous = wxLog::SetActiveTarget(&capture);
    const bool wasEnabled = wxLog::EnableLogging(true);
    std::vector<int> codes;
    LoadedJobs loaded;
    for (const char *name : {"absent.tbl", "", "not-utf8.tbl", "not-json.tbl", "malformed.tbl"})
        codes.push_back(list.load(*name ? dir.file(name) : dir.path(), loaded.jobs));
    wxLog::EnableLogging(wasEnabled);
    wxLog::SetActiveTarget(previous);

    // One code per load, in the order of the names; each kind of failure keeps its own code.
    EXPECT_EQ(codes, (std::vector<int>{BatchList::kLoadCannotOpen, BatchList::kLoadCannotRead, BatchList::kLoadNotJson,
                                       BatchList::kLoadNotJson, BatchList::kLoadMalformed}));
    EXPECT_TRUE(capture.messages.empty()) << capture.messages.front();
}

TEST_F(BatchListTest, LoadAppendsToWhatTheVectorHolds)
{
    LoadedJobs loaded;
    // The earlier entry stays first, and the loaded jobs follow it in file order.
    loaded.jobs.push_back(new BatchJob);
    ASSERT_EQ(loadText(R"({"jobs": [{"i_path": "a"}, {"i_path": "b"}]})", loaded), 0);
    ASSERT_EQ(loaded.jobs.size(), 3u);
    EXPECT_EQ(loaded.jobs[1]->info->path, "a");
    EXPECT_EQ(loaded.jobs[2]->info->path, "b");
}

// Values the reader accepts although they are not what the writer makes.
TEST_F(BatchListTest, LenientValuesReadAsZeroFalseOrEmpty)
{
    LoadedJobs loaded;
    // Where the writer puts numbers, booleans, strings or arrays, the wrong types here are read as
    // zero, false or empty rather than failing. Four jobs cover the cases.
    ASSERT_EQ(loadText(R"({"jobs": [
        {"i_duration": null, "i_size_hi": true, "i_size_lo": 7.9, "i_path": null,
         "i_at": [{"i_at_channels": -1.9, "i_at_sampleRate": false}], "i_vt": null,
         "o_at": [{"o_at_channels": 1, "o_at_audioQuality": true}, {"o_at_channels": 2}],
         "o_vt": [{"o_vt_rescale": 3, "o_vt_quality": 2147483647.5}]},
        {"i_at": 5, "i_vt": {}, "o_at": [], "o_vt": null},
        {"i_at": "x", "i_vt": false, "o_vt": [{"o_vt_rescale": 0.0}]},
        {}
    ]})",
                       loaded),
              0);
    ASSERT_EQ(loaded.jobs.size(), 4u);

    const BatchJob &first = *loaded.jobs[0];
    EXPECT_EQ(first.info->duration, 0.0);
    // i_size_hi true reads as 1 and i_size_lo 7.9 as 7, so the size is 1 × 4294967296 + 7 =
    // 4294967303.
    EXPECT_EQ(first.info->size, (1ull << 32) + 7);
    EXPECT_TRUE(first.info->path.empty());
    ASSERT_EQ(first.info->audioTracks.size(), 1u);
    // -1.9 is cut toward zero to -1, not rounded to -2.
    EXPECT_EQ(first.info->audioTracks[0].channels, -1);
    EXPECT_EQ(first.info->audioTracks[0].sampleRate, 0);
    EXPECT_TRUE(first.info->videoTracks.empty());
    EXPECT_EQ(first.options->channels, 1) << "only the first element of o_at is read";
    // true for a real reads as 1.0, and o_vt_rescale 3 reads as true.
    EXPECT_EQ(first.options->audioQuality, 1.0f);
    EXPECT_TRUE(first.options->rescale);
    // 2147483647.5 cut to 2147483647 fits an int and is accepted, while 2147483648.0 is refused as
    // malformed further down.
    EXPECT_EQ(first.options->quality, 2147483647);

    // The other three jobs give i_at and i_vt as a number, an empty object, a string or false, and
    // all read as no tracks. Their option groups are empty, null or hold only rescale 0.0, and all
    // read as zeros.
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const BatchJob &job = *loaded.jobs[i];
        EXPECT_TRUE(job.info->audioTracks.empty());
        EXPECT_TRUE(job.info->videoTracks.empty());
        expectNoOptions(*job.options);
    }
}

// An element that is null has no members, like an empty object.
TEST_F(BatchListTest, OptionGroupWhoseElementIsNullReadsAsZeros)
{
    // In each document a null element comes first. Whatever a later element holds is not read, so
    // all options stay zero.
    for (const char *job : {R"({"o_at": [null], "o_vt": [null]})", R"({"o_at": [null, {"o_at_channels": 2}]})",
                            R"({"o_vt": [null, {"o_vt_bitrate": 5000}]})"}) {
        SCOPED_TRACE(job);
        LoadedJobs loaded;
        ASSERT_EQ(loadText(std::string("{\"jobs\": [") + job + "]}", loaded), 0);
        ASSERT_EQ(loaded.jobs.size(), 1u);
        expectNoOptions(*loaded.jobs[0]->options);
    }
}

// Values nested more deeply than the JSON reader goes (it throws beyond 1000
// levels) are not JSON to the batch list; the program goes on.
TEST_F(BatchListTest, NestingBeyondTheReadersDepthIsNotJson)
{
    std::string nestedObjects;
    // 100000 objects, each the value of the one before. This goes far beyond the reader's depth
    // while the whole text stays about 700 KB.
    for (int i = 0; i < 100000; ++i)
        nestedObjects += "{\"a\": ";
    nestedObjects += "1" + std::string(100000, '}');
    // Counting the document object, 1001 arrays inside jobs reach 1002 levels. The unclosed arrays
    // pass the limit before the text ends, and the last case nests inside a job's o_vt.
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"1001 arrays in jobs", "{\"jobs\": " + std::string(1001, '[') + std::string(1001, ']') + "}"},
        {"100,000 nested objects", "{\"jobs\": [], \"x\": " + nestedObjects + "}"},
        {"200,000 unclosed arrays", std::string(200000, '[')},
        {"deep inside a job", "{\"jobs\": [{\"o_vt\": " + std::string(2000, '[') + std::string(2000, ']') + "}]}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoadedJobs loaded;
        EXPECT_EQ(loadText(c.text, loaded), BatchList::kLoadNotJson);
        EXPECT_TRUE(loaded.jobs.empty());
        EXPECT_TRUE(list.path.empty());
    }
}

TEST_F(BatchListTest, JobsThatAreNotAListReadAsNoJobs)
{
    // jobs given as a number, a string, a boolean or an empty object reads as an empty batch. An
    // object with members is malformed instead.
    for (const char *jobs : {"5", "\"x\"", "true", "{}"}) {
        LoadedJobs loaded;
        EXPECT_EQ(loadText(std::string("{\"jobs\": ") + jobs + "}", loaded), 0) << jobs;
        EXPECT_TRUE(loaded.jobs.empty());
    }
}

// Content that cannot be turned into jobs fails the whole load: nothing is
// appended, not even the sound jobs before it, and the path stays.
TEST_F(BatchListTest, MalformedContentFailsTheWholeLoad)
{
    // Where the document has a jobs list, a sound empty job comes before the bad one. 4294967296
    // is one more than a 32-bit half holds, and 2147483648 is one above the largest int. "/" plus
    // PATH_MAX − 1 letters is PATH_MAX bytes, one more than accepted. The repeated two-byte
    // sequence reaches the limit with half as many characters, so the limit counts bytes. An empty
    // object for o_at or a null track is refused, though an empty object for i_vt or a null o_at
    // element is not.
    const struct {
        const char *name;
        std::string document;
    } cases[] = {
        {"document is an array", R"([{"jobs": []}])"},
        {"document is a number", "5"},
        {"jobs is an object with members", R"({"jobs": {"a": {}}})"},
        {"job is a number", R"({"jobs": [{}, 5]})"},
        {"job is null", R"({"jobs": [{}, null]})"},
        {"job is an array", R"({"jobs": [{}, []]})"},
        {"string for a number", R"({"jobs": [{}, {"i_duration": "12"}]})"},
        {"array for a number", R"({"jobs": [{}, {"i_size_lo": [1]}]})"},
        {"negative size", R"({"jobs": [{}, {"i_size_hi": -1}]})"},
        {"size beyond 32 bits", R"({"jobs": [{}, {"i_size_lo": 4294967296}]})"},
        {"int field beyond 32 bits", R"({"jobs": [{}, {"o_vt": [{"o_vt_bitrate": 2147483648}]}]})"},
        {"real beyond an int field", R"({"jobs": [{}, {"i_vt": [{"i_vt_width": -3e9}]}]})"},
        {"real beyond an int field", R"({"jobs": [{}, {"i_vt": [{"i_vt_height": 2147483648.0}]}]})"},
        {"quality beyond single precision", R"({"jobs": [{}, {"o_at": [{"o_at_audioQuality": 1e300}]}]})"},
        {"number for a path", R"({"jobs": [{}, {"i_path": 5}]})"},
        {"boolean for a path", R"({"jobs": [{}, {"o_path": true}]})"},
        {"array for a name", R"({"jobs": [{}, {"i_at": [{"i_at_name": ["a"]}]}]})"},
        {"object for a type", R"({"jobs": [{}, {"i_vt": [{"i_vt_type": {}}]}]})"},
        {"string for rescale", R"({"jobs": [{}, {"o_vt": [{"o_vt_rescale": "yes"}]}]})"},
        {"i_at is an object with members", R"({"jobs": [{}, {"i_at": {"i_at_channels": 2}}]})"},
        {"i_vt is an object with members", R"({"jobs": [{}, {"i_vt": {"0": {}}}]})"},
        {"track is a number", R"({"jobs": [{}, {"i_vt": [7]}]})"},
        {"track is null", R"({"jobs": [{}, {"i_at": [null]}]})"},
        {"o_at is an object with members", R"({"jobs": [{}, {"o_at": {"o_at_channels": 2}}]})"},
        {"o_at is an empty object", R"({"jobs": [{}, {"o_at": {}}]})"},
        {"o_vt is a string", R"({"jobs": [{}, {"o_vt": "fast"}]})"},
        {"o_vt element is a number", R"({"jobs": [{}, {"o_vt": [1]}]})"},
        // A NUL would end the name early, and another file be meant.
        {"NUL inside the movie path", R"({"jobs": [{}, {"i_path": "/m/a.mp4\u0000junk"}]})"},
        {"NUL inside the output path", R"({"jobs": [{}, {"o_path": "/m/a.tvc\u0000junk"}]})"},
        // Longer than any path the system takes.
        {"movie path of PATH_MAX bytes", R"({"jobs": [{}, {"i_path": "/)" + std::string(PATH_MAX - 1, 'a') + R"("}]})"},
        {"output path of PATH_MAX bytes",
         R"({"jobs": [{}, {"o_path": "/)" + std::string(PATH_MAX - 1, 'a') + R"("}]})"},
        {"path of fewer characters than bytes",
         R"({"jobs": [{}, {"i_path": "/)" + repeated("\xC3\xA9", PATH_MAX / 2) + R"("}]})"},
        {"path of ten megabytes", R"({"jobs": [{}, {"o_path": "/)" + std::string(10000000, 'a') + R"("}]})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoadedJobs loaded;
        // From here on loaded owns earlier. Its address shows that the first entry is still the
        // same job after the failed load.
        BatchJob *earlier = new BatchJob;
        loaded.jobs.push_back(earlier);
        EXPECT_EQ(loadText(c.document, loaded), BatchList::kLoadMalformed);
        ASSERT_EQ(loaded.jobs.size(), 1u);
        EXPECT_EQ(loaded.jobs[0], earlier);
        EXPECT_TRUE(list.path.empty());
    }
}

}  // namespace
