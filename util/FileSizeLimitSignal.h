// A write beyond the process's file-size limit (ulimit -f) raises SIGXFSZ,
// whose default action ends the whole program. Ignored, such a write fails
// with EFBIG instead, and the movie or batch file being written fails as it
// would on a full disk.
#pragma once

void ignoreFileSizeLimitSignal();
