// A movie encoded with the encode on a thread of its own, each frame finished
// while the next is encoded, against the same movie encoded frame by frame:
// the same events in the same order, the same file to the byte, on the way
// and when the movie is stopped or something fails in the middle.
#include "engine/Transcoder.h"

#include "engine/EncoderTolv.h"
#include "engine/TranscoderRig.h"
#include "support/ChosenThreads.h"
#include "support/FaultArming.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingEventHandler.h"
#include "support/RowBuilder.h"
#include "support/ScriptedDecoder.h"
#include "support/TempDir.h"
#include "support/TolvReader.h"
#include "tolv_format.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kScenarioFrames = 16;
constexpr int kFrameSeconds = TOLV_TICKS_PER_SECOND / 25;

using SetUp = std::function<void(ScriptedDecoder &, std::atomic<bool> &stop, ObservingEventHandler &)>;

// What the scenario makes of the movie, frame by frame.
struct Expected {
    static constexpr size_t kSome = std::numeric_limits<size_t>::max();

    int result = 0;
    size_t errorLines = 0;             // or kSome: at least one
    size_t packets = kScenarioFrames;  // ignored on a full disk, which leaves a broken file
};

struct Scenario : RowBuilder<Scenario> {
    const char *name = "";
    Expected expected = {};
    int quality = 1;  // good quality: libvpx's output depends on the pictures alone
    bool previews = true;
    bool audio = true;
    int frameRateNum = 25;     // of the movie; the frames come at 25 fps all the same
    SetUp setUp = nullptr;     // acts on the importer, the session or the environment before a run
    bool diskFull = false;     // files are capped at half the size of the whole movie
    bool sameBytes = true;     // the realtime deadline makes libvpx's output depend on timing
    bool framesFinish = true;  // false: no frame gets as far as its preview-ready event

    // Each builder gives the scenario with one thing changed, so that a row
    // names what it tests.
    Scenario expecting(int result, size_t errorLines, size_t packets = kScenarioFrames) const
    {
        return with(&Scenario::expected, Expected{result, errorLines, packets});
    }
    Scenario atQuality(int value) const { return with(&Scenario::quality, value); }
    Scenario withoutPreviews() const { return with(&Scenario::previews, false); }
    Scenario withoutAudio() const { return with(&Scenario::audio, false); }
    Scenario atFrameRate(int num) const { return with(&Scenario::frameRateNum, num); }
    Scenario given(SetUp action) const { return with(&Scenario::setUp, std::move(action)); }
    Scenario onAFullDisk() const { return with(&Scenario::diskFull, true); }
    Scenario bytesDependOnTiming() const { return with(&Scenario::sameBytes, false); }
    Scenario noFrameFinishes() const { return with(&Scenario::framesFinish, false); }
};

void PrintTo(const Scenario &scenario, std::ostream *os)
{
    *os << scenario.name;
}

struct Outcome {
    int result = 0;
    std::vector<PostedEvent> events;
    std::vector<uint8_t> bytes;
    size_t packets = 0;
    // How many frames had been finished (their preview-ready posted) when the
    // importer was about to deliver each frame.
    std::vector<size_t> finishedBeforeFrame;
};

// The file without its audio data, whose Ogg pages carry a serial number
// that differs from run to run: the file header, the track headers and every
// video packet as written, to the byte.
std::vector<uint8_t> withoutAudioData(std::vector<uint8_t> bytes, bool audio)
{
    constexpr size_t kFileHeader = 72, kTrackHeader = 96, kDataSizeAt = 88;
    if (!audio || bytes.size() < kFileHeader + kTrackHeader)
        return bytes;
    uint32_t dataSize = 0;
    std::memcpy(&dataSize, &bytes[kFileHeader + kDataSizeAt], sizeof dataSize);
    const size_t start = kFileHeader + kTrackHeader;
    bytes.erase(bytes.begin() + std::ptrdiff_t(start),
                bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), start + dataSize)));
    return bytes;
}

std::string describe(const PostedEvent &event)
{
    return std::to_string(event.type) + " '" + event.text + "' " + std::to_string(event.value);
}

class TranscoderPipeline : public testing::TestWithParam<Scenario> {
protected:
    void SetUp() override { av_log_set_level(AV_LOG_QUIET); }
    void TearDown() override
    {
        faults::disarmAll();
        ffmpeg::forgetThreadBudget();
    }

    Outcome transcode(const std::string &name, bool encodeAside, std::optional<rlim_t> fileLimit = std::nullopt)
    {
        const Scenario &scenario = GetParam();
        chooseVideoPass(encodeAside, encodeAside ? 3 : 1);
        faults::disarmAll();
        TranscoderRig rig;
        rig.window.setSwitches(scenario.previews, scenario.previews);
        rig.output = dir.file(name);
        ScriptedDecoder &decoder = *rig.decoder;
        decoder.audio = scenario.audio;
        decoder.chunks = scriptedSine(2, 48000, 0.5, 4800);
        decoder.frames = scriptedPatternFrames(96, 64, 25, 1, kScenarioFrames);
        Outcome outcome;
        decoder.beforeFrame = [&](size_t) {
            outcome.finishedBeforeFrame.push_back(rig.events->count(EVT_PREVIEW_READY));
        };
        if (scenario.setUp)
            scenario.setUp(decoder, rig.stop, *rig.events);

        rig.info->path = wxString::FromUTF8(dir.file("movie.mov"));
        rig.info->duration = double(kScenarioFrames) / 25;
        VideoTrackInfo &video = rig.info->videoTracks[0];
        video.width = 96;
        video.height = 64;
        video.frameRateNum = scenario.frameRateNum;
        rig.options->path = wxString::FromUTF8(rig.output);
        rig.options->bitrate = 2000;
        rig.options->quality = scenario.quality;

        {
            auto transcoder = rig.makeTranscoder();
            std::optional<FileSizeLimit> limit;
            if (fileLimit)
                limit.emplace(*fileLimit);
            outcome.result = rig.openAndRun(*transcoder);
        }
        outcome.events = rig.events->posted;
        TolvReader reader;
        if (reader.load(rig.output))
            outcome.packets = reader.packets().size();
        std::ifstream file(rig.output, std::ios::binary);
        outcome.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return outcome;
    }

    TempDir dir;
};

TEST_P(TranscoderPipeline, PostsAndWritesWhatFrameByFrameDoes)
{
    const Scenario &scenario = GetParam();
    std::optional<rlim_t> limit;
    if (scenario.diskFull)
        limit = rlim_t(transcode("whole.tvc", false).bytes.size() / 2);
    const Outcome serial = transcode("serial.tvc", false, limit);
    const Outcome pipelined = transcode("pipelined.tvc", true, limit);

    // The scenario does what it says.
    EXPECT_EQ(serial.result, scenario.expected.result);
    size_t errorLines = 0;
    for (const PostedEvent &event : serial.events)
        errorLines += event.type == EVT_LOG_ERROR ? 1 : 0;
    if (scenario.expected.errorLines == Expected::kSome) {
        EXPECT_GT(errorLines, 0u);
    } else {
        EXPECT_EQ(errorLines, scenario.expected.errorLines);
    }
    if (!scenario.diskFull) {
        EXPECT_EQ(serial.packets, scenario.expected.packets);
    }

    EXPECT_EQ(pipelined.result, serial.result);
    const size_t common = std::min(serial.events.size(), pipelined.events.size());
    for (size_t i = 0; i < common; ++i) {
        if (describe(pipelined.events[i]) != describe(serial.events[i])) {
            ADD_FAILURE() << "event " << i << ": " << describe(pipelined.events[i]) << ", frame by frame "
                          << describe(serial.events[i]);
            break;
        }
    }
    EXPECT_EQ(pipelined.events.size(), serial.events.size());
    EXPECT_EQ(pipelined.packets, serial.packets);
    if (scenario.sameBytes) {
        EXPECT_EQ(pipelined.bytes.size(), serial.bytes.size());
        EXPECT_TRUE(withoutAudioData(pipelined.bytes, scenario.audio) == withoutAudioData(serial.bytes, scenario.audio))
            << "the files differ";
    }

    // Frame by frame, every frame delivered before was finished when the
    // importer moved on; pipelined, the last frames were still with the
    // encoder.
    if (!scenario.framesFinish)
        return;
    const size_t ahead = EncoderTolv::kFramesInFlight - 1;
    ASSERT_GE(serial.finishedBeforeFrame.size(), ahead + 2);
    EXPECT_EQ(serial.finishedBeforeFrame[ahead + 1], ahead + 1);
    EXPECT_EQ(pipelined.finishedBeforeFrame[ahead + 1], 1u);
}

// Stops the session when the given event is posted for the n-th time.
auto stopAtEvent(wxEventType type, size_t n)
{
    return [type, n](ScriptedDecoder &, std::atomic<bool> &stop, ObservingEventHandler &events) {
        events.onPosted = [&stop, &events, type, n](const PostedEvent &event) {
            if (event.type == type && events.count(type) == n)
                stop = true;
        };
    };
}

auto armFault(const char *point, int skip)
{
    return [point, skip](ScriptedDecoder &, std::atomic<bool> &, ObservingEventHandler &) { faults::arm(point, skip); };
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderPipeline,
    testing::Values(
        Scenario::named("PreviewsOn"),
        Scenario::named("PreviewsOff").withoutPreviews(),
        Scenario::named("WithoutAudio").withoutAudio(),
        Scenario::named("BestQuality").atQuality(2).withoutAudio(),
        Scenario::named("FastQualitySameEventsAndPackets").atQuality(0).bytesDependOnTiming(),
        // The frames of the movie change size in the middle.
        Scenario::named("FramesOfAnotherSize")
            .withoutAudio()
            .given([](ScriptedDecoder &decoder, std::atomic<bool> &, ObservingEventHandler &) {
                for (int i = 6; i < 9; ++i)
                    decoder.frames[size_t(i)] = scriptedFrame(80, 48, i, int64_t(i) * kFrameSeconds);
            }),
        // The stop comes from the window at a known moment: when the sixth
        // frame's preview-ready event is posted.
        Scenario::named("StopAtAPreviewReadyEvent")
            .expecting(Transcoder::kStopped, 0, 6)
            .given(stopAtEvent(EVT_PREVIEW_READY, 6)),
        Scenario::named("StopAtAProgressEvent")
            .expecting(Transcoder::kStopped, 0, 4)
            .withoutPreviews()
            .withoutAudio()
            .given(stopAtEvent(EVT_TRACK_PROGRESS, 4)),
        Scenario::named("StopBeforeTheImporterReadsAFrame")
            .expecting(Transcoder::kStopped, 0, 7)
            .given([](ScriptedDecoder &decoder, std::atomic<bool> &stop, ObservingEventHandler &) {
                auto counted = decoder.beforeFrame;
                decoder.beforeFrame = [counted, &stop](size_t index) {
                    counted(index);
                    if (index == 7)
                        stop = true;
                };
            }),
        // The importer fails to read after ten frames: its line follows the
        // tenth frame's events.
        Scenario::named("ImporterFailsInTheMiddle")
            .expecting(Transcoder::kDecodeVideoFailedLine.code, 2, 10)
            .given([](ScriptedDecoder &decoder, std::atomic<bool> &, ObservingEventHandler &) {
                decoder.frames.resize(10);
                decoder.videoResult = -11006;
            }),
        Scenario::named("FrameThatCannotBeScaled")
            .expecting(0, 1, kScenarioFrames - 1)
            .given(armFault(encoderfault::kScale, 5)),
        Scenario::named("OriginalPreviewThatCannotBeConverted").expecting(0, 1).given(armFault(encoderfault::kConvertBack, 8)),
        Scenario::named("CompressedPreviewThatCannotBeConverted")
            .expecting(0, 1)
            .given(armFault(encoderfault::kConvertBack, 9)),
        // A frame whose packet is written but can't be decoded again for its
        // preview fails alone.
        Scenario::named("PreviewThatCannotBeDecoded").expecting(0, 1).given(armFault(encoderfault::kDecodeWritten, 4)),
        // Not one frame reaches the file, each with its line: the movie
        // goes on to its end all the same.
        Scenario::named("NoFrameCanBeScaled")
            .expecting(0, kScenarioFrames, 0)
            .withoutAudio()
            .given([](ScriptedDecoder &, std::atomic<bool> &, ObservingEventHandler &) {
                faults::arm(encoderfault::kScale, 0, -1);
            })
            .noFrameFinishes(),
        // At a billion frames a second, a time of millennia doesn't fit the
        // time base: the codec can't encode the frame, which fails alone.
        Scenario::named("FrameThatCannotBeEncoded")
            .expecting(0, 1, kScenarioFrames - 1)
            .withoutPreviews()
            .atFrameRate(1000000000)
            .given([](ScriptedDecoder &decoder, std::atomic<bool> &, ObservingEventHandler &) {
                decoder.frames[5].time = std::numeric_limits<int64_t>::max() / 2;
            }),
        // A time that 100-ns ticks can't hold ends the pass: the job is invalid.
        Scenario::named("TimeBeyondTicks")
            .expecting(Transcoder::kInvalidJobLine.code, 1, 5)
            .withoutPreviews()
            .given([](ScriptedDecoder &decoder, std::atomic<bool> &, ObservingEventHandler &) {
                decoder.frames[5].time = std::numeric_limits<int64_t>::max();
            }),
        Scenario::named("DiskFullInTheMiddle")
            .expecting(Transcoder::kWriteFileFailedLine.code, Expected::kSome)
            .withoutAudio()
            .onAFullDisk()),
    [](const testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });
// clang-format on
}  // namespace
