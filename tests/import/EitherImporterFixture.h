// The fixture of the suites that run the same movies through either
// importer (support/ImporterKinds.h): the checks of a pass over a movie that
// is cut off or damaged.
#pragma once

#include "ImporterFixture.h"
#include "support/ImporterKinds.h"

#include <gtest/gtest.h>

#include <string>

template <typename Importer>
class EitherImporterFixture : public ImporterFixture<typename Importer::Type> {
protected:
    // Whether the audio pass over the first track, or the video pass, of a
    // new importer that opens the movie at `path` fails with the importer's
    // read code and its line, the one line posted.
    testing::AssertionResult audioPassFails(const std::string &path)
    {
        return failedWith(this->audioPass(path), Importer::kAudioReadFailed, Importer::kAudioReadLine);
    }
    testing::AssertionResult videoPassFails(const std::string &path)
    {
        return failedWith(this->videoPass(path), Importer::kVideoReadFailed, Importer::kVideoReadLine);
    }

private:
    testing::AssertionResult failedWith(int result, int code, const LineMatcher &line) const
    {
        if (result != code)
            return testing::AssertionFailure() << "the pass gave " << result << " instead of " << code;
        return this->onlyLine(line);
    }
};
