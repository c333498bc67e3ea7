// Arms the program's fault points (util/FaultPoints.h) by name: installs the
// fault hook, which fails the chosen calls of each armed point.
//
//   faults::arm(qt::faultpoint::kNewPtrClear, 1);  // the second allocation fails
//   ...
//   faults::disarmAll();
#pragma once

#include "util/FaultPoints.h"

#include <string>

namespace faults {

// Makes `point` fail `failCalls` times (negative: for ever) after letting
// `skipCalls` calls through. Arming a point again replaces its earlier setting.
void arm(const std::string &point, int skipCalls = 0, int failCalls = 1);

// Forgets every armed point and removes the hook.
void disarmAll();

}  // namespace faults
