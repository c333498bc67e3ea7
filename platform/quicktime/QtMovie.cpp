/*
 * Opens a movie from a property list naming its native path, demuxing the file once into a
 * MovieRecord with one TrackRecord for each audio or video stream (attached pictures skipped),
 * each carrying its serialised sample description. The first video stream with a size sets the
 * natural bounds, box and time scale. Its VideoRenderer is made when MoviesTask or
 * GetMovieNextInterestingTime64 first needs it, and those calls leave their outcome in a
 * per-thread error that GetMoviesError returns. Track lookup, media and sound-description calls
 * read back the records and descriptions stored at open.
 */
#include "platform/quicktime/QtMovie.h"

#include "platform/ffmpeg/MediaFile.h"
#include "platform/quicktime/GWorldRecord.h"
#include "platform/quicktime/HandleRecord.h"
#include "platform/quicktime/MovieRecord.h"
#include "platform/quicktime/QtCoreFoundation.h"
#include "platform/quicktime/SampleDescription.h"
#include "util/FaultPoints.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace qt {

namespace {

// The property types QTSoundDescriptionGetPropertyInfo reports.
constexpr OSType kPropertyTypeLayout = FourCC("clay");
constexpr OSType kPropertyTypeFormat = FourCC("asbd");

// The error of the last call that reads the movie, per thread as the
// toolbox keeps it.
thread_local OSErr lastMoviesError = noErr;

void noteMoviesError(OSErr error)
{
    lastMoviesError = error;
}

// Rect coordinates are 16-bit, so a width of 40000 pixels becomes 32767.
int16_t clampedCoordinate(int value)
{
    return static_cast<int16_t>(std::min(value, int(std::numeric_limits<int16_t>::max())));
}

// Reads the property list: the path is required; the rest is accepted as given.
OSErr pathFromProperties(ItemCount count, QTNewMoviePropertyElement *properties, CFStringRef *path)
{
    *path = nullptr;
    // Every element walked gets a status; the first failure stops the walk and is returned,
    // leaving later elements untouched.
    for (ItemCount i = 0; i < count; ++i) {
        QTNewMoviePropertyElement &property = properties[i];
        property.propStatus = noErr;
        if (property.propClass == kQTPropertyClass_DataLocation &&
            property.propID == kQTDataLocationPropertyID_CFStringNativePath) {
            // The value is the address of a CFStringRef, so its size must be that of the
            // reference.
            if (property.propValueSize != sizeof(CFStringRef) || !property.propValueAddress)
                property.propStatus = kPropertySizeErr;
            else
                *path = *static_cast<const CFStringRef *>(property.propValueAddress);
        } else if (property.propClass == kQTPropertyClass_NewMovieProperty &&
                   property.propID == kQTNewMoviePropertyID_Active) {
            // The active flag is accepted, but its value is never read.
            if (property.propValueSize != sizeof(Boolean))
                property.propStatus = kPropertySizeErr;
        } else {
            property.propStatus = kPropertyNotSupportedErr;
        }
        if (property.propStatus != noErr)
            return static_cast<OSErr>(property.propStatus);
    }
    // A list without a path property fails with paramErr.
    return *path ? noErr : paramErr;
}

}  // namespace

OSErr NewMovieFromProperties(ItemCount inputPropertyCount, QTNewMoviePropertyElement *inputProperties, ItemCount,
                             QTNewMoviePropertyElement *, Movie *theMovie)
{
    // A null list is allowed only with a count of zero, and then the missing path still gives
    // paramErr.
    if (!theMovie || (inputPropertyCount > 0 && !inputProperties))
        return paramErr;
    *theMovie = nullptr;
    CFStringRef path = nullptr;
    const OSErr result = pathFromProperties(inputPropertyCount, inputProperties, &path);
    if (result != noErr)
        return result;
    if (faults::hit(faultpoint::kNewMovieFromProperties))
        return kFaultErr;
    // The file is opened once here; movie->file is shared later with the renderer and the
    // extraction sessions.
    std::unique_ptr<ffmpeg::MediaFile> file = ffmpeg::MediaFile::open(fileSystemRepresentation(path), nullptr);
    if (!file)
        return kMovieNotOpenedErr;

    auto movie = std::make_unique<MovieRecord>();
    movie->file = file->file();
    for (int index = 0; index < file->streamCount(); ++index) {
        const AVStream *stream = file->stream(index);
        const AVMediaType type = stream->codecpar->codec_type;
        if (ffmpeg::MediaFile::isAttachedPicture(stream) || (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO))
            continue;
        auto track = std::make_unique<TrackRecord>();
        track->mediaType = type == AVMEDIA_TYPE_AUDIO ? SoundMediaType : VideoMediaType;
        // Video tracks are always enabled; an audio track only when the file marks it default.
        track->enabled = type != AVMEDIA_TYPE_AUDIO || (stream->disposition & AV_DISPOSITION_DEFAULT);
        track->streamIndex = index;
        track->media.track = track.get();
        track->media.sampleDescription = describeStream(stream);
        // Only the first video stream with a positive size becomes the movie's video; a later or
        // sizeless one is still kept as a track.
        if (type == AVMEDIA_TYPE_VIDEO && movie->videoStream < 0 && stream->codecpar->width > 0 &&
            stream->codecpar->height > 0) {
            movie->videoStream = index;
            // Rect order is top, left, bottom, right: a 1920 by 1080 stream gives {0, 0, 1080,
            // 1920}.
            movie->naturalBounds =
                Rect{0, 0, clampedCoordinate(stream->codecpar->height), clampedCoordinate(stream->codecpar->width)};
            movie->box = movie->naturalBounds;
            // As a movie carries its own time scale: the track's, in which
            // every frame time is exact.
            if (stream->time_base.num >= 1 && stream->time_base.den >= 1)
                movie->timeScale = stream->time_base.den;
        }
        movie->tracks.push_back(std::move(track));
    }
    // A file that marks none of its audio tracks as the ones to play plays them all.
    const auto isSound = [](const std::unique_ptr<TrackRecord> &track) { return track->mediaType == SoundMediaType; };
    // Runs after every track is made, so enabling all the tracks only happens when no audio track
    // at all is marked default.
    if (std::none_of(movie->tracks.begin(), movie->tracks.end(),
                     [&](const std::unique_ptr<TrackRecord> &track) { return isSound(track) && track->enabled; }))
        for (auto &track : movie->tracks)
            track->enabled = true;
    *theMovie = movie.release();
    return noErr;
}

void DisposeMovie(Movie movie)
{
    delete movie;
}

void GetMovieNaturalBoundsRect(Movie movie, Rect *naturalBounds)
{
    if (movie && naturalBounds)
        *naturalBounds = movie->naturalBounds;
}

void GetMovieBox(Movie movie, Rect *box)
{
    if (!movie || !box)
        return;
    *box = movie->box;
    // Test fault: the reported box shrinks to half its width and height.
    if (faults::hit(faultpoint::kGetMovieBoxSmaller)) {
        box->bottom = static_cast<int16_t>(box->top + (box->bottom - box->top) / 2);
        box->right = static_cast<int16_t>(box->left + (box->right - box->left) / 2);
    }
}

void GetMovieGWorld(Movie movie, CGrafPtr *port, GDHandle *device)
{
    if (!movie)
        return;
    if (port)
        *port = movie->port;
    if (device)
        *device = movie->device;
}

void SetMovieGWorld(Movie movie, CGrafPtr port, GDHandle device)
{
    if (!movie)
        return;
    movie->port = port;
    movie->device = device;
}

TimeScale GetMovieTimeScale(Movie movie)
{
    return movie ? movie->timeScale : 0;
}

// Only stored; MoviesTask advances the renderer to it.
void SetMovieTimeValue64(Movie movie, TimeValue64 time)
{
    if (movie)
        movie->time = time;
}

// Does nothing beyond checking the movie.
OSErr UpdateMovie(Movie movie)
{
    return movie ? noErr : paramErr;
}

// The renderer is created on first need from the movie's file, video stream and time scale; null
// for a movie without video. The movie must be non-null.
static VideoRenderer *rendererOf(Movie movie)
{
    if (movie->videoStream < 0)
        return nullptr;
    if (!movie->renderer)
        movie->renderer = std::make_unique<VideoRenderer>(movie->file, movie->videoStream, movie->timeScale);
    return movie->renderer.get();
}

void MoviesTask(Movie movie, long)
{
    // Noted first, so a null movie leaves paramErr and a movie without video leaves noErr.
    noteMoviesError(movie ? noErr : paramErr);
    if (!movie)
        return;
    VideoRenderer *renderer = rendererOf(movie);
    if (!renderer)
        return;
    // Advances to the stored time, draws only when a port has been set, and makes the renderer's
    // read error the movies error.
    renderer->advanceTo(movie->time);
    if (movie->port)
        renderer->draw(*movie->port);
    noteMoviesError(renderer->readError());
}

OSErr GetMoviesError()
{
    return lastMoviesError;
}

void GetMovieNextInterestingTime64(Movie movie, short interestingTimeFlags, short numMediaTypes,
                                   const OSType *whichMediaTypes, TimeValue64 time, Fixed, TimeValue64 *interestingTime,
                                   TimeValue64 *interestingDuration)
{
    noteMoviesError(noErr);
    if (interestingDuration)
        *interestingDuration = 0;
    // -1 means no next time: the result for a null movie, for flags without nextTimeMediaSample,
    // or when no video is asked for or present.
    if (!interestingTime)
        return;
    *interestingTime = -1;
    if (!movie || !(interestingTimeFlags & nextTimeMediaSample))
        return;
    // Zero media types asks for any; otherwise video is asked for by media type or by the visual
    // characteristic, and a query for sound alone gets -1.
    bool asksForVideo = numMediaTypes == 0;
    for (short i = 0; i < numMediaTypes && whichMediaTypes; ++i)
        asksForVideo =
            asksForVideo || whichMediaTypes[i] == VideoMediaType || whichMediaTypes[i] == VisualMediaCharacteristic;
    VideoRenderer *renderer = asksForVideo ? rendererOf(movie) : nullptr;
    if (!renderer)
        return;
    // Test fault: the same time comes back, only when edges are not accepted.
    if (!(interestingTimeFlags & nextTimeEdgeOK) && faults::hit(faultpoint::kNextInterestingTimeRepeats)) {
        *interestingTime = time;
        return;
    }
    *interestingTime = renderer->nextSampleTime(time, (interestingTimeFlags & nextTimeEdgeOK) != 0);
    noteMoviesError(renderer->readError());
}

Track GetMovieIndTrackType(Movie movie, long index, OSType trackType, long flags)
{
    if (!movie || index < 1)
        return nullptr;
    // index counts from 1, over matching tracks only, in file order.
    long seen = 0;
    for (auto &track : movie->tracks) {
        bool matches = false;
        // With the characteristic flag, trackType is a characteristic: audio matches sound tracks
        // and visual matches video tracks.
        if (flags & movieTrackCharacteristic)
            matches = (trackType == AudioMediaCharacteristic && track->mediaType == SoundMediaType) ||
                      (trackType == VisualMediaCharacteristic && track->mediaType == VideoMediaType);
        else
            matches = track->mediaType == trackType;
        if (matches && ++seen == index)
            return track.get();
    }
    return nullptr;
}

Media GetTrackMedia(Track track)
{
    if (!track || faults::hit(faultpoint::kGetTrackMedia))
        return nullptr;
    return &track->media;
}

void GetMediaSampleDescription(Media media, long index, SampleDescriptionHandle description)
{
    if (!media || !description)
        return;
    // A media has only description 1; any other index empties the handle.
    if (index == 1)
        description->bytes = media->sampleDescription;
    else
        description->bytes.clear();
}

// The handle's bytes must parse as a sample description of sound.
static bool soundContents(SoundDescriptionHandle description, SampleDescriptionContents &contents)
{
    return description && readSampleDescription(description->bytes, contents) && contents.mediaType == SoundMediaType;
}

OSStatus QTSoundDescriptionGetPropertyInfo(SoundDescriptionHandle description, QTPropertyClass propertyClass,
                                           QTPropertyID propertyID, QTPropertyValueType *type, ByteCount *size,
                                           UInt32 *flags)
{
    // The fault check runs before the handle is examined.
    if (faults::hit(faultpoint::kSoundDescriptionGetPropertyInfo))
        return kFaultErr;
    SampleDescriptionContents contents;
    if (!soundContents(description, contents))
        return paramErr;
    if (propertyClass != kQTPropertyClass_SoundDescription)
        return kPropertyNotSupportedErr;
    ByteCount propertySize;
    if (propertyID == kQTSoundDescriptionPropertyID_AudioChannelLayout)
        propertySize = sizeof(AudioChannelLayout);
    else if (propertyID == kQTSoundDescriptionPropertyID_AudioStreamBasicDescription)
        propertySize = sizeof(AudioStreamBasicDescription);
    else
        return kPropertyNotSupportedErr;
    if (type)
        *type =
            propertyID == kQTSoundDescriptionPropertyID_AudioChannelLayout ? kPropertyTypeLayout : kPropertyTypeFormat;
    if (size)
        *size = propertySize;
    if (flags)
        *flags = 0;
    return noErr;
}

OSStatus QTSoundDescriptionGetProperty(SoundDescriptionHandle description, QTPropertyClass propertyClass,
                                       QTPropertyID propertyID, ByteCount size, QTPropertyValuePtr value,
                                       ByteCount *sizeUsed)
{
    SampleDescriptionContents contents;
    if (!soundContents(description, contents) || !value)
        return paramErr;
    if (propertyClass != kQTPropertyClass_SoundDescription)
        return kPropertyNotSupportedErr;
    const void *source;
    ByteCount propertySize;
    if (propertyID == kQTSoundDescriptionPropertyID_AudioChannelLayout) {
        if (faults::hit(faultpoint::kSoundDescriptionGetLayout))
            return kFaultErr;
        source = &contents.layout;
        propertySize = sizeof contents.layout;
    } else if (propertyID == kQTSoundDescriptionPropertyID_AudioStreamBasicDescription) {
        if (faults::hit(faultpoint::kSoundDescriptionGetFormat))
            return kFaultErr;
        source = &contents.format;
        propertySize = sizeof contents.format;
    } else {
        return kPropertyNotSupportedErr;
    }
    // A larger buffer is accepted here; only the property's own size is written.
    if (size < propertySize)
        return kPropertySizeErr;
    std::memcpy(value, source, propertySize);
    if (sizeUsed)
        *sizeUsed = propertySize;
    return noErr;
}

}  // namespace qt
