/* The records of a Tolv movie file (extension "tvc"). A file is, without
 * padding between the parts:
 *   1. the file header;
 *   2. each audio track: its header, then data_size bytes of scrambled Ogg Vorbis;
 *   3. each caption track header;
 *   4. each video track header;
 *   5. one packet per compressed VP8 frame: a packet header, then size scrambled bytes;
 *   6. the end record, a packet header with flags TOLV_PACKET_END and nothing after it.
 * Integers are little-endian; the records below are laid out exactly as they
 * are stored. */
#ifndef TOLV_FORMAT_H
#define TOLV_FORMAT_H

#include <assert.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The four bytes at offset 0 of every file (the blank included). */
#define TOLV_FILE_MAGIC "FWS "
/* The four bytes at offset 4 of every file. */
#define TOLV_FILE_FORMAT_TAG "TOLV"
/* The only version this library writes. */
#define TOLV_FILE_VERSION 10u
/* Time stamps and durations count 100-ns ticks, this many per second. */
#define TOLV_TICKS_PER_SECOND 10000000

/* The file header at offset 0; the four counting fields are 0 until the file is finished. */
typedef struct tolv_file_header {
    char magic[4];          /* TOLV_FILE_MAGIC */
    char format_tag[4];     /* TOLV_FILE_FORMAT_TAG */
    uint32_t version;       /* TOLV_FILE_VERSION */
    int32_t frame_rate_num; /* frame rate of the source video */
    int32_t frame_rate_den;
    int32_t time_base_num; /* time base of the VP8 stream */
    int32_t time_base_den;
    int32_t bitrate;  /* target video bit rate, kbit/s */
    int64_t duration; /* 100-ns ticks */
    uint32_t audio_track_count;
    uint32_t caption_track_count;
    uint32_t video_track_count;
    uint32_t max_packet_size;  /* largest packet payload in the file, 0 when there is none */
    int32_t audio_channels;    /* of the encode settings, also when there is no audio track */
    int32_t audio_sample_rate; /* Hz */
    int32_t width;             /* of the encoded pictures, even */
    int32_t height;            /* even */
} tolv_file_header;

/* The fields of an audio track header after its index and name. */
typedef struct tolv_audio_track_fields {
    int32_t channels;
    int32_t sample_rate;     /* Hz */
    int32_t bits_per_sample; /* 16 */
    int32_t reserved0;
    int32_t reserved1;
    uint32_t data_size; /* length of the data block that follows the header */
    int32_t reserved2;
} tolv_audio_track_fields;

/* The fields of a video track header after its index and name. */
typedef struct tolv_video_track_fields {
    int32_t width; /* of the encode settings, not rounded to even */
    int32_t height;
    int32_t time_base_num; /* as in the file header */
    int32_t time_base_den;
    int32_t bitrate; /* kbit/s */
    int32_t reserved0;
    int32_t reserved1;
} tolv_video_track_fields;

/* The 96-byte header of an audio or a video track. */
typedef struct tolv_track_header {
    int32_t index; /* the track's number among the tracks of its kind, from 0 */
    char name[64]; /* UTF-8, NUL-terminated and NUL-padded */
    union {
        tolv_audio_track_fields audio;
        tolv_video_track_fields video;
    };
} tolv_track_header;

/* The 72-byte header of a caption track, stored as given and not interpreted. */
typedef struct tolv_caption_track_header {
    uint8_t bytes[72];
} tolv_caption_track_header;

/* Bits of tolv_packet_header.flags. */
#define TOLV_PACKET_FRAME 2u /* a compressed frame follows */
#define TOLV_PACKET_KEY 4u   /* the frame is a key frame; only with TOLV_PACKET_FRAME */
#define TOLV_PACKET_END 8u   /* the end record */

/* The header before every packet payload, and the end record. */
typedef struct tolv_packet_header {
    int64_t pts;    /* presentation time, 100-ns ticks; 0 in the end record */
    uint32_t size;  /* length of the payload that follows; 0 in the end record */
    uint32_t flags; /* TOLV_PACKET_* bits */
} tolv_packet_header;

static_assert(sizeof(tolv_file_header) == 72, "the file header is 72 bytes");
static_assert(sizeof(tolv_track_header) == 96, "a track header is 96 bytes");
static_assert(sizeof(tolv_caption_track_header) == 72, "a caption track header is 72 bytes");
static_assert(sizeof(tolv_packet_header) == 16, "a packet header is 16 bytes");

#ifdef __cplusplus
}
#endif

#endif
