// Memory blocks and relocatable handles. NewPtrClear is where a test can make
// an allocation fail (fault point kNewPtrClear).
#pragma once

#include "platform/quicktime/QtTypes.h"

namespace qt {

// A zeroed block of `size` bytes, or null.
Ptr NewPtrClear(long size);
void DisposePtr(Ptr block);

// A handle whose contents are `size` zeroed bytes, or null.
Handle NewHandle(long size);
void DisposeHandle(Handle handle);

}  // namespace qt
