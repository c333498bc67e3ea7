/* The Tolv movie-file writer. It creates a movie file and writes its header,
 * writes the track headers and the audio data handed to it, encodes the
 * caller's I420 pictures to VP8 and writes each compressed frame as a
 * scrambled packet, decodes every packet again as it is written, and at the
 * end appends the end record and rewrites the header with the final counts.
 * Layouts of the records: tolv_format.h.
 *
 * The decode is the check that each written packet is sound, and a VP8
 * decoder needs every frame to decode the ones that follow: every packet goes
 * through the decoder whether or not a preview is asked for; only the copy of
 * the decoded picture into the output image depends on it.
 *
 * Use, in this order:
 *   tolv_encoder_create
 *   tolv_encoder_add_audio_track, tolv_encoder_add_caption_track, tolv_encoder_add_video_track
 *   per picture: fill tolv_encoder_get_input_image, call tolv_encoder_video_encode_frame
 *     or, in two steps: tolv_encoder_encode_picture, then tolv_encoder_write_encoded
 *     (the one call takes these two steps, one after the other)
 *   tolv_encoder_finish (optional: it reports whether the file was completed)
 *   tolv_encoder_destroy
 * The encoder writes in the order of the calls and does not enforce it.
 *
 * Every failure writes one "Tolv error: " line to standard error and returns
 * its negative code; the messages stand next to the codes below. A frame's
 * failure has the same line in either form, the one that names
 * tolv_encoder_video_encode_frame: the two steps are that call taken apart.
 * A packet that can't be written while a frame is written writes two lines:
 * the packet's own (-21016, -21017 or -21018), then the frame's, whose code
 * -21014 the call returns. A null
 * pointer where one is required, and any call but tolv_encoder_destroy after
 * tolv_encoder_finish, stops the process with an assertion. An encoder
 * belongs to one thread at a time, with one exception: the two-step form lets
 * one thread encode the next picture with tolv_encoder_encode_picture while
 * another writes and decodes the one before with tolv_encoder_write_encoded,
 * since the first touches only the VP8 encoder and the second everything but
 * it. */
#ifndef TOLV_ENCODER_H
#define TOLV_ENCODER_H

#include "tolv_format.h"

#include <stdbool.h>
#include <stdint.h>
#include <vpx/vpx_encoder.h>
#include <vpx/vpx_image.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The encoder object, made by tolv_encoder_create and released only by tolv_encoder_destroy. */
typedef struct tolv_encoder tolv_encoder;

/* The largest width or height of a frame: libvpx's limit for either side of a VP8 frame. The
 * requested size is rounded up to even, so the largest requested side it allows is 16382. */
#define TOLV_MAX_FRAME_SIDE 16383

/* The threads that libvpx's VP8 encode runs (g_threads); they spin while they wait for each other, so a caller that
 * runs threads beside the encode sizes them by this. */
#define TOLV_ENCODER_THREADS 4

/* The parameters of a new file, read only during tolv_encoder_create. */
typedef struct tolv_encoder_info {
    int64_t duration;       /* of the movie, 100-ns ticks; goes to the file header */
    int32_t frame_rate_num; /* of the source; goes to the file header */
    int32_t frame_rate_den;
    int32_t time_base_num; /* time base of the file header and the VP8 stream */
    int32_t time_base_den;
    int32_t bitrate;   /* target video bit rate, kbit/s */
    uint32_t deadline; /* VP8 deadline of every frame: VPX_DL_BEST_QUALITY, VPX_DL_REALTIME or VPX_DL_GOOD_QUALITY */
    int32_t audio_channels;    /* goes to the file header */
    int32_t audio_sample_rate; /* Hz; goes to the file header */
    int32_t width;             /* requested picture width; rounded up to even, 1 to TOLV_MAX_FRAME_SIDE */
    int32_t height;            /* requested picture height; rounded up to even, 1 to TOLV_MAX_FRAME_SIDE */
} tolv_encoder_info;

/* Failures of tolv_encoder_create, in the order of its steps. */
#define TOLV_ENCODER_ERROR_ALLOCATE (-21000)
#define TOLV_ENCODER_MESSAGE_ALLOCATE "tolv_encoder_create() : Couldn't allocate encoder."
#define TOLV_ENCODER_ERROR_DEFAULT_CONFIG (-21001)
#define TOLV_ENCODER_MESSAGE_DEFAULT_CONFIG "tolv_encoder_create() : Couldn't get default config."
/* Also for a width or height that is outside 1 to TOLV_MAX_FRAME_SIDE once rounded up to even (so for
 * 16383) and for a time base that libvpx refuses. */
#define TOLV_ENCODER_ERROR_INIT_ENCODER (-21002)
#define TOLV_ENCODER_MESSAGE_INIT_ENCODER "tolv_encoder_create() : Couldn't initialise encoder."
#define TOLV_ENCODER_ERROR_INIT_DECODER (-21003)
#define TOLV_ENCODER_MESSAGE_INIT_DECODER "tolv_encoder_create() : Couldn't initialise decoder."
#define TOLV_ENCODER_ERROR_INPUT_IMAGE (-21004)
#define TOLV_ENCODER_MESSAGE_INPUT_IMAGE "tolv_encoder_create() : Couldn't create input yuv frame."
#define TOLV_ENCODER_ERROR_OUTPUT_IMAGE (-21005)
#define TOLV_ENCODER_MESSAGE_OUTPUT_IMAGE "tolv_encoder_create() : Couldn't create output yuv frame."
/* Also for a path that names something other than a regular file (a FIFO, a device, a socket, a folder), which is
 * neither waited for nor written. */
#define TOLV_ENCODER_ERROR_CREATE_FILE (-21006)
#define TOLV_ENCODER_MESSAGE_CREATE_FILE "tolv_encoder_create() : Couldn't create file."
#define TOLV_ENCODER_ERROR_WRITE_HEADER (-21007)
#define TOLV_ENCODER_MESSAGE_WRITE_HEADER "tolv_encoder_create() : Couldn't write header."

/* Creates the file at path (in the file system's encoding; an existing file is replaced) and writes its header;
 * returns the encoder, or NULL with the code in *err (0 on success). */
tolv_encoder *tolv_encoder_create(const char *path, const tolv_encoder_info *info, int *err);

/* Failures of tolv_encoder_add_audio_track; after -21009 or -21010 the track header stays in the file, uncounted. */
#define TOLV_ENCODER_ERROR_AUDIO_HEADER (-21008)
#define TOLV_ENCODER_MESSAGE_AUDIO_HEADER "tolv_encoder_add_audio_track() : Couldn't write track header."
#define TOLV_ENCODER_ERROR_AUDIO_COPY (-21009)
#define TOLV_ENCODER_MESSAGE_AUDIO_COPY "tolv_encoder_add_audio_track() : Couldn't allocate memory for track data copy."
#define TOLV_ENCODER_ERROR_AUDIO_DATA (-21010)
#define TOLV_ENCODER_MESSAGE_AUDIO_DATA "tolv_encoder_add_audio_track() : Couldn't write encrypted track data."

/* Writes an audio track header and its header->audio.data_size bytes of data, scrambled; returns 0 or a code above. */
int tolv_encoder_add_audio_track(tolv_encoder *encoder, const tolv_track_header *header, const void *data);

/* The failure of tolv_encoder_add_caption_track. */
#define TOLV_ENCODER_ERROR_CAPTION_HEADER (-21011)
#define TOLV_ENCODER_MESSAGE_CAPTION_HEADER "tolv_encoder_add_caption_track() : Couldn't write track header."

/* Writes a caption track header as given; returns 0 or the code above. */
int tolv_encoder_add_caption_track(tolv_encoder *encoder, const tolv_caption_track_header *header);

/* The failure of tolv_encoder_add_video_track. */
#define TOLV_ENCODER_ERROR_VIDEO_HEADER (-21012)
#define TOLV_ENCODER_MESSAGE_VIDEO_HEADER "tolv_encoder_add_video_track() : Couldn't write track header."

/* Writes a video track header as given; returns 0 or the code above. */
int tolv_encoder_add_video_track(tolv_encoder *encoder, const tolv_track_header *header);

/* Gives the frame size: the requested size rounded up to even numbers, the size of both images and of the VP8
 * stream. */
void tolv_encoder_get_frame_size(const tolv_encoder *encoder, int *width, int *height);

/* Gives the I420 image that the caller fills (Y, U and V planes, each with its own stride) before each encode call. */
vpx_image_t *tolv_encoder_get_input_image(tolv_encoder *encoder);

/* Failures of tolv_encoder_video_encode_frame, which stops at the first and leaves the frame's later packets alone. */
#define TOLV_ENCODER_ERROR_ENCODE (-21013)
#define TOLV_ENCODER_MESSAGE_ENCODE "tolv_encoder_video_encode_frame() : Couldn't encode frame."
/* Also for every frame after one whose packet could not be written, since a reader couldn't get past that packet. */
#define TOLV_ENCODER_ERROR_WRITE_PACKET (-21014)
#define TOLV_ENCODER_MESSAGE_WRITE_PACKET "tolv_encoder_video_encode_frame() : Couldn't write packet."
/* A packet written whole that the decoder refused, reported by the call that wrote it, preview or not. */
#define TOLV_ENCODER_ERROR_DECODE (-21015)
#define TOLV_ENCODER_MESSAGE_DECODE "tolv_encoder_video_encode_frame() : Couldn't decode frame."

/* Encodes the input image as the frame at pts (100-ns ticks), writes its packets and decodes each again; when preview
 * is set, copies the decoded picture of each into the output image, else leaves the output image as it is; returns 0
 * or a code above. It is tolv_encoder_encode_picture and tolv_encoder_write_encoded one after the other, into an
 * encoded picture of the encoder's own. */
int tolv_encoder_video_encode_frame(tolv_encoder *encoder, int64_t pts, bool preview);

/* Gives the I420 image that holds the decoded picture of the last frame encoded with preview set. */
vpx_image_t *tolv_encoder_get_output_image(tolv_encoder *encoder);

/* One picture encoded by tolv_encoder_encode_picture and not yet written: the
 * plain bytes of its compressed frames, each with its time in ticks and its
 * flags, and the failure of the encode, which tolv_encoder_write_encoded
 * reports. Its storage only grows, so that after the first pictures encoding
 * allocates nothing. */
typedef struct tolv_encoded_picture tolv_encoded_picture;

/* Makes an empty encoded picture through the memory hooks; NULL when there is no memory for it. */
tolv_encoded_picture *tolv_encoded_picture_create(void);

/* Frees an encoded picture and what it holds; NULL does nothing. */
void tolv_encoded_picture_destroy(tolv_encoded_picture *encoded);

/* Encodes picture (I420 at the frame size, planes at their own strides) as the frame at pts (100-ns ticks) and keeps
 * its compressed frames in encoded, replacing what it held; writes, decodes and reports nothing. */
void tolv_encoder_encode_picture(tolv_encoder *encoder, const vpx_image_t *picture, int64_t pts,
                                 tolv_encoded_picture *encoded);

/* Writes a picture encoded by tolv_encoder_encode_picture, stopping at the first failure: after a lost packet -21014;
 * a failed encode -21013; else writes each frame with tolv_encoder_write_video_packet (a failure there: -21014) and
 * decodes it (-21015), copying its picture into the output image when preview is set. The encode that failed in
 * tolv_encoder_encode_picture is reported here, when its picture is written; every failure has the line of
 * tolv_encoder_video_encode_frame with the same code. Allocates only to grow the copy buffer of
 * tolv_encoder_write_video_packet. */
int tolv_encoder_write_encoded(tolv_encoder *encoder, const tolv_encoded_picture *encoded, bool preview);

/* Failures of tolv_encoder_write_video_packet, each also ending the writing of packets for good. */
#define TOLV_ENCODER_ERROR_PACKET_HEADER (-21016)
#define TOLV_ENCODER_MESSAGE_PACKET_HEADER "tolv_encoder_write_video_packet() : Couldn't write packet header."
#define TOLV_ENCODER_ERROR_PACKET_COPY (-21017)
#define TOLV_ENCODER_MESSAGE_PACKET_COPY                                                                               \
    "tolv_encoder_write_video_packet() : Couldn't allocate memory for packet data copy."
#define TOLV_ENCODER_ERROR_PACKET_DATA (-21018)
#define TOLV_ENCODER_MESSAGE_PACKET_DATA "tolv_encoder_write_video_packet() : Couldn't write encrypted packet data."

/* Writes one compressed frame of this encoder's VP8 stream as a scrambled packet (leaving the packet's own bytes as
 * they are), as tolv_encoder_write_encoded and tolv_encoder_video_encode_frame do for each; returns 0 or a code above.
 * The packet's time in the file is the time in ticks of the picture being written when the packet carries that
 * picture's time stamp, else its time stamp converted from the time base. It scrambles into a copy buffer of the
 * encoder's that only grows, at least doubling, so that after the first packets it allocates nothing. */
int tolv_encoder_write_video_packet(tolv_encoder *encoder, const vpx_codec_cx_pkt_t *packet);

/* The number of packets written whole so far: 0 after frames were encoded means libvpx made no packet of them. */
uint64_t tolv_encoder_get_packet_count(const tolv_encoder *encoder);

/* The failure of tolv_encoder_finish: a step of completing the file failed, or
 * an earlier write did (the file then holds a part of a record, or a track
 * header without its data, however well later writes went). */
#define TOLV_ENCODER_ERROR_FINISH (-21019)
#define TOLV_ENCODER_MESSAGE_FINISH "tolv_encoder_finish() : Couldn't complete file."

/* Appends the end record, rewrites the header with the final counts and closes the file, trying each step whatever
 * came before; returns 0 or the code above. Only tolv_encoder_destroy may follow. */
int tolv_encoder_finish(tolv_encoder *encoder);

/* Finishes the file if that hasn't happened yet, ignoring the result, and releases the encoder; NULL does nothing. */
void tolv_encoder_destroy(tolv_encoder *encoder);

#ifdef __cplusplus
}
#endif

#endif
