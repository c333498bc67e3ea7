/*
 * Pointer blocks come from calloc and go back with free; a zero size still gets one byte, so
 * success never returns null. A handle is a record owning a byte vector that resize fills with
 * zeros.
 */
#include "platform/quicktime/QtMemory.h"

#include "platform/quicktime/HandleRecord.h"
#include "util/FaultPoints.h"

#include <cstdlib>
#include <new>

namespace qt {

Ptr NewPtrClear(long size)
{
    if (size < 0 || faults::hit(faultpoint::kNewPtrClear))
        return nullptr;
    return static_cast<Ptr>(std::calloc(size > 0 ? static_cast<size_t>(size) : 1, 1));
}

void DisposePtr(Ptr block)
{
    std::free(block);
}

Handle NewHandle(long size)
{
    if (size < 0)
        return nullptr;
    Handle handle = new (std::nothrow) HandleRecord;
    if (handle)
        handle->bytes.resize(static_cast<size_t>(size));
    return handle;
}

void DisposeHandle(Handle handle)
{
    delete handle;
}

}  // namespace qt
