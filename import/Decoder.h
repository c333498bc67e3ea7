// The interface through which the engine reads one movie during an encode
// session: the whole audio of one track as 16-bit PCM chunks, then every video
// frame as RGB24, delivered to the listener. Used by the session's worker
// thread only, from construction to destruction.
//
// Every operation that fails posts exactly one error line ("... (code).\n")
// to the event handler and returns that negative code; importers throw
// nothing of their own.
#pragma once

#include "util/ErrorLine.h"

#include <wx/string.h>

#include <atomic>
#include <memory>
#include <string>

class DecoderListener;
class EventHandler;

class Decoder {
public:
    // `eventHandler` is the worker's shared pointer; it outlives the importer.
    explicit Decoder(std::shared_ptr<EventHandler> *eventHandler) : eventHandler(eventHandler) {}
    virtual ~Decoder() = default;
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Opens the movie and prepares audio output as signed 16-bit interleaved
    // PCM with `channels` at `sampleRate`, and RGB24 frames at the movie's
    // picture size. 0, or the importer's negative code.
    virtual int open(const wxString &path, int channels, int sampleRate) = 0;

    // Releases everything open() made; harmless when nothing is open and when
    // called twice. Each importer's destructor calls it.
    virtual void close() = 0;

    // Deliver the whole track, or every frame in presentation order. 0 at the
    // end or as soon as `cancel` is seen set (checked before every buffer or
    // frame, the first included); a negative code on failure.
    virtual int decodeAudio(int trackIndex, const std::atomic<bool> &cancel) = 0;
    virtual int decodeVideo(const std::atomic<bool> &cancel) = 0;

    // Whether open() found an audio track; false before it.
    virtual bool hasAudio() = 0;

    // The frame rate of the movie's video in frames per second, as the open
    // movie tells it; 0 where it tells none, and before open(). Asked only
    // for a movie whose probed frame rate is unknown.
    virtual double videoFrameRate() { return 0.0; }

    DecoderListener *listener = nullptr;          // not owned; nothing is delivered while null
    std::shared_ptr<EventHandler> *eventHandler;  // not owned; whoever reads the movie may point it at its own

protected:
    // Post one error line and return its code, so that the line always names
    // the code the operation returns: the line of `line` (a constant) with
    // `texts` (UTF-8) before its code, or `text` made with formatLine.
    template <const ErrorLine &line, typename... Texts>
    int postError(Texts... texts) const
    {
        return postError(line.code, errorLineText<line>(texts...));
    }
    int postError(int code, const std::string &text) const;
};
