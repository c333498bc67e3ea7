// How the video pass spreads a frame's work over the cores this process may
// run on. libvpx's encode runs four threads of its own that spin while they
// wait for each other, so the threads that work beside it must not crowd
// them out: on a machine with cores to spare the encode runs on a thread of
// its own while the worker converts the next frame and finishes the one
// before, and each of the worker's conversions is split among a few threads.
#pragma once

#include "util/UsableCores.h"

struct PipelineSizing {
    bool encodeAside = true;   // libvpx's encode on a thread of its own, beside the worker
    int converterThreads = 1;  // threads of each libswscale conversion (1: the calling thread alone)
};

// The sizing for `cores` cores.
PipelineSizing sizingForCores(int cores);

// The sizing an encoder takes when it opens: sizingForCores(usableCores()),
// unless a test or the benchmark has chosen another.
PipelineSizing pipelineSizing();
void choosePipelineSizing(const PipelineSizing &sizing);
void forgetPipelineSizing();
