// The options a newly probed movie's job starts with, wherever jobs are made:
// the add commands of the window program, and the benchmark.
#pragma once

#include "engine/JobRecords.h"

// Fills the options of `job`, whose movie information is probed: the output
// next to the movie with the extension "tvc", stereo 48 kHz audio of quality
// 0.5, 5000 kbit/s video, no rescaling (the rescale size set to the picture
// size), fast bilinear scaling. The quality mode is left as it is.
void setNewJobDefaults(BatchJob &job);
