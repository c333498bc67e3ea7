// The fixture of the importer tests: an importer of type Decoder that
// delivers to a listener keeping everything, and the lines it posts.
#pragma once

#include "ImportTestSupport.h"
#include "support/LinePattern.h"
#include "support/MovieFixture.h"
#include "support/RecordingEventHandler.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <atomic>
#include <memory>
#include <string>

template <typename Decoder>
class ImporterFixture : public MovieFixture {
protected:
    // A new importer that delivers to a fresh listener, with the lines
    // posted so far dropped.
    std::unique_ptr<Decoder> importer()
    {
        listener = CollectingListener{};
        events->posted.clear();
        auto decoder = std::make_unique<Decoder>(&handler);
        decoder->listener = &listener;
        return decoder;
    }

    // A new importer that has opened the movie written from `recipe`; null,
    // with the failure reported, when it does not open.
    std::unique_ptr<Decoder> opened(const testmedia::MovieRecipe &recipe, int channels = 2, int sampleRate = 48000,
                                    const std::string &name = "a.mov")
    {
        auto decoder = importer();
        const int result = decoder->open(wxString::FromUTF8(movie(name, recipe)), channels, sampleRate);
        EXPECT_EQ(result, 0) << "opening " << name;
        return result == 0 ? std::move(decoder) : nullptr;
    }

    // Exactly one line was posted: an error line that matches `pattern` (support/LinePattern.h).
    testing::AssertionResult onlyLine(const char *pattern) const
    {
        if (events->posted.size() != 1)
            return testing::AssertionFailure() << events->posted.size() << " lines posted";
        if (events->posted[0].type != EVT_LOG_ERROR || !matchesLinePattern(events->posted[0].text, pattern))
            return testing::AssertionFailure() << "posted \"" << events->posted[0].text << "\"";
        return testing::AssertionSuccess();
    }

    std::shared_ptr<RecordingEventHandler> events = std::make_shared<RecordingEventHandler>();
    std::shared_ptr<EventHandler> handler = events;
    CollectingListener listener;
    std::atomic<bool> stop{false};
};
