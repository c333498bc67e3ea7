// What a Transcoder needs around it in the engine tests: a scripted importer,
// the worker's event handler that keeps what is posted, the small job of
// describeSmallJob into `output`, the session's span and stop flag, and the
// window whose preview switches and panes it serves. The test sets the
// importer's chunks and frames. Header-only, like ScriptedDecoder.
//
//   TranscoderRig rig;
//   rig.decoder->frames = scriptedPatternFrames(64, 48, 25, 1, 5);
//   auto transcoder = rig.makeTranscoder();
//   EXPECT_EQ(rig.openAndRun(*transcoder), 0);
#pragma once

#include "engine/EngineTestSupport.h"
#include "engine/JobRecords.h"
#include "engine/Transcoder.h"
#include "support/RecordingEventHandler.h"
#include "support/ScriptedDecoder.h"
#include "support/TempDir.h"
#include "support/TestSessionWindow.h"
#include "support/TolvReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class TranscoderRig {
public:
    TranscoderRig() { describeSmallJob(*info, *options, dir.file("movie.mov"), output); }

    // `importer` may be empty.
    std::unique_ptr<Transcoder> makeTranscoder(std::shared_ptr<Decoder> importer)
    {
        return std::make_unique<Transcoder>(std::move(importer), events, &span, stop);
    }
    std::unique_ptr<Transcoder> makeTranscoder() { return makeTranscoder(decoder); }

    // open() and, when that worked, run(); the result of the one that failed or of run().
    int openAndRun(Transcoder &transcoder)
    {
        const int opened = transcoder.open(info, options);
        return opened != 0 ? opened : transcoder.run();
    }

    std::vector<std::string> errorLines() const { return events->texts(EVT_LOG_ERROR); }

    testing::AssertionResult loadOutput(TolvReader &reader) const
    {
        if (!reader.load(output))
            return testing::AssertionFailure() << reader.error();
        return testing::AssertionSuccess();
    }

    TempDir dir;
    std::string output = dir.file("movie.tvc");
    std::shared_ptr<ObservingEventHandler> events = std::make_shared<ObservingEventHandler>();
    std::shared_ptr<EventHandler> workerHandler = events;
    std::shared_ptr<ScriptedDecoder> decoder = std::make_shared<ScriptedDecoder>(&workerHandler);
    std::shared_ptr<ffmpegMovieInfo> info = std::make_shared<ffmpegMovieInfo>();
    std::shared_ptr<encodeOptions> options = std::make_shared<encodeOptions>();
    ProgressSpan span{0.0, 50.0, 0.5};
    std::atomic<bool> stop{false};
    TestSessionWindow window;
};
