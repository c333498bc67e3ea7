// The options that the application gives a newly added movie of the given
// size (engine/NewJobDefaults.h), written to `outputPath`, for tests that
// need a typical job's options.
#pragma once

#include "engine/JobRecords.h"
#include "engine/NewJobDefaults.h"

inline encodeOptions newJobOptions(const wxString &outputPath, int width, int height)
{
    BatchJob job;
    job.info->videoTracks.push_back({width, height, 0, 0, "", ""});
    setNewJobDefaults(job);
    job.options->path = outputPath;
    return *job.options;
}
