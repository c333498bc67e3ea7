// The fixture of the importer tests: an importer of type Decoder that
// delivers to a listener keeping everything, and the lines it posts.
#pragma once

#include "ImportTestSupport.h"
#include "support/LineMatcher.h"
#include "support/MovieFixture.h"
#include "support/RecordingEventHandler.h"

#include <gmock/gmock.h>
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

    // A new importer that has opened the movie at `path`; null, with the
    // failure reported, when it does not open.
    std::unique_ptr<Decoder> opened(const std::string &path, int channels = 2, int sampleRate = 48000)
    {
        auto decoder = importer();
        const int result = decoder->open(wxString::FromUTF8(path), channels, sampleRate);
        EXPECT_EQ(result, 0) << "opening " << path;
        return result == 0 ? std::move(decoder) : nullptr;
    }

    // The same, of the movie written from `recipe` as `name`.
    std::unique_ptr<Decoder> opened(const testmedia::MovieRecipe &recipe, int channels = 2, int sampleRate = 48000,
                                    const std::string &name = "a.mov")
    {
        return opened(movie(name, recipe), channels, sampleRate);
    }

    // The audio pass over the first track, or the video pass, of a new
    // importer that opens the movie at `path` (2 channels at 48 kHz): the
    // pass's result, or open()'s when that fails.
    int audioPass(const std::string &path)
    {
        return afterOpening(path, [this](Decoder &decoder) { return decoder.decodeAudio(0, stop); });
    }
    int videoPass(const std::string &path)
    {
        return afterOpening(path, [this](Decoder &decoder) { return decoder.decodeVideo(stop); });
    }

    // Exactly one line was posted: an error line that `line` matches.
    testing::AssertionResult onlyLine(const LineMatcher &line) const
    {
        if (events->posted.size() != 1)
            return testing::AssertionFailure() << events->posted.size() << " lines posted";
        if (events->posted[0].type != EVT_LOG_ERROR || !line.Matches(events->posted[0].text))
            return testing::AssertionFailure() << "posted \"" << events->posted[0].text << "\", not an error line that "
                                               << testing::DescribeMatcher<const std::string &>(line);
        return testing::AssertionSuccess();
    }

    std::shared_ptr<RecordingEventHandler> events = std::make_shared<RecordingEventHandler>();
    std::shared_ptr<EventHandler> handler = events;
    CollectingListener listener;
    std::atomic<bool> stop{false};

private:
    template <typename Run>
    int afterOpening(const std::string &path, Run pass)
    {
        auto decoder = importer();
        const int opened = decoder->open(wxString::FromUTF8(path), 2, 48000);
        return opened != 0 ? opened : pass(*decoder);
    }
};
