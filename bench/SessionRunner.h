// Runs one encode session the way the application does, without its window:
// every movie is probed and given the options of a new job (or the ones asked
// for), the controller's preview switches are set, and the engine's worker
// thread encodes the batch while the bench's event handler watches.
#pragma once

#include "BenchOptions.h"
#include "CountingEventHandler.h"

#include <memory>
#include <string>
#include <vector>

struct SessionFigures {
    double wallSeconds = 0.0;             // from starting the worker until it returned
    double cpuSeconds = 0.0;              // user and system time of the process in that span
    double peakMiB = 0.0;                 // of the process, from its start to the end of the session
    double previewPostAllocations = 0.0;  // allocations one preview-ready post costs
    int probeFailures = 0;
    std::vector<std::string> outputs;  // the .tvc path of each job, in order
    std::shared_ptr<CountingEventHandler> events;
};

// False when no movie could be probed or the worker could not be started.
bool runSession(const BenchOptions &options, SessionFigures &figures);
