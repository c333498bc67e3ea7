/*
 * Exercises the Decoder base class through a subclass whose media operations do nothing, so only
 * construction and error posting are tested. A decoder is built from the address of a
 * std::shared_ptr<EventHandler>. postError reads through that address at call time, posts one
 * EVT_LOG_ERROR line to whatever handler is held then, and returns the line's code. The
 * parameterised suite checks the posted text for each kind of line.
 */
#include "import/Decoder.h"

#include "app/EventHandler.h"
#include "support/RecordingEventHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The overrides are stubs returning 0 or false, and postError is lifted to public so the tests can
// call it directly.
class TestDecoder : public Decoder {
public:
    using Decoder::Decoder;
    using Decoder::postError;

    int open(const wxString &, int, int) override { return 0; }
    void close() override {}
    int decodeAudio(int, const std::atomic<bool> &) override { return 0; }
    int decodeVideo(const std::atomic<bool> &) override { return 0; }
    bool hasAudio() override { return false; }
};

TEST(Decoder, StartsWithoutListenerAndKeepsTheWorkersHandlerPointer)
{
    std::shared_ptr<EventHandler> handler;
    // The decoder keeps the pointer to the shared_ptr itself, not a copy of the handler, which is
    // what lets a later reassignment take effect.
    TestDecoder decoder(&handler);
    EXPECT_EQ(decoder.listener, nullptr);
    EXPECT_EQ(decoder.eventHandler, &handler);
}

// Each line pairs a code with a printf-style template; the expected texts show %d replaced by the
// code and %s by the description, so kOpenMovieLine posts "Couldn't open movie (-13001).\n".
constexpr ErrorLine kOpenMovieLine{-13001, "Couldn't open movie (%d).\n"};
constexpr ErrorLine kNoVideoLine{-11001, "No video tracks (%d).\n"};
constexpr ErrorLine kNotLoadedLine{-11000, "%s (%d).\n"};
constexpr ErrorLine kNotStartedLine{-11004, "%s (%d).\n"};

struct ErrorLineCase {
    int (*post)(const TestDecoder &decoder);  // posts the case's line
    int code;
    const char *line;
};

// Lets gtest print a case as its expected line rather than as the raw bytes of a struct holding a
// function pointer.
void PrintTo(const ErrorLineCase &c, std::ostream *os)
{
    *os << '"' << c.line << '"';
}

class DecoderPostError : public testing::TestWithParam<ErrorLineCase> {};

TEST_P(DecoderPostError, PostsOneErrorLineWithTheCodeItReturns)
{
    const ErrorLineCase &c = GetParam();
    auto recorder = std::make_shared<RecordingEventHandler>();
    std::shared_ptr<EventHandler> handler = recorder;
    TestDecoder decoder(&handler);

    const int result = c.post(decoder);

    EXPECT_EQ(result, c.code);
    // ASSERT ends the test when the count is wrong, so posted[0] is read only when exactly one
    // line exists.
    ASSERT_EQ(recorder->posted.size(), 1u);
    EXPECT_EQ(recorder->posted[0].type, EVT_LOG_ERROR);
    EXPECT_EQ(recorder->posted[0].text, c.line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , DecoderPostError,
    testing::Values(
        ErrorLineCase{[](const TestDecoder &d) { return d.postError<kOpenMovieLine>(); }, -13001,
                      "Couldn't open movie (-13001).\n"},
        ErrorLineCase{[](const TestDecoder &d) { return d.postError<kNoVideoLine>(); }, -11001,
                      "No video tracks (-11001).\n"},
        ErrorLineCase{[](const TestDecoder &d) {
                          return d.postError<kNotLoadedLine>("The file couldn\xe2\x80\x99t be opened.");
                      },
                      -11000, "The file couldn\xe2\x80\x99t be opened. (-11000).\n"},
        // A description is text, not a format.
        ErrorLineCase{[](const TestDecoder &d) { return d.postError<kNotStartedLine>("100% broken %d"); }, -11004,
                      "100% broken %d (-11004).\n"},
        // A line whose code is only known when it is posted.
        ErrorLineCase{[](const TestDecoder &d) {
                          // The overload without a template argument takes the code and an already
                          // formatted line, so the returned code comes from its first argument.
                          return d.postError(-13020, formatLine("Couldn't read (%d).\n", -13020));
                      },
                      -13020, "Couldn't read (-13020).\n"}));
// clang-format on

TEST(Decoder, ErrorGoesToTheHandlerHeldAtTheMomentOfTheError)
{
    auto first = std::make_shared<RecordingEventHandler>();
    auto second = std::make_shared<RecordingEventHandler>();
    std::shared_ptr<EventHandler> handler = first;
    TestDecoder decoder(&handler);

    // Replaced after construction: because the decoder reads through &handler, the line must reach
    // second and leave first empty.
    handler = second;
    decoder.postError<kOpenMovieLine>();

    EXPECT_TRUE(first->posted.empty());
    EXPECT_EQ(second->posted.size(), 1u);
}

TEST(Decoder, ErrorWithoutAHandlerStillReturnsTheCode)
{
    // An empty shared_ptr and a null pointer to one are separate cases; neither holds a handler,
    // so only the returned code can be checked.
    std::shared_ptr<EventHandler> empty;
    TestDecoder withEmptyHandler(&empty);
    EXPECT_EQ(withEmptyHandler.postError<kOpenMovieLine>(), -13001);

    TestDecoder withoutPointer(nullptr);
    EXPECT_EQ(withoutPointer.postError<kNotLoadedLine>("x"), -11000);
}

}  // namespace
