// How loud one frequency is in a channel of interleaved 16-bit samples: tells
// a tone from its neighbours after resampling, mixing or lossy coding.
#pragma once

#include <cstdint>
#include <vector>

// The amplitude of frequency `hz` in one channel, as a fraction of full scale.
double amplitudeAt(const std::vector<int16_t> &samples, int channels, int channel, int rate, double hz);
