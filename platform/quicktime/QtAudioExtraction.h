// Movie audio extraction: the movie's audio as 16-bit interleaved PCM in
// the format set on the session, mixed down (or up) to its channel count.
// The movie's audio is every enabled sound track (those the file marks as
// default, or all when it marks none), each placed on the movie's time line
// from time 0 (silence before a track that starts late), mixed into one.
//
// Properties: class kQTPropertyClass_MovieAudioExtraction_Movie with 'disc'
// (1 byte) and 'time' (a TimeRecord of the frames delivered so far at the
// output rate, read only); class kQTPropertyClass_MovieAudioExtraction_Audio
// with 'asbd' (40 bytes) and 'clay' (32 bytes or more, as many channels as
// the 'asbd'). Sizes are checked.
#pragma once

#include "platform/quicktime/QtTypes.h"

namespace qt {

// Fails with kNoAudioErr when the movie has no audio track.
OSStatus MovieAudioExtractionBegin(Movie movie, UInt32 flags, MovieAudioExtractionRef *session);
OSStatus MovieAudioExtractionEnd(MovieAudioExtractionRef session);

OSStatus MovieAudioExtractionSetProperty(MovieAudioExtractionRef session, QTPropertyClass propertyClass,
                                         QTPropertyID propertyID, ByteCount size, const void *value);
OSStatus MovieAudioExtractionGetProperty(MovieAudioExtractionRef session, QTPropertyClass propertyClass,
                                         QTPropertyID propertyID, ByteCount size, QTPropertyValuePtr value,
                                         ByteCount *sizeUsed);

// Writes min(*frameCount, byte size / bytes per frame) frames into the one
// buffer of the list, and sets *frameCount and the buffer's byte size to what
// it wrote. kQTMovieAudioExtractionComplete is set in *flags on the fill
// that finds no frames left.
OSStatus MovieAudioExtractionFillBuffer(MovieAudioExtractionRef session, UInt32 *frameCount, AudioBufferList *buffers,
                                        UInt32 *flags);

}  // namespace qt
