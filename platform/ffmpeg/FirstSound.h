// When a sound track is first heard: the time, in the track's time base, of
// the first samples its decoder gives. A decoder drops a lead-in of its own
// (Opus's pre-skip) or one the file marks to be skipped, and stamps its first
// samples after it, so the first sound may come after the track's first
// packet: a Matroska file's Opus packets start the pre-skip before the sound.
#pragma once

#include "platform/ffmpeg/RegularFile.h"

#include <cstdint>
#include <memory>

namespace ffmpeg {

// Decodes the start of stream `streamIndex` of the file, through a demuxer
// of its own; AV_NOPTS_VALUE when nothing can be decoded or nothing tells
// the time.
int64_t firstSoundTime(std::shared_ptr<const RegularFile> file, int streamIndex);

}  // namespace ffmpeg
