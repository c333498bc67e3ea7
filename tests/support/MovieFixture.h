// The fixture of the cases that make their movies with the test media
// generator: a folder that goes with the case, FFmpeg's log kept quiet, and
// no fault point left armed for the next case. Header-only.
#pragma once

#include "support/FaultArming.h"
#include "support/TempDir.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <string>

class MovieFixture : public testing::Test {
protected:
    void SetUp() override { av_log_set_level(AV_LOG_QUIET); }
    void TearDown() override { faults::disarmAll(); }

    // Writes the movie into the case's folder and gives its path.
    std::string movie(const std::string &name, const testmedia::MovieRecipe &recipe)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(testmedia::writeMovie(path, recipe));
        return path;
    }

    TempDir dir;
};
