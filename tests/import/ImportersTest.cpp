// The importer table: which importer each code makes, and when; the position
// in the main window's list that names each; the names a command line takes.
#include "import/Importers.h"

#include "import/DecoderAVFoundation.h"
#include "import/DecoderQuickTime.h"
#include "import/QuickTimeSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

std::shared_ptr<EventHandler> noHandler;

bool makesAVFoundation(int code)
{
    return std::dynamic_pointer_cast<DecoderAVFoundation>(makeImporter(code, &noHandler)) != nullptr;
}

bool makesQuickTime(int code)
{
    return std::dynamic_pointer_cast<DecoderQuickTime>(makeImporter(code, &noHandler)) != nullptr;
}

TEST(Importers, CodesWithoutAnImporterMakeNone)
{
    for (int code : {1, 3, -1, 1000})
        EXPECT_EQ(makeImporter(code, &noHandler), nullptr) << code;
    EXPECT_TRUE(makesAVFoundation(0));
}

// QuickTime stays available once entered, so the case runs in a process of
// its own that starts without it.
TEST(Importers, QuickTimeIsMadeOnlyOnceAvailable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ASSERT_FALSE(isQuickTimeAvailable());
            EXPECT_FALSE(makesQuickTime(2));
            EXPECT_TRUE(makesAVFoundation(0));

            enterQuickTime();
            EXPECT_TRUE(makesQuickTime(2));
            EXPECT_TRUE(makesAVFoundation(0));
            exitQuickTime();
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// The first item is AV Foundation; any other, no selection or one beyond the
// list names the last importer.
TEST(Importers, PositionsInTheListNameTheirImporters)
{
    EXPECT_EQ(importerCodeAt(0), 0);
    EXPECT_EQ(importerCodeAt(1), 2);
    EXPECT_EQ(importerCodeAt(-1), 2);
    EXPECT_EQ(importerCodeAt(5), 2);
}

TEST(Importers, NamesAreTheShortOnesAndTheLabelsAsOneLowerCaseWord)
{
    struct Case {
        const char *text;
        int code;  // -1: no importer
    };
    const Case cases[] = {{"avf", 0},       {"avfoundation", 0}, {"qt", 2},
                          {"quicktime", 2}, {"QuickTime", -1},   {"AV Foundation", -1},
                          {"", -1},         {"av", -1},          {"2", -1}};
    for (const Case &c : cases) {
        const ImporterEntry *entry = findImporterByName(c.text);
        EXPECT_EQ(entry ? entry->code : -1, c.code) << '"' << c.text << '"';
    }
}

}  // namespace
