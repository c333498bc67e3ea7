// The options that the application gives a newly added movie (stereo 48 kHz
// audio of quality 0.5, 5000 kbit/s video of the "Fast" mode, rescaling off
// with fast bilinear scaling to the picture's own size), for tests that need
// a typical job's options.
#pragma once

#include "engine/JobRecords.h"

inline encodeOptions newJobOptions(const wxString &outputPath, int width, int height)
{
    encodeOptions options;
    options.path = outputPath;
    options.channels = 2;
    options.sampleRate = 48000;
    options.audioQuality = 0.5f;
    options.bitrate = 5000;
    options.quality = 0;
    options.rescale = false;
    options.rescaleAlg = 1;
    options.rescaleWidth = width;
    options.rescaleHeight = height;
    return options;
}
