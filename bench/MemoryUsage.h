// The process's resident memory as Linux reports it in /proc/self/status.
#pragma once

namespace memory {

// Peak resident set size (VmHWM) in MiB; 0 when it can't be read.
double peakMiB();
// Current resident set size (VmRSS) in MiB.
double residentMiB();
// Starts the peak anew from the current size, so that a later peakMiB() is
// the peak since this call. False when the kernel refuses (then the peak
// runs on from the start of the process).
bool resetPeak();

}  // namespace memory
