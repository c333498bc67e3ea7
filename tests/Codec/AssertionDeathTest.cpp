/*
 * Death tests for the library's argument checks. Each test passes null, or an encoder that is
 * already finished, where the C API requires otherwise, and expects the process to stop with the
 * failed condition's text on stderr. The fixture sets the threadsafe death-test style, and the
 * after-finish suite inherits it. That suite runs one child per listed call: the child creates an
 * encoder on a temporary file, finishes it, then makes that one call.
 */
#include "EncoderTestSupport.h"
#include "tolv_crypt.h"
#include "tolv_file.h"
#include "tolv_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A null pointer where one is required is the caller's mistake: the library
// stops with the condition named, in every build type.
class AssertionDeathTest : public testing::Test {
protected:
    // The threadsafe style runs the test binary again from the start for each death child instead
    // of forking the current process, so the child never inherits a half-held lock from another
    // thread.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AssertionDeathTest, ScramblerWithoutBuffer)
{
    EXPECT_DEATH(tolv_crypt_encrypt(nullptr, 4), "buf != NULL");
}

TEST_F(AssertionDeathTest, MemoryHandlersWithoutTable)
{
    EXPECT_DEATH(tolv_set_memory_handlers(nullptr), "memory_handlers != NULL");
}

TEST_F(AssertionDeathTest, EncoderCreatedWithoutPath)
{
    const tolv_encoder_info info = codectest::movieInfo(64, 48);
    int err = 0;
    // Only the path is null and info is valid, yet the expected message names the whole combined
    // check, so both pointers are tested as one expression.
    EXPECT_DEATH(tolv_encoder_create(nullptr, &info, &err), "path != NULL && info != NULL");
}

TEST_F(AssertionDeathTest, FrameEncodedWithoutEncoder)
{
    EXPECT_DEATH(tolv_encoder_video_encode_frame(nullptr, 0, false), "encoder != NULL");
}

// After tolv_encoder_finish the file is closed; every call but
// tolv_encoder_destroy stops, instead of writing to a closed file.
struct CallAfterFinish {
    // Gives the instantiated test its name through the name generator at the end of the suite.
    const char *name;
    // Gets the finished encoder and must make exactly one library call, so that any stop comes
    // from that call's after-finish check.
    void (*call)(tolv_encoder *);
};

// Inherits AssertionDeathTest so the parameterised tests get the same threadsafe death-test style
// from its SetUp.
class AssertionAfterFinishDeathTest : public AssertionDeathTest, public testing::WithParamInterface<CallAfterFinish> {};

TEST_P(AssertionAfterFinishDeathTest, StopsWithTheConditionNamed)
{
    // Built outside the death statement so the child only has to create, finish and call.
    const tolv_encoder_info info = codectest::movieInfo(64, 48);
    EXPECT_DEATH(
        {
            // The child process of the death test leaves no file behind: the
            // encoder writes into a file that has no name any more.
            std::string path = (std::filesystem::temp_directory_path() / "tolv-after-finish-XXXXXX").string();
            const int fd = mkstemp(path.data());
            if (fd < 0)
                std::abort();
            close(fd);
            int err = 0;
            tolv_encoder *encoder = tolv_encoder_create(path.c_str(), &info, &err);
            unlink(path.c_str());
            if (encoder == nullptr || tolv_encoder_finish(encoder) != 0)
                std::abort();
            GetParam().call(encoder);
        },
        "called after tolv_encoder_finish");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , AssertionAfterFinishDeathTest,
    testing::Values(
        CallAfterFinish{"AddAudioTrack",
                        [](tolv_encoder *encoder) {
                            // Every argument other than the encoder is well formed, so a stop can
                            // only come from the finished state.
                            const tolv_track_header header = codectest::audioTrackHeader(4);
                            const char data[4] = {};
                            tolv_encoder_add_audio_track(encoder, &header, data);
                        }},
        CallAfterFinish{"AddCaptionTrack",
                        [](tolv_encoder *encoder) {
                            const tolv_caption_track_header header{};
                            tolv_encoder_add_caption_track(encoder, &header);
                        }},
        CallAfterFinish{"AddVideoTrack",
                        [](tolv_encoder *encoder) {
                            const tolv_track_header header = codectest::videoTrackHeader(codectest::movieInfo(64, 48));
                            tolv_encoder_add_video_track(encoder, &header);
                        }},
        CallAfterFinish{"EncodeFrame", [](tolv_encoder *encoder) { tolv_encoder_video_encode_frame(encoder, 0, true); }},
        CallAfterFinish{"WritePacket",
                        [](tolv_encoder *encoder) {
                            // Static, so the buffer the packet points at stays valid for the whole
                            // call.
                            static const char bytes[8] = {};
                            vpx_codec_cx_pkt_t packet{};
                            packet.kind = VPX_CODEC_CX_FRAME_PKT;
                            // The packet's buffer field is not const, so the read-only bytes need
                            // their constness cast away to be stored there.
                            packet.data.frame.buf = const_cast<char *>(bytes);
                            packet.data.frame.sz = sizeof bytes;
                            tolv_encoder_write_video_packet(encoder, &packet);
                        }},
        CallAfterFinish{"FrameSize",
                        [](tolv_encoder *encoder) {
                            int width = 0, height = 0;
                            tolv_encoder_get_frame_size(encoder, &width, &height);
                        }},
        CallAfterFinish{"InputImage", [](tolv_encoder *encoder) { tolv_encoder_get_input_image(encoder); }},
        CallAfterFinish{"OutputImage", [](tolv_encoder *encoder) { tolv_encoder_get_output_image(encoder); }},
        CallAfterFinish{"PacketCount", [](tolv_encoder *encoder) { tolv_encoder_get_packet_count(encoder); }},
        CallAfterFinish{"FinishAgain", [](tolv_encoder *encoder) { tolv_encoder_finish(encoder); }}),
    [](const testing::TestParamInfo<CallAfterFinish> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(AssertionDeathTest, FileCreatedOverAFileObject)
{
    tolv_file existing{};
    tolv_file *file = &existing;
    // EXPECT_DEATH matches a regular expression, so the brackets are escaped to match literally.
    // The handle already points at a tolv_file, which breaks tolv_file_create's requirement that
    // it point at null.
    EXPECT_DEATH(tolv_file_create(&file, "anything", false), "file\\[0\\] == NULL");
}

}  // namespace
