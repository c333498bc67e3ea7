/*
 * Public entry points for movie audio extraction. Begin gathers the movie's enabled sound tracks
 * whose sample description can be read, in track order, and creates an ExtractionRecord whose
 * starting format is the first one's. The remaining calls return paramErr on a null session and
 * otherwise pass on to the record, which End deletes.
 */
#include "platform/quicktime/QtAudioExtraction.h"

#include "platform/quicktime/ExtractionRecord.h"
#include "platform/quicktime/MovieRecord.h"
#include "platform/quicktime/SampleDescription.h"
#include "util/FaultPoints.h"

#include <new>

namespace qt {

OSStatus MovieAudioExtractionBegin(Movie movie, UInt32, MovieAudioExtractionRef *session)
{
    if (!movie || !session)
        return paramErr;
    *session = nullptr;
    // The output is nulled before the fault check, so a failed begin never leaves a stale session.
    if (faults::hit(faultpoint::kAudioExtractionBegin))
        return kFaultErr;
    // The movie's audio: every enabled sound track, mixed.
    std::vector<int> streams;
    AudioStreamBasicDescription firstFormat{};
    for (const auto &track : movie->tracks) {
        SampleDescriptionContents contents;
        // A track whose description can't be read is skipped rather than failing the call; with
        // none left the result is kNoAudioErr.
        if (track->mediaType != SoundMediaType || !track->enabled ||
            !readSampleDescription(track->media.sampleDescription, contents))
            continue;
        if (streams.empty())
            firstFormat = contents.format;
        streams.push_back(track->streamIndex);
    }
    if (streams.empty())
        return kNoAudioErr;
    *session = new (std::nothrow) ExtractionRecord(movie->file, std::move(streams), firstFormat);
    return *session ? noErr : memFullErr;
}

OSStatus MovieAudioExtractionEnd(MovieAudioExtractionRef session)
{
    if (!session)
        return paramErr;
    delete session;
    return noErr;
}

OSStatus MovieAudioExtractionSetProperty(MovieAudioExtractionRef session, QTPropertyClass propertyClass,
                                         QTPropertyID propertyID, ByteCount size, const void *value)
{
    return session ? session->setProperty(propertyClass, propertyID, size, value) : paramErr;
}

OSStatus MovieAudioExtractionGetProperty(MovieAudioExtractionRef session, QTPropertyClass propertyClass,
                                         QTPropertyID propertyID, ByteCount size, QTPropertyValuePtr value,
                                         ByteCount *sizeUsed)
{
    return session ? session->getProperty(propertyClass, propertyID, size, value, sizeUsed) : paramErr;
}

OSStatus MovieAudioExtractionFillBuffer(MovieAudioExtractionRef session, UInt32 *frameCount, AudioBufferList *buffers,
                                        UInt32 *flags)
{
    return session ? session->fill(frameCount, buffers, flags) : paramErr;
}

}  // namespace qt
