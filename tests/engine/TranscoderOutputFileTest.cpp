// What a Transcoder lets its encode do to the file at the output path: it
// replaces only an earlier output, it writes no file that another encode is
// writing, and it tells of success only while the path still names the file
// it wrote.
#include "engine/Transcoder.h"

#include "engine/EngineTestSupport.h"
#include "engine/TranscoderRig.h"
#include "support/ChildProcess.h"
#include "support/RecordingEventHandler.h"
#include "support/RowBuilder.h"
#include "support/ScriptedDecoder.h"
#include "support/TolvReader.h"
#include "support/WindowProgramFileNames.h"
#include "tolv_encoder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kJobFrames = 5;

std::string bytesOfFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class TranscoderOutputFileTest : public testing::Test, protected TranscoderRig {
protected:
    void SetUp() override
    {
        av_log_set_level(AV_LOG_QUIET);
        decoder->chunks = scriptedSine(2, 48000, 1.0, 4800);
        decoder->frames = scriptedPatternFrames(64, 48, 25, 1, kJobFrames);
    }

    // The bytes of a whole output of the rig's job, made by an encode of its own.
    std::string earlierOutput()
    {
        TranscoderRig earlier;
        earlier.decoder->frames = scriptedPatternFrames(64, 48, 25, 1, 2);
        earlier.options->path = options->path;
        EXPECT_EQ(earlier.openAndRun(*earlier.makeTranscoder()), 0);
        return bytesOfFile(output);
    }

    // A second encode into the rig's file, of a longer movie, so that what
    // it writes would reach past the end of the rig's own encode; its
    // importer posts to `handler`.
    std::shared_ptr<ScriptedDecoder> longerMovie(std::shared_ptr<EventHandler> *handler)
    {
        auto importer = std::make_shared<ScriptedDecoder>(handler);
        importer->chunks = decoder->chunks;
        importer->frames = scriptedPatternFrames(64, 48, 25, 1, 4 * kJobFrames);
        return importer;
    }

    // The output holds every frame of the job and nothing after its end record.
    void expectWholeOutput()
    {
        TolvReader reader;
        ASSERT_TRUE(loadOutput(reader));
        EXPECT_TRUE(reader.hasEndRecord());
        EXPECT_EQ(reader.trailingBytes(), 0u);
        EXPECT_EQ(reader.header().videoTrackCount, 1u);
        EXPECT_EQ(reader.packets().size(), size_t(kJobFrames));
        std::vector<I420Picture> pictures;
        EXPECT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    }

    std::string line(const char *text, int code) const
    {
        return "Output file '" + output + "' " + text + " (" + std::to_string(code) + ").\n";
    }
};

// What stands at the output path before the encode.
struct ExistingFileCase : RowBuilder<ExistingFileCase> {
    const char *name = "";
    std::function<std::string(const std::string &earlier)> bytes;  // given an earlier output's bytes
    bool throughLink = false;                                      // the output path is a link to the file
    bool unreadable = false;
    bool replaced = false;

    ExistingFileCase holding(std::function<std::string(const std::string &)> content) const
    {
        return with(&ExistingFileCase::bytes, std::move(content));
    }
    ExistingFileCase namedThroughALink() const { return with(&ExistingFileCase::throughLink, true); }
    ExistingFileCase withoutReadPermission() const { return with(&ExistingFileCase::unreadable, true); }
    ExistingFileCase isReplaced() const { return with(&ExistingFileCase::replaced, true); }
};

void PrintTo(const ExistingFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class TranscoderExistingOutput : public TranscoderOutputFileTest,
                                 public testing::WithParamInterface<ExistingFileCase> {};

// An earlier output, whole or left by an encode that was cut short, is
// replaced; any other file is left as it is, and the movie fails with a line
// that names it, before the codec is asked to create the file.
TEST_P(TranscoderExistingOutput, IsReplacedOnlyWhenAnEncodeWroteIt)
{
    const ExistingFileCase &c = GetParam();
    const std::string before = c.bytes(earlierOutput());
    const std::string file = c.throughLink ? dir.file("elsewhere.txt") : output;
    if (c.throughLink) {
        ASSERT_EQ(std::remove(output.c_str()), 0);
        ASSERT_EQ(::symlink(file.c_str(), output.c_str()), 0);
    }
    putFile(file, before);
    if (c.unreadable) {
        ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    }

    testing::internal::CaptureStderr();
    auto transcoder = makeTranscoder();
    const int result = openAndRun(*transcoder);
    transcoder.reset();
    const std::string codecLines = testing::internal::GetCapturedStderr();
    ::chmod(file.c_str(), 0600);

    if (c.replaced) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(errorLines().empty());
        expectWholeOutput();
    } else {
        EXPECT_EQ(result, Transcoder::kOutputNotATolvFileLine.code);
        EXPECT_EQ(errorLines(),
                  std::vector<std::string>{line("is not a Tolv movie file and is left as it is", -10013)});
        EXPECT_EQ(codecLines, "");
        EXPECT_EQ(bytesOfFile(file), before);
    }
    if (c.throughLink) {
        struct stat link {};
        ASSERT_EQ(::lstat(output.c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
    }
}

// An output whose name is not UTF-8 is held, written and checked by the
// name's own bytes, and a file there that no encode wrote is left as it is
// and named in the line as the window shows the name.
TEST_F(TranscoderOutputFileTest, AnOutputWhoseNameIsNotUtf8IsTheFileOfItsBytes)
{
    const WindowProgramFileNames fileNames;
    output = dir.file("lat\xE9in1.tvc");
    options->path = fileNames.name(output);
    EXPECT_EQ(openAndRun(*makeTranscoder()), 0);
    EXPECT_TRUE(errorLines().empty());
    expectWholeOutput();

    putFile(output, "notes");
    EXPECT_EQ(openAndRun(*makeTranscoder()), Transcoder::kOutputNotATolvFileLine.code);
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Output file '" + std::string(options->path.utf8_str()) +
                                                     "' is not a Tolv movie file and is left as it is (-10013).\n"});
    EXPECT_EQ(bytesOfFile(output), "notes");
}

// An encode writes the header at once and the rest as it goes: what it
// leaves when it is cut short, the header's counts not yet written.
std::string cutShort(const std::string &earlier, size_t length)
{
    std::string bytes = earlier.substr(0, length);
    for (size_t at = 40; at < 56 && at < bytes.size(); ++at)
        bytes[at] = '\0';
    return bytes;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderExistingOutput,
    testing::Values(
        ExistingFileCase::named("ADocument").holding([](const std::string &) { return "Dear diary,\n"; }),
        ExistingFileCase::named("ABatchList")
            .holding([](const std::string &) { return "{\n   \"jobs\" : []\n}\n"; }),
        ExistingFileCase::named("TheMagicAlone")
            .holding([](const std::string &earlier) { return "FWS " + std::string("MOOV") + earlier.substr(8); }),
        ExistingFileCase::named("ADocumentThroughALink")
            .holding([](const std::string &) { return "export PATH=/usr/bin\n"; })
            .namedThroughALink(),
        ExistingFileCase::named("AnUnreadableFile")
            .holding([](const std::string &) { return "secret\n"; })
            .withoutReadPermission(),
        ExistingFileCase::named("AnEarlierOutput").holding([](const std::string &earlier) { return earlier; }).isReplaced(),
        ExistingFileCase::named("AnEarlierOutputThroughALink")
            .holding([](const std::string &earlier) { return earlier; })
            .namedThroughALink()
            .isReplaced(),
        ExistingFileCase::named("AnInterruptedOutput")
            .holding([](const std::string &earlier) { return cutShort(earlier, earlier.size() / 2); })
            .isReplaced(),
        ExistingFileCase::named("AHeaderCutShort")
            .holding([](const std::string &earlier) { return cutShort(earlier, 5); })
            .isReplaced(),
        ExistingFileCase::named("AnEmptyFile").holding([](const std::string &) { return ""; }).isReplaced()),
    [](const testing::TestParamInfo<ExistingFileCase> &info) { return std::string(info.param.name); });
// clang-format on

// The output path is a link to a file that isn't there yet: the file is
// made where the link leads, as it always was, and the link stays. A job
// that fails before its file is created leaves no file there, also now that
// the file is held before the codec creates it.
class TranscoderOutputThroughALinkToNowhere : public TranscoderOutputFileTest,
                                              public testing::WithParamInterface<bool> {};

TEST_P(TranscoderOutputThroughALinkToNowhere, GetsItsFileWhereTheLinkLeadsOrNoneWhenTheCodecRefusesTheJob)
{
    const bool refused = GetParam();
    const std::string target = dir.file("target.tvc");
    ASSERT_EQ(::symlink(target.c_str(), output.c_str()), 0);
    if (refused)
        info->videoTracks[0].width = TOLV_MAX_FRAME_SIDE + 1;  // refused by libvpx, before the file is opened

    testing::internal::CaptureStderr();
    auto transcoder = makeTranscoder();
    const int result = openAndRun(*transcoder);
    transcoder.reset();
    const std::string codecLines = testing::internal::GetCapturedStderr();

    struct stat link {};
    ASSERT_EQ(::lstat(output.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    if (refused) {
        EXPECT_EQ(result, Transcoder::kOpenEncoderFailedLine.code);
        EXPECT_EQ(codecLines, "Tolv error: tolv_encoder_create() : Couldn't initialise encoder.\n");
        EXPECT_EQ(errorLines(), (std::vector<std::string>{"Couldn't create tolv compressor (-21002).\n",
                                                          "Couldn't open Tolv encoder (-10002).\n"}));
        EXPECT_FALSE(fileExists(target));
    } else {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(errorLines().empty());
        output = target;
        expectWholeOutput();
    }
}

INSTANTIATE_TEST_SUITE_P(, TranscoderOutputThroughALinkToNowhere, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "JobRefused" : "Encoded");
                         });

// Two encodes into one file at once, in one program: the second fails at
// once, without touching the file, and the first one's file comes out whole.
// Once the first is done, the file can be written again.
TEST_F(TranscoderOutputFileTest, ASecondEncodeOfAFileBeingWrittenFailsAndTheFirstFileIsWhole)
{
    auto first = makeTranscoder();
    ASSERT_EQ(first->open(info, options), 0);
    const std::string header = bytesOfFile(output);

    auto second = makeTranscoder(longerMovie(&workerHandler));
    EXPECT_EQ(openAndRun(*second), Transcoder::kOutputHeldElsewhereLine.code);
    second.reset();
    EXPECT_EQ(errorLines(), std::vector<std::string>{line("is being written by another encode", -10014)});
    EXPECT_EQ(bytesOfFile(output), header);

    EXPECT_EQ(first->run(), 0);
    first.reset();
    expectWholeOutput();

    auto third = makeTranscoder(longerMovie(&workerHandler));
    EXPECT_EQ(openAndRun(*third), 0);
}

// The same in two programs (two windows, or the window and the benchmark):
// another process can't write the file while this one does.
TEST_F(TranscoderOutputFileTest, AnEncodeInAnotherProcessCannotWriteTheFileBeingWritten)
{
    auto first = makeTranscoder();
    ASSERT_EQ(first->open(info, options), 0);

    const ChildRun run = inChildProcess([&] {
        auto events = std::make_shared<RecordingEventHandler>();
        std::shared_ptr<EventHandler> handler = events;
        Transcoder second(longerMovie(&handler), handler, &span, stop);
        const int result = openAndRun(second);
        std::string report = std::to_string(result);
        for (const std::string &text : events->texts(EVT_LOG_ERROR))
            report += "|" + text;
        return report;
    });
    ASSERT_TRUE(run.ended) << run.failure;
    EXPECT_EQ(run.report, "-10014|" + line("is being written by another encode", -10014));

    EXPECT_EQ(first->run(), 0);
    first.reset();
    expectWholeOutput();
}

// Something happens to the output's path while the movie is encoded: the
// movie fails instead of being told encoded, and the file that was written
// is still completed wherever it went.
struct PathChangeCase {
    const char *name;
    std::function<void(const std::string &folder, const std::string &file)> change;
    const char *writtenFileNowAt;  // in the test's folder; null: nowhere
};

void PrintTo(const PathChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class TranscoderOutputPathChange : public TranscoderOutputFileTest,
                                   public testing::WithParamInterface<PathChangeCase> {};

TEST_P(TranscoderOutputPathChange, FailsTheMovie)
{
    const PathChangeCase &c = GetParam();
    const std::string folder = dir.file("out");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    output = folder + "/movie.tvc";
    options->path = wxString::FromUTF8(output);
    decoder->beforeFrame = [&](size_t index) {
        if (index == 2)
            c.change(folder, output);
    };

    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), Transcoder::kOutputGoneLine.code);
    transcoder.reset();
    EXPECT_EQ(errorLines(), std::vector<std::string>{line("was removed or replaced during the encode", -10015)});
    if (c.writtenFileNowAt != nullptr) {
        output = dir.file(c.writtenFileNowAt);
        expectWholeOutput();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderOutputPathChange,
    testing::Values(
        PathChangeCase{"FolderRemoved",
                       [](const std::string &folder, const std::string &file) {
                           ASSERT_EQ(::unlink(file.c_str()), 0);
                           ASSERT_EQ(::rmdir(folder.c_str()), 0);
                       },
                       nullptr},
        PathChangeCase{"FileRemoved",
                       [](const std::string &, const std::string &file) { ASSERT_EQ(::unlink(file.c_str()), 0); },
                       nullptr},
        PathChangeCase{"FolderRenamed",
                       [](const std::string &folder, const std::string &) {
                           ASSERT_EQ(::rename(folder.c_str(), (folder + "-moved").c_str()), 0);
                       },
                       "out-moved/movie.tvc"},
        PathChangeCase{"AnotherFileTookItsName",
                       [](const std::string &folder, const std::string &file) {
                           ASSERT_EQ(::rename(file.c_str(), (folder + "/kept.tvc").c_str()), 0);
                           putFile(file, "another file\n");
                       },
                       "out/kept.tvc"}),
    [](const testing::TestParamInfo<PathChangeCase> &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
