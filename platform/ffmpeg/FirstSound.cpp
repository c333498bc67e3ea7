/*
 * Opens a separate demuxer on the file, decodes the first frame of the chosen stream and returns
 * that frame's best-effort timestamp.
 */
#include "platform/ffmpeg/FirstSound.h"

#include "platform/ffmpeg/StreamDecoder.h"

namespace ffmpeg {

int64_t firstSoundTime(std::shared_ptr<const RegularFile> file, int streamIndex)
{
    std::unique_ptr<MediaFile> look = MediaFile::open(std::move(file), nullptr, MediaFile::SoundStart::FirstPacket);
    if (!look || streamIndex < 0 || streamIndex >= look->streamCount())
        return AV_NOPTS_VALUE;
    StreamDecoder decoder(std::move(look), streamIndex);
    FramePtr frame(av_frame_alloc());
    // Any failure to allocate, open or decode gives AV_NOPTS_VALUE, and so can a decoded frame
    // with no timestamp.
    if (!frame || !decoder.open(nullptr) || decoder.nextFrame(frame.get()) < 0)
        return AV_NOPTS_VALUE;
    return frame->best_effort_timestamp;
}

}  // namespace ffmpeg
