// Fuzz target of the batch-list reader: any bytes as a batch-list file. What
// loads must save, and the saved file must load again to the same jobs.
#include "FuzzInput.h"

#include "engine/BatchList.h"

#include <wx/log.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds the jobs a load hands back and deletes every one of them when it goes out of scope, so the
// jobs of both loads are freed on each return path of the test.
struct OwnedJobs {
    std::vector<BatchJob *> jobs;
    ~OwnedJobs()
    {
        for (BatchJob *job : jobs)
            delete job;
    }
};

// Reads the whole file as raw bytes; a file that can't be opened gives an empty string.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file holds a real as 16 significant digits, and has no infinity or NaN
// (they are written as null, which reads as 0).
double asWritten(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    char text[64];
    // Sixteen significant digits round away the last bits: 0.30000000000000004 prints as 0.3 and
    // reads back as 0.3, which is what the reloaded job holds.
    std::snprintf(text, sizeof text, "%.16g", value);
    return std::strtod(text, nullptr);
}

// Compares with == only, so T needs both == and <<; a mismatch names the job, the field and both
// values.
template <typename T>
void expectSame(const T &loaded, const T &again, const char *field, size_t job)
{
    if (!(loaded == again)) {
        std::ostringstream message;
        message << "job " << job << ": " << field << " is " << loaded << " when loaded, " << again
                << " when saved and loaded again";
        fuzzCheckFailed(message.str());
    }
}

void expectSameJob(const BatchJob &loaded, const BatchJob &again, size_t job)
{
    const ffmpegMovieInfo &a = *loaded.info;
    const ffmpegMovieInfo &b = *again.info;
    // Only the loaded duration goes through asWritten: it came from the fuzz bytes and may hold
    // more digits than the file keeps, while the reloaded one was already read from the saved
    // text.
    expectSame(asWritten(a.duration), b.duration, "i_duration", job);
    expectSame(a.size, b.size, "i_size", job);
    // Paths and names are compared as their UTF-8 bytes, so two wxStrings match only when they
    // encode to the same bytes.
    expectSame(std::string(a.path.utf8_str()), std::string(b.path.utf8_str()), "i_path", job);
    expectSame(a.audioTracks.size(), b.audioTracks.size(), "i_at count", job);
    for (size_t i = 0; i < a.audioTracks.size(); ++i) {
        expectSame(a.audioTracks[i].channels, b.audioTracks[i].channels, "i_at_channels", job);
        expectSame(a.audioTracks[i].sampleRate, b.audioTracks[i].sampleRate, "i_at_sampleRate", job);
        expectSame(std::string(a.audioTracks[i].name.utf8_str()), std::string(b.audioTracks[i].name.utf8_str()),
                   "i_at_name", job);
        expectSame(std::string(a.audioTracks[i].type.utf8_str()), std::string(b.audioTracks[i].type.utf8_str()),
                   "i_at_type", job);
    }
    expectSame(a.videoTracks.size(), b.videoTracks.size(), "i_vt count", job);
    for (size_t i = 0; i < a.videoTracks.size(); ++i) {
        const VideoTrackInfo &x = a.videoTracks[i];
        const VideoTrackInfo &y = b.videoTracks[i];
        expectSame(x.width, y.width, "i_vt_width", job);
        expectSame(x.height, y.height, "i_vt_height", job);
        expectSame(x.frameRateNum, y.frameRateNum, "i_vt_frameRateNum", job);
        expectSame(x.frameRateDen, y.frameRateDen, "i_vt_frameRateDen", job);
        expectSame(std::string(x.name.utf8_str()), std::string(y.name.utf8_str()), "i_vt_name", job);
        expectSame(std::string(x.type.utf8_str()), std::string(y.type.utf8_str()), "i_vt_type", job);
    }
    const encodeOptions &o = *loaded.options;
    const encodeOptions &p = *again.options;
    expectSame(std::string(o.path.utf8_str()), std::string(p.path.utf8_str()), "o_path", job);
    expectSame(o.channels, p.channels, "o_at_channels", job);
    expectSame(o.sampleRate, p.sampleRate, "o_at_sampleRate", job);
    expectSame(o.audioQuality, p.audioQuality, "o_at_audioQuality", job);
    expectSame(o.bitrate, p.bitrate, "o_vt_bitrate", job);
    expectSame(o.quality, p.quality, "o_vt_quality", job);
    expectSame(o.rescale, p.rescale, "o_vt_rescale", job);
    expectSame(o.rescaleAlg, p.rescaleAlg, "o_vt_rescaleAlg", job);
    expectSame(o.rescaleWidth, p.rescaleWidth, "o_vt_rescaleWidth", job);
    expectSame(o.rescaleHeight, p.rescaleHeight, "o_vt_rescaleHeight", job);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The file class reports failures to the toolkit's log; the results are what counts here.
    wxLog::EnableLogging(false);
    return 0;
}

// Writes the bytes to a file and loads it; a load that succeeds is saved, loaded into a fresh
// list, compared field by field with what loaded first, and saved a second time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input = writeFuzzInput(data, size, "input.tbl");
    BatchList list;
    OwnedJobs loaded;
    const int result = list.load(input, loaded.jobs);
    // A failed load may post its code but must hand back no jobs and leave the list's path empty.
    if (result != 0) {
        if (!loaded.jobs.empty() || !list.path.empty())
            fuzzCheckFailed("a failed load left jobs or took the path");
        return 0;
    }

    const std::string saved = fuzzFilePath("saved.tbl");
    if (list.saveTo(saved, loaded.jobs) != 0)
        fuzzCheckFailed("jobs that loaded could not be saved");
    OwnedJobs again;
    // A second BatchList reads the saved file, so nothing the first list kept from its load can
    // help the reload.
    BatchList other;
    if (const int reloaded = other.load(saved, again.jobs); reloaded != 0)
        fuzzCheckFailed("the saved batch does not load again: " + std::to_string(reloaded) + "\n" + readFile(saved));
    expectSame(loaded.jobs.size(), again.jobs.size(), "number of jobs", 0);
    for (size_t i = 0; i < loaded.jobs.size(); ++i)
        expectSameJob(*loaded.jobs[i], *again.jobs[i], i);

    // Saved once, the text stays as it is.
    const std::string savedAgain = fuzzFilePath("saved-again.tbl");
    // The jobs that came back from the saved file must save to exactly the same bytes, so one
    // round of saving already gives the final text.
    if (other.saveTo(savedAgain, again.jobs) != 0 || readFile(savedAgain) != readFile(saved))
        fuzzCheckFailed("saving the reloaded jobs gives another text");
    return 0;
}
