// The two importers as type parameters of the suites that run the same
// movies through both: each with the codes and error lines (patterns, see
// support/LinePattern.h) that differ between them. Header-only (needs
// tolv_import).
#pragma once

#include "import/DecoderAVFoundation.h"
#include "import/DecoderQuickTime.h"
#include "tolv_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

struct AvfImporter {
    using Type = DecoderAVFoundation;
    static constexpr int kOpenFailed = DecoderAVFoundation::kTracksNotLoadedLine.code;
    static constexpr const char *kNotRegularLine =
        "The movie file could not be opened: the path is not a regular file (-11000).\n";
    static constexpr const char *kOpenLine = "The movie file could not be opened: * (-11000).\n";
    static constexpr int kPictureTooLarge = DecoderAVFoundation::kPictureTooLargeLine.code;
    static constexpr const char *kPictureTooLargeLine = "Picture too large to hold in memory (-11008).\n";
    static constexpr int kAudioReadFailed = DecoderAVFoundation::kAudioReadFailedLine.code;
    static constexpr const char *kAudioReadLine = "The movie file could not be read: * (-11006).\n";
    static constexpr int kVideoReadFailed = DecoderAVFoundation::kVideoReadFailedLine.code;
    static constexpr const char *kVideoReadLine = "The movie file could not be read: * (-11007).\n";
    // The smallest step later that a frame can be placed at, in ticks, in a
    // movie whose first video track counts in 1/timeScale s: one tick.
    static constexpr int64_t smallestStep(int) { return 1; }
    // The first frame is the first video sample, at its own time.
    static constexpr bool kFirstFrameAtZero = false;
};

struct QtImporter {
    using Type = DecoderQuickTime;
    static constexpr int kOpenFailed = DecoderQuickTime::kMovieNotOpenedLine.code;
    static constexpr const char *kNotRegularLine = "Couldn't open movie (-13001).\n";
    static constexpr const char *kOpenLine = kNotRegularLine;
    static constexpr int kPictureTooLarge = DecoderQuickTime::kPictureTooLargeLine.code;
    static constexpr const char *kPictureTooLargeLine = "Picture too large to hold in memory (-13021).\n";
    static constexpr int kAudioReadFailed = DecoderQuickTime::kFillFailedLine.code;
    static constexpr const char *kAudioReadLine = "Couldn't fill audio buffer (-13017).\n";
    static constexpr int kVideoReadFailed = DecoderQuickTime::kVideoReadFailedLine.code;
    static constexpr const char *kVideoReadLine = "Couldn't read the video (-13020).\n";
    // One unit of movie time, whose time scale is the first video track's.
    static constexpr int64_t smallestStep(int timeScale) { return (TOLV_TICKS_PER_SECOND + timeScale - 1) / timeScale; }
    // The first frame is the picture at time 0: the first video sample where
    // that starts less than a frame period after the movie's start; black
    // where it starts later, as nothing has been drawn yet.
    static constexpr bool kFirstFrameAtZero = true;
};

using ImporterTypes = testing::Types<AvfImporter, QtImporter>;

// Names the typed tests after the importer.
class ImporterNames {
public:
    template <typename T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, AvfImporter> ? "AVFoundation" : "QuickTime";
    }
};
