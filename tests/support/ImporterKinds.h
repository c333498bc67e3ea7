// The two importers as type parameters of the suites that run the same
// movies through both: each with the codes and error lines that differ
// between them (support/LineMatcher.h). Header-only (needs tolv_import).
#pragma once

#include "import/DecoderAVFoundation.h"
#include "import/DecoderQuickTime.h"
#include "support/LineMatcher.h"
#include "tolv_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

struct AvfImporter {
    using Type = DecoderAVFoundation;
    static constexpr int kOpenFailed = DecoderAVFoundation::kTracksNotLoadedLine.code;
    static inline const LineMatcher kNotRegularLine =
        "The movie file could not be opened: the path is not a regular file (-11000).\n";
    static inline const LineMatcher kOpenLine =
        testing::MatchesRegex("The movie file could not be opened: [^\r\n]+ \\(-11000\\)\\.\n");
    static constexpr int kPictureTooLarge = DecoderAVFoundation::kPictureTooLargeLine.code;
    static inline const LineMatcher kPictureTooLargeLine = "Picture too large to hold in memory (-11008).\n";
    static constexpr int kAudioReadFailed = DecoderAVFoundation::kAudioReadFailedLine.code;
    static inline const LineMatcher kAudioReadLine =
        testing::MatchesRegex("The movie file could not be read: [^\r\n]+ \\(-11006\\)\\.\n");
    static constexpr int kVideoReadFailed = DecoderAVFoundation::kVideoReadFailedLine.code;
    static inline const LineMatcher kVideoReadLine =
        testing::MatchesRegex("The movie file could not be read: [^\r\n]+ \\(-11007\\)\\.\n");
    // The smallest step later that a frame can be placed at, in ticks, in a
    // movie whose first video track counts in 1/timeScale s: one tick.
    static constexpr int64_t smallestStep(int) { return 1; }
    // The first frame is the first video sample, at its own time.
    static constexpr bool kFirstFrameAtZero = false;
};

struct QtImporter {
    using Type = DecoderQuickTime;
    static constexpr int kOpenFailed = DecoderQuickTime::kMovieNotOpenedLine.code;
    static inline const LineMatcher kNotRegularLine = "Couldn't open movie (-13001).\n";
    static inline const LineMatcher kOpenLine = kNotRegularLine;
    static constexpr int kPictureTooLarge = DecoderQuickTime::kPictureTooLargeLine.code;
    static inline const LineMatcher kPictureTooLargeLine = "Picture too large to hold in memory (-13021).\n";
    static constexpr int kAudioReadFailed = DecoderQuickTime::kFillFailedLine.code;
    static inline const LineMatcher kAudioReadLine = "Couldn't fill audio buffer (-13017).\n";
    static constexpr int kVideoReadFailed = DecoderQuickTime::kVideoReadFailedLine.code;
    static inline const LineMatcher kVideoReadLine = "Couldn't read the video (-13020).\n";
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
