/*
 * Drives the encoder that turns RGB frames into a tolv file and checks it from the outside. Each
 * test opens an EncoderTolv with a recording event handler and a listener, feeds scripted frames
 * through encodeVideoFrame or through the sendFrame, receiveFrame and flush pipeline, and then
 * loads the written file with TolvReader to compare packet times, decoded pictures and previews by
 * bytes or PSNR. Fault points armed through the faults module make one chosen library call fail,
 * so that each error path's return code and posted error line can be checked. Files are read only
 * after the encoder has left scope or finish() has run.
 */
#include "engine/EncoderTolv.h"

#include "engine/EngineTestSupport.h"
#include "engine/JobSettings.h"
#include "support/ChosenThreads.h"
#include "support/FaultArming.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingEventHandler.h"
#include "support/ScriptedDecoder.h"
#include "support/TempDir.h"
#include "support/TestSessionWindow.h"
#include "support/TolvReader.h"
#include "support/WindowProgramFileNames.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Keeps a copy of every preview handed to it.
class RecordingListener : public EncoderListener {
public:
    // One listener call as it was seen: which of the two pictures were passed, the frame size, and
    // copies of the pictures packed without row padding, so they can be compared after the encoder
    // has moved on.
    struct Call {
        bool hasOriginal = false;
        bool hasCompressed = false;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> original;  // packed, 3 x width per row
        // Empty when no compressed picture was passed; otherwise packed the same way as original.
        std::vector<uint8_t> compressed;
    };

    // Copies each picture that is present during the call itself, so later checks do not depend on
    // the encoder's buffers keeping their contents; a null pointer leaves that vector empty.
    void onFrameEncoded(const uint8_t *originalRgb, int originalStride, const uint8_t *compressedRgb,
                        int compressedStride, int width, int height) override
    {
        Call call;
        // Presence is kept apart from the pixels because the switch tests check only which
        // pictures came, and a missing picture must be told from an empty one.
        call.hasOriginal = originalRgb != nullptr;
        call.hasCompressed = compressedRgb != nullptr;
        call.width = width;
        call.height = height;
        if (originalRgb)
            call.original = pack(originalRgb, originalStride, width, height);
        if (compressedRgb)
            call.compressed = pack(compressedRgb, compressedStride, width, height);
        // Calls are appended in the order the encoder makes them, so the tests index them by frame
        // number.
        calls.push_back(std::move(call));
    }

    std::vector<Call> calls;

private:
    // Drops the stride padding: source row r starts at rgb + r * stride, result row r at r * width
    // * 3. For 64 x 48 that is 192 bytes a row and 9216 bytes in all, whatever the stride.
    static std::vector<uint8_t> pack(const uint8_t *rgb, int stride, int width, int height)
    {
        // Widened to size_t before multiplying, so that a large frame's byte count does not
        // overflow int.
        std::vector<uint8_t> packed(static_cast<size_t>(width) * height * 3);
        for (int row = 0; row < height; ++row)
            std::memcpy(&packed[static_cast<size_t>(row) * width * 3], rgb + static_cast<ptrdiff_t>(row) * stride,
                        static_cast<size_t>(width) * 3);
        return packed;
    }
};

// What the encoder is opened with for the small job (describeSmallJob) of a
// movie of this size: one second at 25 fps, not rescaled.
VideoStreamParams paramsFor(int width, int height)
{
    // The probe result and the job options that makeStreamParams turns into encoder parameters.
    ffmpegMovieInfo info;
    encodeOptions options;
    describeSmallJob(info, options, "movie.mov", "movie.tvc");
    // Only the first video track's size is overridden, so every other parameter stays as
    // describeSmallJob set it.
    info.videoTracks[0].width = width;
    info.videoTracks[0].height = height;
    return makeStreamParams(info, options);
}

// Each test gets its own temporary folder, an output path in it, an event recorder shared with the
// encoder, a listener and a session window whose switches decide which previews are made.
class EncoderTolvTest : public testing::Test {
protected:
    // Silences libav's own logging, so the failures provoked on purpose print nothing.
    void SetUp() override { av_log_set_level(AV_LOG_QUIET); }
    // Disarms every fault point, so a fault that was armed but never reached cannot make a later
    // test fail.
    void TearDown() override { faults::disarmAll(); }

    // Passes the frame's buffer, size, stride and time. preview defaults to true, so unless a test
    // says otherwise the caller asks for previews and only the window's switches decide.
    int encode(EncoderTolv &encoder, const ScriptedFrame &frame, bool preview = true)
    {
        return encoder.encodeVideoFrame(frame.pixels.data(), frame.width, frame.height, frame.stride, frame.time,
                                        preview);
    }

    // The error lines posted so far, in order; tests compare the whole vector, so an unexpected
    // extra line fails them too.
    std::vector<std::string> errorLines() const { return events->texts(EVT_LOG_ERROR); }

    TempDir dir;
    // Initialised from dir, which works because dir is declared first and is therefore constructed
    // first; swapping the two members would read an unconstructed TempDir.
    std::string path = dir.file("out.tvc");
    // A shared pointer because the encoder is given one, while the test keeps its own to read what
    // was posted after the encoder is gone.
    std::shared_ptr<RecordingEventHandler> events = std::make_shared<RecordingEventHandler>();
    RecordingListener listener;
    // setSwitches on this window changes which previews reach the listener, as the switch tests
    // show.
    TestSessionWindow window;
};

// A quality setting and the deadline codecInfo must carry for it.
struct DeadlineCase {
    int quality;
    uint32_t deadline;
};

class EncoderTolvDeadline : public testing::TestWithParam<DeadlineCase> {};

// Going by the instantiation, quality 0 gives 1 and quality 2 gives 0, while 1, 3 and the
// out-of-range -1 all give 1000000, so any value other than 0 or 2 falls through to that last one.
TEST_P(EncoderTolvDeadline, QualityModeSelectsTheVp8Deadline)
{
    VideoStreamParams params = paramsFor(64, 48);
    params.quality = GetParam().quality;
    EXPECT_EQ(EncoderTolv::codecInfo(params).deadline, GetParam().deadline);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, EncoderTolvDeadline,
                         testing::Values(DeadlineCase{0, 1u}, DeadlineCase{2, 0u}, DeadlineCase{1, 1000000u},
                                         DeadlineCase{3, 1000000u}, DeadlineCase{-1, 1000000u}));
// clang-format on

// The output size was decided with the parameters (the source size unless
// the job rescales): the codec is asked for it whatever the rescale flag says.
TEST(EncoderTolvCodecInfo, CarriesTheStreamParametersAndTheOutputSize)
{
    VideoStreamParams params = paramsFor(321, 241);
    params.duration = 123456789;
    params.frameRateNum = 30000;
    params.frameRateDen = 1001;
    params.timeBaseDen = 30;
    params.bitrate = 777;
    params.channels = 1;
    params.sampleRate = 44100;
    params.outputWidth = 640;
    params.outputHeight = 360;

    // Each stream parameter is copied across; the time base numerator is always 1, and the
    // denominator comes from timeBaseDen (30 here).
    tolv_encoder_info info = EncoderTolv::codecInfo(params);
    EXPECT_EQ(info.duration, 123456789);
    EXPECT_EQ(info.frame_rate_num, 30000);
    EXPECT_EQ(info.frame_rate_den, 1001);
    EXPECT_EQ(info.time_base_num, 1);
    EXPECT_EQ(info.time_base_den, 30);
    EXPECT_EQ(info.bitrate, 777);
    EXPECT_EQ(info.audio_channels, 1);
    EXPECT_EQ(info.audio_sample_rate, 44100);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 360);

    // Turning rescale on changes nothing here: the 640 x 360 output size is used either way.
    params.rescale = true;
    info = EncoderTolv::codecInfo(params);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 360);
}

// Each odd dimension is raised to the next even one: 321 x 241 gives 322 x 242 in the header, in
// every decoded picture and in every preview.
TEST_F(EncoderTolvTest, OddSourceSizeIsEncodedAtTheEvenFrameSize)
{
    {
        // The encoder is destroyed at the end of this block, so the file is complete before the
        // reader loads it.
        EncoderTolv encoder(events, &listener);
        ASSERT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(321, 241)), 0);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(encode(encoder, scriptedFrame(321, 241, i, i * 400000)), 0);
    }
    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    EXPECT_EQ(reader.header().width, 322);
    EXPECT_EQ(reader.header().height, 242);
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    ASSERT_EQ(pictures.size(), 3u);
    ASSERT_EQ(listener.calls.size(), 3u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i].width, 322);
        EXPECT_EQ(pictures[i].height, 242);
        EXPECT_EQ(listener.calls[i].width, 322);
        EXPECT_EQ(listener.calls[i].height, 242);
        // The frame was scaled up by one pixel each way, not padded: the
        // picture that entered the encoder is the pattern almost exactly.
        const std::vector<uint8_t> pattern = patternRgb(321, 241, static_cast<int64_t>(i));
        // Only the top-left 321 x 241 is compared, with a 322-pixel row (966 bytes) on the preview
        // side and a 321-pixel row (963 bytes) on the pattern side.
        EXPECT_GT(rgbPsnr(listener.calls[i].original.data(), 322 * 3, pattern.data(), 321 * 3, 321, 241), 30.0);
    }
}

// With rescale on, the 320 x 180 source is converted to the 640 x 360 output, and both previews
// come at that size.
TEST_F(EncoderTolvTest, RescalingConvertsToTheOutputSizeAndThePreviewsFollow)
{
    VideoStreamParams params = paramsFor(320, 180);
    params.rescale = true;
    params.outputWidth = 640;
    params.outputHeight = 360;
    {
        EncoderTolv encoder(events, &listener);
        ASSERT_EQ(encoder.open(wxString::FromUTF8(path), params), 0);
        ASSERT_EQ(encode(encoder, scriptedFrame(320, 180, 0, 0)), 0);
    }
    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    EXPECT_EQ(reader.header().width, 640);
    EXPECT_EQ(reader.header().height, 360);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].width, 640);
    EXPECT_EQ(listener.calls[0].height, 360);
    // 640 * 360 * 3 = 691200 bytes, which proves the preview is at the output size and not the
    // 172800 bytes of the source.
    EXPECT_EQ(listener.calls[0].original.size(), 640u * 360u * 3u);
    EXPECT_EQ(listener.calls[0].compressed.size(), 640u * 360u * 3u);
}

// The compressed preview must match what a decoder later gets from the file, not the source frame.
TEST_F(EncoderTolvTest, CompressedPreviewIsTheDecodedPictureOfTheFile)
{
    {
        EncoderTolv encoder(events, &listener);
        ASSERT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(96, 64)), 0);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(encode(encoder, scriptedFrame(96, 64, i, i * 400000)), 0);
    }
    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    ASSERT_EQ(pictures.size(), 4u);
    ASSERT_EQ(listener.calls.size(), 4u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::vector<uint8_t> decoded = pictures[i].toRgb24();
        // Above 40 dB against the decoded picture means the preview is this packet's decode; the
        // check below rules out a preview that is a frame late.
        EXPECT_GT(rgbPsnr(listener.calls[i].compressed.data(), 96 * 3, decoded.data(), 96 * 3, 96, 64), 40.0)
            << "frame " << i;
        if (i > 0) {  // a neighbouring frame is far off, so the preview is this frame's
            EXPECT_LT(
                rgbPsnr(listener.calls[i].compressed.data(), 96 * 3, pictures[i - 1].toRgb24().data(), 96 * 3, 96, 64),
                30.0);
        }
    }
}

struct SwitchCase {
    const char *name;
    bool showOriginal;
    bool showCompressed;
    bool preview;  // what the caller asks for
    // Across all six cases expectOriginal equals showOriginal, whatever preview is, while
    // expectCompressed holds only when showCompressed and preview are both true.
    bool expectOriginal;
    bool expectCompressed;
};

class EncoderTolvSwitches : public EncoderTolvTest, public testing::WithParamInterface<SwitchCase> {};

// Whatever the switches say, the listener is called once per frame; it gets a
// picture only when that picture was made in this very frame.
TEST_P(EncoderTolvSwitches, ListenerGetsOnlyThePicturesMadeInThisFrame)
{
    // The first frame runs before setSwitches, with the window's initial switches and preview
    // asked, so a stale picture exists when the switches change.
    const SwitchCase &c = GetParam();
    EncoderTolv encoder(events, &listener);
    ASSERT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(64, 48)), 0);
    // A first frame with everything on, so that a stale picture would exist.
    ASSERT_EQ(encode(encoder, scriptedFrame(64, 48, 0, 0)), 0);

    window.setSwitches(c.showOriginal, c.showCompressed);
    ASSERT_EQ(encode(encoder, scriptedFrame(64, 48, 1, 400000), c.preview), 0);
    ASSERT_EQ(encode(encoder, scriptedFrame(64, 48, 2, 800000), c.preview), 0);

    // Three calls for three frames even in BothOff: the listener is called every frame, with both
    // pointers null when nothing was made.
    ASSERT_EQ(listener.calls.size(), 3u);
    // Starts at 1 because frame 0 was made under the initial switches, not the case's.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(listener.calls[i].hasOriginal, c.expectOriginal);
        EXPECT_EQ(listener.calls[i].hasCompressed, c.expectCompressed);
        EXPECT_EQ(listener.calls[i].width, 64);
        EXPECT_EQ(listener.calls[i].height, 48);
    }
    if (c.expectOriginal) {
        const std::vector<uint8_t> pattern = patternRgb(64, 48, 2);
        // Comparing call 2 with pattern frame 2 shows that the original is this frame's and not
        // one left over from an earlier frame.
        EXPECT_GT(rgbPsnr(listener.calls[2].original.data(), 64 * 3, pattern.data(), 64 * 3, 64, 48), 30.0);
    }
    EXPECT_TRUE(errorLines().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , EncoderTolvSwitches,
    testing::Values(SwitchCase{"BothOn", true, true, true, true, true},
                    SwitchCase{"BothOff", false, false, false, false, false},
                    SwitchCase{"OnlyOriginal", true, false, false, true, false},
                    SwitchCase{"OnlyCompressed", false, true, true, false, true},
                    // The caller's request and the switch must agree, or the
                    // codec's output picture may not belong to this frame.
                    SwitchCase{"SwitchOnButNoPreviewAsked", true, true, false, true, false},
                    SwitchCase{"PreviewAskedButSwitchOff", true, false, true, true, false}),
    [](const testing::TestParamInfo<SwitchCase> &info) { return std::string(info.param.name); });
// clang-format on

// The importer may deliver frames of another size than the probe found: each
// is read within its own bounds and scaled from its real size to the frame
// size, so the whole picture is there.
TEST_F(EncoderTolvTest, FramesOfAnotherSizeAreScaledFromTheirOwnSize)
{
    // Uniform colours, so any part of the picture that was missing, shifted or read from outside
    // the frame would pull PSNR down against a flat expected picture.
    const testmedia::Rgb red{200, 40, 40}, green{40, 190, 60}, blue{50, 60, 210};
    struct Delivered {
        int width, height, stride;
        testmedia::Rgb colour;
    };
    // The 31 x 23 frame has a stride of 100, seven bytes past its 93-byte rows, so reading by
    // width instead of stride would skew it; the 32 x 24 and 96 x 72 frames must be scaled up and
    // down to 64 x 48.
    const std::vector<Delivered> delivered = {
        {64, 48, 0, red}, {32, 24, 0, green}, {31, 23, 100, blue}, {96, 72, 0, red}, {64, 48, 0, green}};
    {
        EncoderTolv encoder(events, &listener);
        ASSERT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(64, 48)), 0);
        for (size_t i = 0; i < delivered.size(); ++i) {
            const Delivered &d = delivered[i];
            ASSERT_EQ(encode(encoder, scriptedFrame(d.width, d.height, 0, static_cast<int64_t>(i) * 400000, d.stride,
                                                    &d.colour)),
                      0)
                << "frame " << i;
        }
    }
    EXPECT_TRUE(errorLines().empty());
    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    ASSERT_EQ(pictures.size(), delivered.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        ASSERT_EQ(pictures[i].width, 64);
        ASSERT_EQ(pictures[i].height, 48);
        // Each decoded picture is checked against its own frame's colour, so frames cannot be
        // swapped or repeated unnoticed.
        const std::vector<uint8_t> expected = uniformRgb(64, 48, delivered[i].colour);
        EXPECT_GT(rgbPsnr(pictures[i].toRgb24().data(), 64 * 3, expected.data(), 64 * 3, 64, 48), 30.0)
            << "frame " << i;
    }
}

// Encodes `count` frames of the pattern at good quality (libvpx's output then
// depends on the pictures alone), the compressed preview switched off now and
// then, with the encode on a thread of its own and each frame finished while
// the next is encoded, or frame by frame. Gives the file's bytes.
std::vector<uint8_t> encodePatternFrames(const std::string &path, EncoderListener &listener,
                                         std::shared_ptr<EventHandler> events, bool encodeAside, int count)
{
    // Sets whether the encode runs aside; encodesAside() is checked against this choice right
    // after open.
    chooseVideoPass(encodeAside, encodeAside ? 3 : 1);
    VideoStreamParams params = paramsFor(96, 64);
    // Quality 1 is one of the values that gives a 1000000 deadline, the setting the comment above
    // relies on for repeatable output.
    params.quality = 1;
    {
        TestSessionWindow window;
        EncoderTolv encoder(std::move(events), &listener);
        EXPECT_EQ(encoder.open(wxString::FromUTF8(path), params), 0);
        EXPECT_EQ(encoder.encodesAside(), encodeAside);
        for (int i = 0; i < count; ++i) {
            // Over each run of five frames the compressed preview is on for three (i % 5 = 0, 1,
            // 2) and off for two, so both paths are crossed while frames are in flight.
            window.showCompressedFrame = i % 5 < 3;
            const ScriptedFrame frame = scriptedFrame(96, 64, i, i * 400000);
            if (!encodeAside) {
                EXPECT_EQ(encoder.encodeVideoFrame(frame.pixels.data(), 96, 64, frame.stride, frame.time, true), 0);
                continue;
            }
            EXPECT_EQ(encoder.sendFrame(frame.pixels.data(), 96, 64, frame.stride, frame.time, true), 0);
            FinishedFrame finished;
            // Takes back every frame that is finished so far; each must have succeeded.
            while (encoder.receiveFrame(finished) == 0)
                EXPECT_EQ(finished.result, 0);
            // The count grows by one per frame until it reaches kFramesInFlight - 1 and then stays
            // there, so early on nothing is given back and afterwards one frame comes back for
            // each frame sent.
            EXPECT_EQ(encoder.framesInFlight(), std::min(i + 1, EncoderTolv::kFramesInFlight - 1));
        }
        // flush makes the frames still in flight finish; draining them then leaves none, and only
        // after that does finish complete the file.
        encoder.flush();
        FinishedFrame finished;
        while (encoder.receiveFrame(finished) == 0)
            EXPECT_EQ(finished.result, 0);
        EXPECT_EQ(encoder.framesInFlight(), 0);
        EXPECT_EQ(encoder.finish(), 0);
    }
    ffmpeg::forgetThreadBudget();
    TolvReader reader;
    EXPECT_TRUE(reader.load(path)) << reader.error();
    // The raw bytes, so two runs can be compared exactly.
    return reader.bytes();
}

TEST_F(EncoderTolvTest, FramesFinishedWhileTheNextIsEncodedGiveTheSameFileAndPreviews)
{
    RecordingListener serialListener;
    // The same event recorder serves both runs, so the error check at the end covers both.
    const std::vector<uint8_t> serial = encodePatternFrames(dir.file("serial.tvc"), serialListener, events, false, 24);
    const std::vector<uint8_t> pipelined = encodePatternFrames(path, listener, events, true, 24);

    // Byte-identical files show that handing frames back while the next is encoded changes neither
    // the packets nor their order.
    EXPECT_TRUE(pipelined == serial) << "the files differ";
    ASSERT_EQ(listener.calls.size(), serialListener.calls.size());
    for (size_t i = 0; i < listener.calls.size(); ++i) {
        EXPECT_EQ(listener.calls[i].hasCompressed, serialListener.calls[i].hasCompressed) << "frame " << i;
        EXPECT_TRUE(listener.calls[i].original == serialListener.calls[i].original) << "frame " << i;
        EXPECT_TRUE(listener.calls[i].compressed == serialListener.calls[i].compressed) << "frame " << i;
    }
    EXPECT_TRUE(errorLines().empty());
}

// Frames 0 to 3 are sent with the encode on a thread of its own; frame 1 is
// given back while 2 and 3 are in flight. A stop that comes while the caller
// handles frame 1 drops 2 and 3 unwritten; one that came before leaves them
// to be written.
struct StopCase {
    // Test name, used by PrintTo and as the instantiation's suffix.
    const char *name;
    // True: the stop comes while frame 1 (pts 400000) is being handled; false: it comes after
    // frame 2 is sent and before anything more is given back.
    bool stopWhileHandling;
    // The pts values expected both back from receiveFrame and in the file, in order.
    std::vector<int64_t> packetTimes;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

class EncoderTolvStop : public EncoderTolvTest, public testing::WithParamInterface<StopCase> {};

TEST_P(EncoderTolvStop, DropsTheFramesSentAfterTheOneHandledWhenTheStopCame)
{
    const StopCase &c = GetParam();
    chooseVideoPass(true, 1);
    std::atomic<bool> stop{false};
    std::vector<int64_t> givenBack;
    {
        // The encoder reads the stop flag through this pointer; the test flips it in the middle of
        // the sequence.
        EncoderTolv encoder(events, &listener, &stop);
        ASSERT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(64, 48)), 0);
        FinishedFrame finished;
        for (int i = 0; i < 4; ++i) {
            // Frames go at 0, 400000, 800000 and 1200000.
            const ScriptedFrame frame = scriptedFrame(64, 48, i, i * 400000);
            ASSERT_EQ(encoder.sendFrame(frame.pixels.data(), 64, 48, frame.stride, frame.time, true), 0);
            while (encoder.receiveFrame(finished) == 0) {
                EXPECT_EQ(finished.result, 0);
                givenBack.push_back(finished.pts);
                // In the first case this cuts the run while frame 1 is in the caller's hands, so
                // frames 2 and 3, already in flight, must be dropped: the expected times are 0 and
                // 400000.
                if (finished.pts == 400000 && c.stopWhileHandling)
                    stop = true;
            }
            // In the second case the stop comes after frame 2 was sent but before frames 2 and 3
            // are given back, and all four are still written.
            if (i == 2 && !c.stopWhileHandling)
                stop = true;
        }
        encoder.flush();
        while (encoder.receiveFrame(finished) == 0)
            givenBack.push_back(finished.pts);
        // After flush and draining, receiveFrame reports kDrained instead of waiting for more
        // frames.
        EXPECT_EQ(encoder.receiveFrame(finished), Encoder::kDrained);
        EXPECT_EQ(encoder.framesInFlight(), 0);
    }
    ffmpeg::forgetThreadBudget();
    EXPECT_EQ(givenBack, c.packetTimes);
    // One listener call per written packet, so a dropped frame gets no preview either.
    EXPECT_EQ(listener.calls.size(), c.packetTimes.size());
    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    std::vector<int64_t> written;
    for (const TolvPacket &packet : reader.packets())
        written.push_back(packet.pts);
    // The file holds exactly the packets that were given back, no more.
    EXPECT_EQ(written, c.packetTimes);
}

INSTANTIATE_TEST_SUITE_P(, EncoderTolvStop,
                         testing::Values(StopCase{"WhileAFrameIsHandled", true, {0, 400000}},
                                         StopCase{"BeforeAFrameIsGivenBack", false, {0, 400000, 800000, 1200000}}),
                         [](const testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

// Opening an open encoder closes it first: its file is completed without the
// frame still in flight, and the new file is made from scratch at its own
// size. The address sanitizer's leak check sees that nothing of the first is
// left behind.
TEST_F(EncoderTolvTest, OpeningAnOpenEncoderCompletesTheFirstFileAndStartsAfresh)
{
    // The encode runs aside again, so a frame can be left in flight before the second open.
    chooseVideoPass(true, 2);
    const std::string first = dir.file("first.tvc");
    {
        EncoderTolv encoder(events, &listener);
        ASSERT_EQ(encoder.open(wxString::FromUTF8(first), paramsFor(64, 48)), 0);
        ASSERT_EQ(encode(encoder, scriptedFrame(64, 48, 0, 0)), 0);
        const ScriptedFrame inFlight = scriptedFrame(64, 48, 1, 400000);
        ASSERT_EQ(encoder.sendFrame(inFlight.pixels.data(), 64, 48, inFlight.stride, inFlight.time, true), 0);
        FinishedFrame finished;
        // kNeedsFrames with one frame in flight: frame 1 has not finished when the encoder is
        // reopened.
        ASSERT_EQ(encoder.receiveFrame(finished), Encoder::kNeedsFrames);
        ASSERT_EQ(encoder.framesInFlight(), 1);

        ASSERT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(96, 64)), 0);
        // The reopen leaves no frame in flight; the frame that was in flight is not carried into
        // the new file.
        EXPECT_EQ(encoder.framesInFlight(), 0);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(encode(encoder, scriptedFrame(96, 64, i, i * 400000)), 0);
    }
    ffmpeg::forgetThreadBudget();
    EXPECT_TRUE(errorLines().empty());
    // Four calls: one for frame 0 of the first file and three for the second; the dropped frame
    // made none.
    EXPECT_EQ(listener.calls.size(), 4u);

    TolvReader before;
    ASSERT_TRUE(before.load(first)) << before.error();
    EXPECT_TRUE(before.hasEndRecord());
    // One packet: the first file was completed with its end record, but without the frame that was
    // in flight.
    EXPECT_EQ(before.packets().size(), 1u);
    TolvReader after;
    ASSERT_TRUE(after.load(path)) << after.error();
    EXPECT_TRUE(after.hasEndRecord());
    EXPECT_EQ(after.header().width, 96);
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(after.decodeVideo(pictures)) << after.error();
    EXPECT_EQ(pictures.size(), 3u);
}

// An open that failed half-way leaves a codec and some converters; the next
// open releases them and succeeds.
TEST_F(EncoderTolvTest, OpeningAgainAfterAFailedOpenWorks)
{
    // Skipping one allocation makes the second image allocation fail, the one the other tests name
    // the original preview's.
    faults::arm(encoderfault::kAllocImage, 1);  // the original preview's image
    EncoderTolv encoder(events, &listener);
    EXPECT_EQ(encoder.open(wxString::FromUTF8(dir.file("failed.tvc")), paramsFor(64, 48)),
              EncoderTolv::kCreateOriginalImageFailedLine.code);
    // The same encoder opens cleanly after the failed open; only the failed open's line is posted.
    ASSERT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(64, 48)), 0);
    EXPECT_EQ(encode(encoder, scriptedFrame(64, 48, 0, 0)), 0);
    EXPECT_EQ(encoder.finish(), 0);
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Couldn't create output 1 image (-16005).\n"});
}

// The output is made under the name's own bytes, UTF-8 or not, and a path
// with a NUL inside makes no file at all, neither the name before the NUL.
TEST_F(EncoderTolvTest, FileIsMadeUnderTheBytesOfItsName)
{
    const WindowProgramFileNames fileNames;
    // Neither name is valid UTF-8, so a conversion through UTF-8 would alter the bytes and make
    // the file under another name.
    for (const std::string name : {"lat\xE9in1.tvc", "\xFF\xFE.tvc"}) {
        SCOPED_TRACE(name);
        const std::string output = dir.file(name);
        {
            EncoderTolv encoder(events, &listener);
            // fileNames.name gives the name as the encoder receives it from the window program.
            ASSERT_EQ(encoder.open(fileNames.name(output), paramsFor(64, 48)), 0);
            ASSERT_EQ(encode(encoder, scriptedFrame(64, 48, 0, 0)), 0);
            EXPECT_EQ(encoder.finish(), 0);
        }
        TolvReader reader;
        ASSERT_TRUE(reader.load(output)) << reader.error();
        EXPECT_EQ(reader.packets().size(), 1u);
    }
    // Exactly two entries, one per name, so no second file was made under a converted name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);

    const std::string cut = dir.file("cut.tvc");
    EncoderTolv encoder(events, &listener);
    // The same code as for a missing folder, and neither the full name nor the part before the NUL
    // is created.
    EXPECT_EQ(encoder.open(fileNames.name(cut) + wxUniChar(0) + "junk", paramsFor(64, 48)), -21006);
    EXPECT_FALSE(fileExists(cut));
}

TEST_F(EncoderTolvTest, FileInAMissingFolderFailsWithTheCodecsCode)
{
    const std::string missing = dir.file("missing/out.tvc");
    EncoderTolv encoder(events, &listener);
    // The create failure comes back as the code given in the posted line.
    EXPECT_EQ(encoder.open(wxString::FromUTF8(missing), paramsFor(64, 48)), -21006);
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Couldn't create tolv compressor (-21006).\n"});
    EXPECT_FALSE(fileExists(missing));
}

struct OpenFailureCase {
    const char *name;
    int sourceWidth, sourceHeight;
    bool rescale;
    int rescaleAlg;
    int code;
    const char *line;
};

class EncoderTolvOpenFailure : public EncoderTolvTest, public testing::WithParamInterface<OpenFailureCase> {};

// For each case, open returns the case's code and posts exactly its line.
TEST_P(EncoderTolvOpenFailure, PostsItsLineAndLeavesACompleteFile)
{
    const OpenFailureCase &c = GetParam();
    VideoStreamParams params = paramsFor(c.sourceWidth, c.sourceHeight);
    params.rescaleAlg = c.rescaleAlg;
    params.rescale = c.rescale;
    params.outputWidth = 64;
    params.outputHeight = 48;
    {
        EncoderTolv encoder(events, &listener);
        EXPECT_EQ(encoder.open(wxString::FromUTF8(path), params), c.code);
        EXPECT_EQ(errorLines(), std::vector<std::string>{c.line});
        // Nothing can be encoded on a half-open encoder, and it says so.
        EXPECT_EQ(encode(encoder, scriptedFrame(64, 48, 0, 0)), EncoderTolv::kEncodeFailedLine.code);
    }
    // The file was created before the converters; it is completed all the same.
    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    EXPECT_TRUE(reader.hasEndRecord());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , EncoderTolvOpenFailure,
    testing::Values(
        // libswscale refuses two scaling algorithms at once.
        OpenFailureCase{"TwoScalingAlgorithms", 64, 48, false, 3, -16001,
                        "Couldn't initialize rgb to yuv converter (-16001).\n"},
        OpenFailureCase{"NegativeScalingFlag", 64, 48, false, -1, -16001,
                        "Couldn't initialize rgb to yuv converter (-16001).\n"},
        // Too large a source for an image of libavutil's.
        OpenFailureCase{"SourceTooLargeForAnImage", 20000, 20000, true, 1, -16004,
                        "Couldn't create input image (-16004).\n"}),
    [](const testing::TestParamInfo<OpenFailureCase> &info) { return std::string(info.param.name); });
// clang-format on

struct OpenFaultCase {
    const char *name;
    const char *point;
    int skip;
    int code;
    const char *line;
};

class EncoderTolvOpenFault : public EncoderTolvTest, public testing::WithParamInterface<OpenFaultCase> {};

// Library failures no real input provokes, made at the call that fails.
TEST_P(EncoderTolvOpenFault, PostsItsLineAndLeavesACompleteFile)
{
    const OpenFaultCase &c = GetParam();
    // The skip count picks which call of the point fails: for kAllocConverter, 0 is the rgb to yuv
    // converter and 1 the yuv to rgb one; for kAllocImage, 0, 1 and 2 are the input, original and
    // compressed images. Their codes run from -16000 to -16006 in that order.
    faults::arm(c.point, c.skip);
    {
        EncoderTolv encoder(events, &listener);
        EXPECT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(64, 48)), c.code);
        EXPECT_EQ(errorLines(), std::vector<std::string>{c.line});
    }
    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    // Whichever step fails, the file was already created and is still completed.
    EXPECT_TRUE(reader.hasEndRecord());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , EncoderTolvOpenFault,
    testing::Values(
        OpenFaultCase{"RgbToYuvNotMade", encoderfault::kAllocConverter, 0, -16000,
                      "Couldn't create rgb to yuv converter (-16000).\n"},
        OpenFaultCase{"RgbToYuvNotInitialised", encoderfault::kInitConverter, 0, -16001,
                      "Couldn't initialize rgb to yuv converter (-16001).\n"},
        OpenFaultCase{"YuvToRgbNotMade", encoderfault::kAllocConverter, 1, -16002,
                      "Couldn't create yuv to rgb converter (-16002).\n"},
        OpenFaultCase{"YuvToRgbNotInitialised", encoderfault::kInitConverter, 1, -16003,
                      "Couldn't initialize yuv to rgb converter (-16003).\n"},
        OpenFaultCase{"InputImageNotMade", encoderfault::kAllocImage, 0, -16004,
                      "Couldn't create input image (-16004).\n"},
        OpenFaultCase{"OriginalImageNotMade", encoderfault::kAllocImage, 1, -16005,
                      "Couldn't create output 1 image (-16005).\n"},
        OpenFaultCase{"CompressedImageNotMade", encoderfault::kAllocImage, 2, -16006,
                      "Couldn't create output 2 image (-16006).\n"}),
    [](const testing::TestParamInfo<OpenFaultCase> &info) { return std::string(info.param.name); });
// clang-format on

struct FrameFaultCase {
    const char *name;
    const char *point;
    bool showOriginal;
    int code;
    const char *line;
    // In the file after a failed frame and one good frame: 1 for a scale failure, when the failed
    // frame never reached the codec, and 2 for the others, whose packet was written before the
    // preview step failed.
    size_t packets;  // in the file after the failed frame and a good one
};

class EncoderTolvFrameFault : public EncoderTolvTest, public testing::WithParamInterface<FrameFaultCase> {};

// A frame that fails concerns that frame only: no listener call for it, and
// the next frame is encoded as usual.
TEST_P(EncoderTolvFrameFault, FailsThatFrameOnly)
{
    const FrameFaultCase &c = GetParam();
    // The compressed switch is always on; with the original switch off, the first conversion back
    // to RGB is the compressed one, which is why ConvertCompressed turns that switch off.
    window.setSwitches(c.showOriginal, true);
    {
        EncoderTolv encoder(events, &listener);
        ASSERT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(64, 48)), 0);
        // Armed without a skip, so the next call of the point is the one that fails.
        faults::arm(c.point);
        EXPECT_EQ(encode(encoder, scriptedFrame(64, 48, 0, 0)), c.code);
        // The failed frame makes no listener call; the good frame that follows makes exactly one.
        EXPECT_TRUE(listener.calls.empty());
        EXPECT_EQ(encode(encoder, scriptedFrame(64, 48, 1, 400000)), 0);
        EXPECT_EQ(listener.calls.size(), 1u);
    }
    EXPECT_EQ(errorLines(), std::vector<std::string>{c.line});
    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    EXPECT_EQ(reader.packets().size(), c.packets);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , EncoderTolvFrameFault,
    testing::Values(FrameFaultCase{"Scale", encoderfault::kScale, true, -16007, "Couldn't scale (-16007).\n", 1},
                    // The original preview is converted first; its failure skips the other.
                    FrameFaultCase{"ConvertOriginal", encoderfault::kConvertBack, true, -16009,
                                   "Couldn't convert input frame from yuv to rgb (-16009).\n", 2},
                    FrameFaultCase{"ConvertCompressed", encoderfault::kConvertBack, false, -16009,
                                   "Couldn't convert output frame from yuv to rgb (-16009).\n", 2},
                    // The packet is in the file; its decode for the preview failed.
                    FrameFaultCase{"DecodeWritten", encoderfault::kDecodeWritten, true, -16008,
                                   "Couldn't encode video frame (-16008).\n", 2}),
    [](const testing::TestParamInfo<FrameFaultCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(EncoderTolvTest, FrameThatCannotBeEncodedIsReportedAndTheNextOneIsEncoded)
{
    // At one frame per nanosecond, the largest tick count does not fit the
    // codec's time base.
    VideoStreamParams params = paramsFor(64, 48);
    // A billionth of a second per tick, so large times overflow the codec's time base.
    params.timeBaseDen = 1000000000;
    {
        EncoderTolv encoder(events, &listener);
        ASSERT_EQ(encoder.open(wxString::FromUTF8(path), params), 0);
        EXPECT_EQ(encode(encoder, scriptedFrame(64, 48, 0, std::numeric_limits<int64_t>::max())),
                  EncoderTolv::kEncodeFailedLine.code);
        EXPECT_TRUE(listener.calls.empty());
        // Time 0 after the failed frame: the refused frame leaves nothing behind that would block
        // the next one.
        EXPECT_EQ(encode(encoder, scriptedFrame(64, 48, 1, 0)), 0);
        EXPECT_EQ(listener.calls.size(), 1u);
    }
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Couldn't encode video frame (-16008).\n"});
    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    // Only the good frame's packet is in the file.
    EXPECT_EQ(reader.packets().size(), 1u);
}

TEST_F(EncoderTolvTest, FinishCompletesTheFileAndNothingIsWrittenAfterIt)
{
    EncoderTolv encoder(events, &listener);
    ASSERT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(64, 48)), 0);
    tolv_track_header video{};
    video.video.width = 64;
    // A track added before any frame; the header read back counts one video track.
    ASSERT_EQ(encoder.addVideoTrack(video), 0);
    ASSERT_EQ(encode(encoder, scriptedFrame(64, 48, 0, 0)), 0);
    ASSERT_EQ(encoder.finish(), 0);
    // A second finish returns 0 and posts nothing.
    EXPECT_EQ(encoder.finish(), 0);  // again: nothing more happens

    TolvReader reader;  // read while the encoder still exists
    ASSERT_TRUE(reader.load(path)) << reader.error();
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.header().videoTrackCount, 1u);
    EXPECT_EQ(reader.packets().size(), 1u);

    // After finish, a frame fails with kEncodeFailedLine's code and a new track with -21012, and
    // each posts its own line.
    EXPECT_EQ(encode(encoder, scriptedFrame(64, 48, 1, 400000)), EncoderTolv::kEncodeFailedLine.code);
    EXPECT_EQ(encoder.addVideoTrack(video), -21012);
    // close may be called twice after finish; the file's bytes stay as finish left them.
    encoder.close();
    encoder.close();
    TolvReader after;
    ASSERT_TRUE(after.load(path)) << after.error();
    EXPECT_EQ(after.bytes(), reader.bytes());
    EXPECT_EQ(errorLines(), (std::vector<std::string>{"Couldn't encode video frame (-16008).\n",
                                                      "Couldn't add video track (-21012).\n"}));
}

TEST_F(EncoderTolvTest, FinishThatCannotWriteTheFileReportsTheCodecsCode)
{
    EncoderTolv encoder(events, &listener);
    ASSERT_EQ(encoder.open(wxString::FromUTF8(path), paramsFor(64, 48)), 0);
    int result = 0;
    {
        // Limits the file to its current size on disk, so finish cannot write its end; the limit
        // is lifted when the block ends.
        FileSizeLimit full(FileSizeLimit::sizeOnDisk(path));
        result = encoder.finish();
    }
    EXPECT_EQ(result, -21019);
    // The second finish returns the same code but posts no second line.
    EXPECT_EQ(encoder.finish(), -21019);  // reported once
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Couldn't complete tolv file (-21019).\n"});
}

// A frame whose packet can't be written loses the file; one that libvpx
// refuses (a time beyond its time base) does not.
TEST_F(EncoderTolvTest, WriteFailedTellsALostPacketFromARefusedFrame)
{
    // 320 x 240 frames make packets large enough to reach the size limit within the 49 tries.
    VideoStreamParams params = paramsFor(320, 240);
    params.timeBaseDen = 1000000000;
    EncoderTolv encoder(events, &listener);
    ASSERT_EQ(encoder.open(wxString::FromUTF8(path), params), 0);
    EXPECT_EQ(encode(encoder, scriptedFrame(320, 240, 0, std::numeric_limits<int64_t>::max() / 2)),
              EncoderTolv::kEncodeFailedLine.code);
    // A frame the codec refused leaves the file intact, so writeFailed stays false.
    EXPECT_FALSE(encoder.writeFailed());

    int result = 0;
    int frame = 1;
    {
        FileSizeLimit full(FileSizeLimit::sizeOnDisk(path));
        // Encodes until a write fails under the limit or 49 frames are done; frame numbers from 1,
        // times at 400 ticks apart.
        for (; frame < 50 && result == 0; ++frame)
            result = encode(encoder, scriptedFrame(320, 240, frame, frame * 400));
    }
    EXPECT_EQ(result, EncoderTolv::kEncodeFailedLine.code);
    EXPECT_TRUE(encoder.writeFailed()) << "after " << frame << " frames";
    // Once a write has failed, every later frame fails too and writeFailed stays set.
    EXPECT_EQ(encode(encoder, scriptedFrame(320, 240, frame, frame * 400)), EncoderTolv::kEncodeFailedLine.code);
    EXPECT_TRUE(encoder.writeFailed());
}

TEST_F(EncoderTolvTest, EncoderThatWasNeverOpenedFinishesAndClosesQuietly)
{
    EncoderTolv encoder(events, &listener);
    // Without an open, finish and close do nothing and post no event.
    EXPECT_EQ(encoder.finish(), 0);
    encoder.close();
    EXPECT_TRUE(events->posted.empty());
}

}  // namespace
