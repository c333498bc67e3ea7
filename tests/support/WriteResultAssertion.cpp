#include "support/TestMedia.h"

#include <gtest/gtest.h>

namespace testmedia {

WriteResult::operator testing::AssertionResult() const
{
    if (written_)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << reason_;
}

}  // namespace testmedia
