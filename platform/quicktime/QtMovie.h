// Movies opened from a path: their bounds, tracks and media, the graphics
// world they draw into, and movie time (in the first video track's own time
// scale, 1/600 s without one).
#pragma once

#include "platform/quicktime/QtTypes.h"

namespace qt {

// Opens the movie named by the kQTPropertyClass_DataLocation /
// kQTDataLocationPropertyID_CFStringNativePath property (a CFStringRef).
OSErr NewMovieFromProperties(ItemCount inputPropertyCount, QTNewMoviePropertyElement *inputProperties,
                             ItemCount outputPropertyCount, QTNewMoviePropertyElement *outputProperties,
                             Movie *theMovie);
void DisposeMovie(Movie movie);

// {0, 0, height, width} of the first video track; empty without video.
void GetMovieNaturalBoundsRect(Movie movie, Rect *naturalBounds);
void GetMovieBox(Movie movie, Rect *box);

void GetMovieGWorld(Movie movie, CGrafPtr *port, GDHandle *device);
void SetMovieGWorld(Movie movie, CGrafPtr port, GDHandle device);

TimeScale GetMovieTimeScale(Movie movie);
void SetMovieTimeValue64(Movie movie, TimeValue64 time);
OSErr UpdateMovie(Movie movie);

// Draws the movie's picture at its current time into its graphics world.
void MoviesTask(Movie movie, long maxMilliSecToUse);

// The result of the last MoviesTask or GetMovieNextInterestingTime64 on the
// calling thread: noErr, or kReadErr once reading the movie's video failed.
// Those calls themselves return nothing: a failed read ends the pictures.
OSErr GetMoviesError();

// With nextTimeMediaSample and VideoMediaType: the time of the first video
// sample after `time` (or at it, with nextTimeEdgeOK), or -1 in
// *interestingTime when there is none.
void GetMovieNextInterestingTime64(Movie movie, short interestingTimeFlags, short numMediaTypes,
                                   const OSType *whichMediaTypes, TimeValue64 time, Fixed rate,
                                   TimeValue64 *interestingTime, TimeValue64 *interestingDuration);

// The index-th track (from 1) with a media type (flags movieTrackMediaType)
// or characteristic (movieTrackCharacteristic); null when there is none.
Track GetMovieIndTrackType(Movie movie, long index, OSType trackType, long flags);
Media GetTrackMedia(Track track);

// Puts the media's sample description number `index` (from 1; each media has
// one) into the handle; an index without a description empties it.
void GetMediaSampleDescription(Media media, long index, SampleDescriptionHandle description);

// The 'clay' (32 bytes) and 'asbd' (40 bytes) properties of a sound
// description, class kQTPropertyClass_SoundDescription.
OSStatus QTSoundDescriptionGetPropertyInfo(SoundDescriptionHandle description, QTPropertyClass propertyClass,
                                           QTPropertyID propertyID, QTPropertyValueType *type, ByteCount *size,
                                           UInt32 *flags);
OSStatus QTSoundDescriptionGetProperty(SoundDescriptionHandle description, QTPropertyClass propertyClass,
                                       QTPropertyID propertyID, ByteCount size, QTPropertyValuePtr value,
                                       ByteCount *sizeUsed);

}  // namespace qt
