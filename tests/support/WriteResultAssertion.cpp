/*
 * Lets a WriteResult be asserted directly, with its failureReason as the failure message.
 */
#include "support/TestMedia.h"

#include <gtest/gtest.h>

namespace testmedia {

WriteResult::operator testing::AssertionResult() const
{
    if (succeeded)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << failureReason;
}

}  // namespace testmedia
