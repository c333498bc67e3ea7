/*
 * Checks that each log function writes its prefix, its message and a newline to its own stream
 * before it returns: errors go to standard error, and info and warnings go to standard output.
 * DescriptorCapture points the descriptor at a temporary file and reads the file back through a
 * new descriptor. Only bytes that have reached the descriptor are seen, so a line still held in
 * the stdio buffer reads as missing. The last test checks the plain error line through gtest's own
 * capture.
 */
#include "tolv_log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Points a file descriptor at a file while alive and reads that file through a
// descriptor of its own, so what the stdio stream still buffers is not seen.
class DescriptorCapture {
public:
    // The flush sends earlier buffered output to the old target before the redirect. The original
    // is saved with dup, and the extra file descriptor is closed once dup2 has copied it.
    DescriptorCapture(int descriptor, FILE *stream, const std::string &path)
        : capturedDescriptor(descriptor), captureStream(stream), capturePath(path)
    {
        fflush(captureStream);
        savedStderr = dup(capturedDescriptor);
        const int file = open(capturePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, capturedDescriptor);
        close(file);
    }
    // Flushes into the capture file and then puts the saved descriptor back in place.
    ~DescriptorCapture()
    {
        fflush(captureStream);
        dup2(savedStderr, capturedDescriptor);
        close(savedStderr);
    }

    // Reads the file from its start without flushing the stream, so it holds only what the log
    // call itself pushed out.
    std::string written() const
    {
        std::string text;
        const int file = open(capturePath.c_str(), O_RDONLY);
        char buffer[256];
        ssize_t count;
        while ((count = read(file, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(count));
        close(file);
        return text;
    }

private:
    int capturedDescriptor;
    FILE *captureStream;
    std::string capturePath;
    // Holds the copy of whichever descriptor was captured, not only standard error.
    int savedStderr;
};

struct LogCase {
    const char *name;
    // Writes one line through one of the log functions.
    std::function<void()> log;
    // Chooses which capture must hold the line and which must stay empty.
    bool toStandardError;
    std::string line;
};

void PrintTo(const LogCase &c, std::ostream *os)
{
    *os << c.name;
}

class LogLine : public testing::TestWithParam<LogCase> {
protected:
    TempDir dir;
};

TEST_P(LogLine, IsPrefixMessageAndNewlineOnItsStreamWhenTheCallReturns)
{
    const LogCase &c = GetParam();
    std::string onError, onOutput;
    {
        // Both streams are captured, so a line on the wrong stream shows up as a failure.
        DescriptorCapture error(STDERR_FILENO, stderr, dir.file("stderr"));
        DescriptorCapture output(STDOUT_FILENO, stdout, dir.file("stdout"));
        c.log();
        // Read while both captures are still live, before the destructors flush anything left in
        // the buffers.
        onError = error.written();
        onOutput = output.written();
    }
    EXPECT_EQ(c.toStandardError ? onError : onOutput, c.line);
    EXPECT_EQ(c.toStandardError ? onOutput : onError, "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Functions, LogLine,
    testing::Values(
        LogCase{"ErrorPlain", [] { tolv_log_error("tolv_encoder_create() : Couldn't create file."); }, true,
                "Tolv error: tolv_encoder_create() : Couldn't create file.\n"},
        LogCase{"ErrorFormatted", [] { tolv_log_error("%s failed with %d", "step", -21006); }, true,
                "Tolv error: step failed with -21006\n"},
        LogCase{"Info", [] { tolv_log_info("frame %d of %d", 3, 10); }, false, "Tolv info: frame 3 of 10\n"},
        LogCase{"Warning", [] { tolv_log_warning("odd size %dx%d", 321, 241); }, false,
                "Tolv warning: odd size 321x241\n"}),
    [](const testing::TestParamInfo<LogCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(LogError, GoesToStandardErrorAsOneLine)
{
    // Checks the same prefix and newline through gtest's capture of standard error.
    testing::internal::CaptureStderr();
    tolv_log_error("tolv_file_create() : Couldn't open file.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tolv error: tolv_file_create() : Couldn't open file.\n");
}

}  // namespace
