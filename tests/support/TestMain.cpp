// The main of the test programs that need no toolkit.
#include "support/CaseDeadline.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    installCaseDeadline();
    return RUN_ALL_TESTS();
}
