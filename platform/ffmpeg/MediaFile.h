// A movie file opened for demuxing. Regular local files only: the layers
// never follow a path into the network or another protocol, and never wait
// on a FIFO or a device.
#pragma once

#include "platform/ffmpeg/Errors.h"
#include "platform/ffmpeg/FFmpegPointers.h"
#include "platform/ffmpeg/RegularFileInput.h"

#include <memory>
#include <string>

namespace ffmpeg {

class MediaFile {
public:
    // Where a sound track starts, for the movie's start: at the first sound
    // its decoder gives (firstSoundTime), or at its first packet, which is
    // what the look for that first sound opens its demuxer with.
    enum class SoundStart { FirstSound, FirstPacket };

    // Opens the file and reads its stream information; null and a reason on failure.
    static std::unique_ptr<MediaFile> open(const std::string &nativePath, std::string *error);
    // The same for a file already open: a demuxer of its own that reads the
    // file from its start, whatever has become of its path since.
    static std::unique_ptr<MediaFile> open(std::shared_ptr<const RegularFile> file, std::string *error,
                                           SoundStart soundStart = SoundStart::FirstSound);
    ~MediaFile();
    MediaFile(const MediaFile &) = delete;
    MediaFile &operator=(const MediaFile &) = delete;

    AVFormatContext *context() const { return formatContext.get(); }
    // The open file this demuxer reads, for more readers of the same file.
    const std::shared_ptr<const RegularFile> &file() const { return fileInput->file(); }
    int streamCount() const { return static_cast<int>(formatContext->nb_streams); }
    const AVStream *stream(int index) const { return formatContext->streams[index]; }
    static bool isAttachedPicture(const AVStream *stream);

    // Where the movie's time line begins, in a stream's own time base
    // (rounded down): the earliest start of its tracks, its audio and video
    // streams, before 0 too; the file's own start where no track tells its
    // own, 0 where nothing does or where `timeBase` can't hold it (a hostile
    // file's start near the limits of int64_t). A track starts where it is
    // first shown or heard: a sound track with the first sound its decoder
    // gives, not with the lead-in the decoder drops (Opus's pre-skip). The
    // layers give every time from there, as FFmpeg's command line does, so a
    // transport stream whose clock stands at ten hours and a Matroska file
    // that starts at -1 s both begin at 0, and nothing before that is lost.
    int64_t movieStartIn(AVRational timeBase) const;

    // The next packet of stream `streamIndex`, skipping those of other
    // streams. 0, AVERROR_EOF at the end of the file, or another negative code
    // when reading the file itself failed: kErrorShortened when the file has
    // become shorter since it was opened; kErrorTruncated when the file ends
    // before samples the index of any audio or video stream lists (its own or
    // another's), or inside an Ogg page; kErrorDamaged when FFmpeg flagged a
    // packet of an audio or video stream as corrupt (an AVI, transport or
    // program stream cut inside one, though a parser may have reassembled
    // the packet since) or its demuxer logged an error (a Matroska file that
    // ends inside an element). What the whole file tells is told at its end.
    int readPacket(int streamIndex, AVPacket *packet);

private:
    static std::unique_ptr<MediaFile> withStreamInfo(std::unique_ptr<RegularFileInput> input, AVFormatContext *opened,
                                                     int result, std::string *error, SoundStart soundStart);
    int endOfFile() const;
    bool endsBeforeItsIndex() const;
    bool isOgg() const;
    bool isAudioOrVideo(int streamIndex) const;

    void findMovieStart(SoundStart soundStart);

    MediaFile(std::unique_ptr<RegularFileInput> input, FormatContextPtr format);
    std::unique_ptr<RegularFileInput> fileInput;  // outlives formatContext, which reads through it
    FormatContextPtr formatContext;
    int64_t movieStart = 0;  // in movieStartTimeBase
    AVRational movieStartTimeBase{1, AV_TIME_BASE};
};

}  // namespace ffmpeg
