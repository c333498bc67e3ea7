// Some damage FFmpeg reports only in its log: a Matroska file that ends
// inside an element reads to an ordinary end of file, with "File ended
// prematurely" logged as an error by its demuxer; a packet that a transport
// or program stream cuts off is flagged as corrupt, but the flag is lost when
// a parser puts the packet's data together with the next one, and only the
// demuxer's warning about it stays. This notes every error a watched demuxer
// logs, and every corrupt packet of an audio or video stream it warns about,
// so that its reader can tell such an end from the real one. Everything
// logged still goes to FFmpeg's own log output.
#pragma once

extern "C" {
struct AVFormatContext;
}

namespace ffmpeg {

// Puts the watch between FFmpeg and its log output; done by the first watch
// too, but best called at start-up, before any other thread uses FFmpeg.
void installDemuxerErrorLog();

// Starts or ends the watch over one open format context. Any thread.
void watchDemuxerErrors(const AVFormatContext *format);
void unwatchDemuxerErrors(const AVFormatContext *format);

// Whether the context's demuxer has logged an error, or a corrupt packet of
// an audio or video stream, since the watch began.
bool demuxerReportedDamage(const AVFormatContext *format);

}  // namespace ffmpeg
