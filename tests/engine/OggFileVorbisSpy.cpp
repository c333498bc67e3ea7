/*
 * Replaces libvorbis's vorbis_analysis_buffer and vorbis_analysis_wrote with definitions that call
 * the library's own functions and report each call to the spy constructed last. The spy keeps the
 * pointer from the latest buffer call. A later wrote call then copies the frames just written into
 * that buffer, channel by channel.
 */
#include "OggFileVorbisSpy.h"

#include <vorbis/codec.h>

#include <dlfcn.h>

#include <cstdlib>

namespace {

VorbisAnalysisSpy *activeSpy = nullptr;

template <typename Function>
Function libraryFunction(const char *name)
{
    // RTLD_NEXT finds the definition after this one, the library's. Without it there is nothing to
    // forward to, so the test aborts.
    void *symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr)
        std::abort();
    return reinterpret_cast<Function>(symbol);
}

}  // namespace

// The test program's own definitions take the place of libvorbis's for every
// caller in the program, OggFile included.
extern "C" float **vorbis_analysis_buffer(vorbis_dsp_state *v, int vals)
{
    using Buffer = float **(*)(vorbis_dsp_state *, int);
    static const Buffer real = libraryFunction<Buffer>("vorbis_analysis_buffer");
    float **buffer = real(v, vals);
    if (activeSpy != nullptr)
        activeSpy->onBuffer(vals, buffer);
    return buffer;
}

extern "C" int vorbis_analysis_wrote(vorbis_dsp_state *v, int vals)
{
    using Wrote = int (*)(vorbis_dsp_state *, int);
    static const Wrote real = libraryFunction<Wrote>("vorbis_analysis_wrote");
    // Records before forwarding, so the copy holds the buffer as it was handed over.
    if (activeSpy != nullptr)
        activeSpy->onWrote(vals);
    return real(v, vals);
}

VorbisAnalysisSpy::VorbisAnalysisSpy(int channels) : channelCount(channels)
{
    activeSpy = this;
}

VorbisAnalysisSpy::~VorbisAnalysisSpy()
{
    activeSpy = nullptr;
}

void VorbisAnalysisSpy::onBuffer(int frames, float **buffer)
{
    requestedFrameCounts.push_back(frames);
    lastBuffer = buffer;
}

void VorbisAnalysisSpy::onWrote(int frames)
{
    AnalysisWrite write;
    write.frames = frames;
    // A count of 0, which ends the stream, copies no channels.
    if (frames > 0 && lastBuffer != nullptr) {
        for (int c = 0; c < channelCount; ++c)
            write.channels.emplace_back(lastBuffer[c], lastBuffer[c] + frames);
    }
    analysisWrites.push_back(std::move(write));
}

std::vector<int> VorbisAnalysisSpy::writtenFrames() const
{
    std::vector<int> frames;
    for (const AnalysisWrite &write : analysisWrites)
        frames.push_back(write.frames);
    return frames;
}
