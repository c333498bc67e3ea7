/*
 * Measures one frequency in one channel by correlating its samples with a cosine and a sine at
 * that frequency.
 */
#include "support/ToneAmplitude.h"

#include <cmath>

double amplitudeAt(const std::vector<int16_t> &samples, int channels, int channel, int rate, double hz)
{
    double re = 0.0, im = 0.0;
    const size_t frames = samples.size() / channels;
    for (size_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * 3.14159265358979323846 * hz * double(i) / rate;
        const double value = samples[i * channels + channel] / 32768.0;
        re += value * std::cos(phase);
        im += value * std::sin(phase);
    }
    // A full-scale sine at `hz` sums to about frames/2, giving about 1.
    return 2.0 * std::sqrt(re * re + im * im) / double(frames);
}
