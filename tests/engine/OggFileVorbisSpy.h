// Watches what OggFile hands to libvorbis's analysis buffer. The test program
// defines vorbis_analysis_buffer and vorbis_analysis_wrote itself, records
// each call while a spy is alive and forwards to the library.
#pragma once

#include <vector>

struct AnalysisWrite {
    int frames = 0;
    std::vector<std::vector<float>> channels;  // the buffer's contents, per channel, when written
};

class VorbisAnalysisSpy {
public:
    explicit VorbisAnalysisSpy(int channels);  // how many channels of the buffer to copy
    ~VorbisAnalysisSpy();
    VorbisAnalysisSpy(const VorbisAnalysisSpy &) = delete;
    VorbisAnalysisSpy &operator=(const VorbisAnalysisSpy &) = delete;

    const std::vector<int> &requestedFrames() const { return requestedFrameCounts; }
    const std::vector<AnalysisWrite> &writes() const { return analysisWrites; }
    std::vector<int> writtenFrames() const;

    // Called by the stand-in library functions.
    void onBuffer(int frames, float **buffer);
    void onWrote(int frames);

private:
    int channelCount;
    float **lastBuffer = nullptr;
    std::vector<int> requestedFrameCounts;
    std::vector<AnalysisWrite> analysisWrites;
};
