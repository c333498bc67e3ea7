// Named places in the platform layers where a test can make the next call
// fail, to reach error paths that no real file reaches. Inert unless a test
// arms a point: an unarmed check costs one atomic load.
//
//   faults::arm(qt::faultpoint::kNewPtrClear, 1);  // the second allocation fails
//   ...
//   faults::disarmAll();
#pragma once

#include <string>

namespace faults {

// Makes `point` fail `failCalls` times (negative: for ever) after letting
// `skipCalls` calls through. Arming a point again replaces its earlier setting.
void arm(const std::string &point, int skipCalls = 0, int failCalls = 1);

// Forgets every armed point.
void disarmAll();

// Asked by a layer at the point: true when this call is to fail.
bool hit(const char *point);

}  // namespace faults
