// The table of an importer's error codes: each case makes a movie (and may
// arm a fault point) so that one pass ends with its code and its one line.
#pragma once

#include "ImportTestMedia.h"
#include "ImporterFixture.h"
#include "support/FaultArming.h"
#include "support/LineMatcher.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <functional>
#include <ostream>

enum class Pass { Open, Audio, Video };

struct CodeCase {
    const char *name;
    std::function<importmedia::Movie(const TempDir &)> movie;
    const char *faultPoint;  // null: the file or the arguments alone cause the code
    int skipCalls;
    Pass pass;
    int code;
    LineMatcher line;            // of the one error line
    bool deliversFirst = false;  // some chunks or frames come before the failure
    int channels = 2;            // what open() and decodeAudio() are given
    int sampleRate = 48000;
    int trackIndex = 0;
    bool invalidPath = false;  // a path that has no form in the file system's bytes
};

inline void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << c.name;
}

template <typename Decoder>
class ImporterCodeTest : public ImporterFixture<Decoder>, public testing::WithParamInterface<CodeCase> {
protected:
    void expectCodeAndItsLine()
    {
        const CodeCase &c = this->GetParam();
        const importmedia::Movie m = c.movie(this->dir);
        ASSERT_TRUE(m.made);
        wxString path = wxString::FromUTF8(m.path);
        if (c.invalidPath)
            path += wxUniChar(0);  // the system would take the name before it, the movie itself
        if (c.faultPoint)
            faults::arm(c.faultPoint, c.skipCalls);
        auto decoder = this->importer();
        int result = decoder->open(path, c.channels, c.sampleRate);
        if (c.pass != Pass::Open) {
            ASSERT_EQ(result, 0);
            result = c.pass == Pass::Audio ? decoder->decodeAudio(c.trackIndex, this->stop)
                                           : decoder->decodeVideo(this->stop);
        }
        EXPECT_EQ(result, c.code);
        EXPECT_TRUE(this->onlyLine(c.line));
        if (c.deliversFirst) {
            EXPECT_FALSE(c.pass == Pass::Audio ? this->listener.chunks.empty() : this->listener.frames.empty());
        }
    }
};
