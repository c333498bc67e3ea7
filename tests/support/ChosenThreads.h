// A test's choice of some of the process's threads; the rest of the thread
// budget stays as the usable cores give it, as in the program.
// ffmpeg::forgetThreadBudget() ends the choice.
#pragma once

#include "platform/ffmpeg/ThreadBudget.h"

// Each video decoder on `threads` threads.
inline void chooseDecoderThreads(int threads)
{
    ffmpeg::ThreadBudget budget = ffmpeg::threadBudget();
    budget.decoderThreads = threads;
    ffmpeg::chooseThreadBudget(budget);
}

// libvpx's encode on a thread of its own or on the worker, and each colour
// conversion on `converterThreads` threads.
inline void chooseVideoPass(bool encodeAside, int converterThreads)
{
    ffmpeg::ThreadBudget budget = ffmpeg::threadBudget();
    budget.encodeAside = encodeAside;
    budget.converterThreads = converterThreads;
    ffmpeg::chooseThreadBudget(budget);
}
