// The fixture of the cases that make their movies with the test media
// generator, whole or cut off: a folder that goes with the case, FFmpeg's
// log kept quiet, and no fault point left armed for the next case.
// Header-only.
#pragma once

#include "support/FaultArming.h"
#include "support/TempDir.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <filesystem>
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

    // Writes the movie as "whole-<name>" and a copy of its first
    // `percentKept` percent as `name`, and gives the copy's path.
    std::string cutOff(const std::string &name, const testmedia::MovieRecipe &recipe, int percentKept)
    {
        const std::string whole = movie("whole-" + name, recipe);
        const std::string cut = dir.file(name);
        EXPECT_TRUE(testmedia::writeTruncatedCopy(whole, cut, std::filesystem::file_size(whole) * percentKept / 100));
        return cut;
    }

    TempDir dir;
};
