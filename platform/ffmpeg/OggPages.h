// An Ogg file cut inside its last page: FFmpeg's demuxer drops the page it
// can't read whole without a word, and the packets in it (a second of
// pictures, or all of a short movie's sound) with it, so the file reads like
// a shorter movie. Only the pages themselves tell.
#pragma once

#include "platform/ffmpeg/RegularFile.h"

namespace ffmpeg {

// Whether the file ends inside an Ogg page: the pages from the last whole
// one found near the end (a page whose checksum holds) run past the end of
// the file. False where no whole page is found there, and where what follows
// the last page is no page at all (bytes appended to a whole file).
bool endsInsideAnOggPage(const RegularFile &file);

}  // namespace ffmpeg
