/* open, fstat, fcntl, ftruncate and fdopen */
#define _POSIX_C_SOURCE 200809L

#include "tolv_encoder.h"

#include "tolv_crypt.h"
#include "tolv_log.h"
#include "tolv_memory.h"
#include "tolv_packet_backlog.h"
#include "tolv_picture.h"
#include "tolv_time.h"

#include <assert.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

/* Headers are written as they lie in memory, and the format is little-endian. */
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the Tolv writer stores its records as they lie in memory and needs a little-endian machine"
#endif

/* libvpx counts time in time-base units, the file in 100-ns ticks. */
typedef struct tolv_frame_time {
    int64_t vpx_pts;
    int64_t pts;
} tolv_frame_time;

struct tolv_encoded_picture {
    int result; /* 0, TOLV_ENCODER_ERROR_ENCODE, or TOLV_ENCODER_ERROR_PACKET_COPY when a frame could not be kept */
    tolv_frame_time time;        /* the picture's own */
    tolv_packet_backlog packets; /* each with libvpx's time stamp and flags */
};

struct tolv_encoder {
    FILE *fp;                /* NULL once the file is finished */
    tolv_file_header header; /* rewritten with the final counts at the end */
    vpx_codec_ctx_t vpx_decoder;
    vpx_codec_ctx_t vpx_encoder;
    vpx_codec_enc_cfg_t config; /* g_w and g_h are the frame size */
    vpx_image_t *input_image;
    vpx_image_t *output_image;
    uint32_t deadline;

    /* Where a packet is scrambled before it is written; it only grows. */
    uint8_t *packet_copy;
    size_t packet_copy_capacity;

    /* Once a packet failed, the file may hold a packet header without its
     * payload; a reader would take whatever follows for packets. */
    bool packet_write_failed;
    /* Any failed write, of a track as well: the file can't be whole, even
     * when later writes succeed. */
    bool write_failed;
    bool finished;         /* only tolv_encoder_destroy may follow */
    uint64_t packet_count; /* packets written whole */
    /* The time of the picture whose packets are being written. With no lag
     * every packet belongs to the picture of its encode call, whose own time
     * stamp in ticks goes to the packet header, exact even where the time
     * base can't hold it. */
    tolv_frame_time writing;
    /* What tolv_encoder_video_encode_frame encodes into and writes from. */
    tolv_encoded_picture picture;
};

/* The copy buffer's first size: an inter frame of a small movie fits. */
#define TOLV_PACKET_COPY_MIN_BYTES ((size_t)16 * 1024)

static bool tolv_encoder_write(tolv_encoder *encoder, const void *bytes, size_t size)
{
    if (fwrite(bytes, 1, size, encoder->fp) == size)
        return true;
    encoder->write_failed = true;
    return false;
}

/* After tolv_encoder_finish the file is closed: every call but
 * tolv_encoder_destroy is the caller's mistake. */
#define TOLV_ASSERT_NOT_FINISHED(encoder) assert(!(encoder)->finished && "called after tolv_encoder_finish")

static bool tolv_encoder_ticks_to_time_base(const tolv_encoder *encoder, int64_t pts, int64_t *vpx_pts)
{
    const vpx_rational_t time_base = encoder->config.g_timebase;
    if (time_base.num <= 0 || time_base.den <= 0)
        return false;
    return tolv_time_scale(pts, (uint64_t)time_base.den, (uint64_t)time_base.num * TOLV_TICKS_PER_SECOND, vpx_pts);
}

/* The packet's time in ticks: the picture's own when the packet is the
 * picture's, else converted back from the time base. */
static int64_t tolv_encoder_packet_pts(const tolv_encoder *encoder, const vpx_codec_cx_pkt_t *packet)
{
    if (packet->data.frame.pts == encoder->writing.vpx_pts)
        return encoder->writing.pts;
    const vpx_rational_t time_base = encoder->config.g_timebase;
    int64_t pts = 0;
    if (time_base.num > 0 && time_base.den > 0)
        tolv_time_scale(packet->data.frame.pts, (uint64_t)time_base.num * TOLV_TICKS_PER_SECOND,
                        (uint64_t)time_base.den, &pts);
    return pts;
}

/* Opens the file at path for writing as fopen's "wb" does: a new file gets
 * 0666 less the umask, an existing regular file is emptied. Anything else at
 * the path (a FIFO, a device, a socket, a folder) is refused without being
 * opened; one that takes the place of the file between that look and the
 * open is opened without waiting (a FIFO's open would wait for a reader),
 * then refused before anything is emptied or written. NULL when refused or
 * when the file can't be opened. */
static FILE *tolv_encoder_open_file(const char *path)
{
    struct stat status;
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode))
        return NULL;
    const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return NULL;
    FILE *fp = NULL;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ftruncate(fd, 0) == 0) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
            fp = fdopen(fd, "wb");
    }
    if (fp == NULL)
        close(fd);
    return fp;
}

static tolv_encoder *tolv_encoder_create_failed(tolv_encoder *encoder, int *err, int code, const char *message)
{
    tolv_log_error("%s", message);
    tolv_encoder_destroy(encoder);
    *err = code;
    return NULL;
}

tolv_encoder *tolv_encoder_create(const char *path, const tolv_encoder_info *info, int *err)
{
    assert(path != NULL && info != NULL);
    assert(err != NULL);
    *err = 0;

    tolv_encoder *encoder = tolv_malloc(sizeof(tolv_encoder));
    if (encoder == NULL)
        return tolv_encoder_create_failed(NULL, err, TOLV_ENCODER_ERROR_ALLOCATE, TOLV_ENCODER_MESSAGE_ALLOCATE);
    memset(encoder, 0, sizeof(tolv_encoder));

    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &encoder->config, 0) != VPX_CODEC_OK)
        return tolv_encoder_create_failed(encoder, err, TOLV_ENCODER_ERROR_DEFAULT_CONFIG,
                                          TOLV_ENCODER_MESSAGE_DEFAULT_CONFIG);
    encoder->deadline = info->deadline;

    /* Checked before rounding up to even, which would overflow at INT32_MAX. */
    if (info->width < 1 || info->width > TOLV_MAX_FRAME_SIDE || info->height < 1 || info->height > TOLV_MAX_FRAME_SIDE)
        return tolv_encoder_create_failed(encoder, err, TOLV_ENCODER_ERROR_INIT_ENCODER,
                                          TOLV_ENCODER_MESSAGE_INIT_ENCODER);

    vpx_codec_enc_cfg_t *config = &encoder->config;
    config->g_threads = TOLV_ENCODER_THREADS;
    config->g_w = (unsigned int)(info->width + (info->width & 1));
    config->g_h = (unsigned int)(info->height + (info->height & 1));
    config->g_timebase.num = info->time_base_num;
    config->g_timebase.den = info->time_base_den;
    config->g_error_resilient = 1;
    /* The packet of an encode call must belong to that call's frame. */
    config->g_lag_in_frames = 0;
    config->rc_end_usage = VPX_CQ;
    config->rc_target_bitrate = (unsigned int)info->bitrate;
    config->rc_min_quantizer = 8;
    config->rc_max_quantizer = 40;
    config->kf_mode = VPX_KF_AUTO;
    config->kf_min_dist = 0;
    config->kf_max_dist = 32;

    if (vpx_codec_enc_init(&encoder->vpx_encoder, vpx_codec_vp8_cx(), config, 0) != VPX_CODEC_OK)
        return tolv_encoder_create_failed(encoder, err, TOLV_ENCODER_ERROR_INIT_ENCODER,
                                          TOLV_ENCODER_MESSAGE_INIT_ENCODER);
    if (vpx_codec_dec_init(&encoder->vpx_decoder, vpx_codec_vp8_dx(), NULL, 0) != VPX_CODEC_OK)
        return tolv_encoder_create_failed(encoder, err, TOLV_ENCODER_ERROR_INIT_DECODER,
                                          TOLV_ENCODER_MESSAGE_INIT_DECODER);

    encoder->input_image = vpx_img_alloc(NULL, VPX_IMG_FMT_I420, config->g_w, config->g_h, 16);
    if (encoder->input_image == NULL)
        return tolv_encoder_create_failed(encoder, err, TOLV_ENCODER_ERROR_INPUT_IMAGE,
                                          TOLV_ENCODER_MESSAGE_INPUT_IMAGE);
    encoder->output_image = vpx_img_alloc(NULL, VPX_IMG_FMT_I420, config->g_w, config->g_h, 16);
    if (encoder->output_image == NULL)
        return tolv_encoder_create_failed(encoder, err, TOLV_ENCODER_ERROR_OUTPUT_IMAGE,
                                          TOLV_ENCODER_MESSAGE_OUTPUT_IMAGE);

    encoder->fp = tolv_encoder_open_file(path);
    if (encoder->fp == NULL)
        return tolv_encoder_create_failed(encoder, err, TOLV_ENCODER_ERROR_CREATE_FILE,
                                          TOLV_ENCODER_MESSAGE_CREATE_FILE);

    tolv_file_header *header = &encoder->header;
    memcpy(header->magic, TOLV_FILE_MAGIC, sizeof(header->magic));
    memcpy(header->format_tag, TOLV_FILE_FORMAT_TAG, sizeof(header->format_tag));
    header->version = TOLV_FILE_VERSION;
    header->frame_rate_num = info->frame_rate_num;
    header->frame_rate_den = info->frame_rate_den;
    header->time_base_num = info->time_base_num;
    header->time_base_den = info->time_base_den;
    header->bitrate = info->bitrate;
    header->duration = info->duration;
    header->audio_channels = info->audio_channels;
    header->audio_sample_rate = info->audio_sample_rate;
    header->width = (int32_t)config->g_w;
    header->height = (int32_t)config->g_h;
    /* Flushed at once, so that a file that can't be written fails here and
     * not somewhere among the packets. */
    if (!tolv_encoder_write(encoder, header, sizeof(*header)) || fflush(encoder->fp) != 0)
        return tolv_encoder_create_failed(encoder, err, TOLV_ENCODER_ERROR_WRITE_HEADER,
                                          TOLV_ENCODER_MESSAGE_WRITE_HEADER);
    return encoder;
}

int tolv_encoder_add_audio_track(tolv_encoder *encoder, const tolv_track_header *header, const void *data)
{
    assert(encoder != NULL && header != NULL && data != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    if (!tolv_encoder_write(encoder, header, sizeof(*header))) {
        tolv_log_error(TOLV_ENCODER_MESSAGE_AUDIO_HEADER);
        return TOLV_ENCODER_ERROR_AUDIO_HEADER;
    }

    const uint32_t size = header->audio.data_size;
    if (size > 0) {
        uint8_t *copy = tolv_malloc(size);
        if (copy == NULL) {
            /* The header is in the file already, without the data it announces. */
            encoder->write_failed = true;
            tolv_log_error(TOLV_ENCODER_MESSAGE_AUDIO_COPY);
            return TOLV_ENCODER_ERROR_AUDIO_COPY;
        }
        memcpy(copy, data, size);
        tolv_crypt_encrypt(copy, (int32_t)size);
        const bool written = tolv_encoder_write(encoder, copy, size);
        tolv_free(copy);
        if (!written) {
            tolv_log_error(TOLV_ENCODER_MESSAGE_AUDIO_DATA);
            return TOLV_ENCODER_ERROR_AUDIO_DATA;
        }
    }
    encoder->header.audio_track_count += 1;
    return 0;
}

int tolv_encoder_add_caption_track(tolv_encoder *encoder, const tolv_caption_track_header *header)
{
    assert(encoder != NULL && header != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    if (!tolv_encoder_write(encoder, header, sizeof(*header))) {
        tolv_log_error(TOLV_ENCODER_MESSAGE_CAPTION_HEADER);
        return TOLV_ENCODER_ERROR_CAPTION_HEADER;
    }
    encoder->header.caption_track_count += 1;
    return 0;
}

int tolv_encoder_add_video_track(tolv_encoder *encoder, const tolv_track_header *header)
{
    assert(encoder != NULL && header != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    if (!tolv_encoder_write(encoder, header, sizeof(*header))) {
        tolv_log_error(TOLV_ENCODER_MESSAGE_VIDEO_HEADER);
        return TOLV_ENCODER_ERROR_VIDEO_HEADER;
    }
    encoder->header.video_track_count += 1;
    return 0;
}

void tolv_encoder_get_frame_size(const tolv_encoder *encoder, int *width, int *height)
{
    assert(encoder != NULL && width != NULL && height != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    *width = (int)encoder->config.g_w;
    *height = (int)encoder->config.g_h;
}

vpx_image_t *tolv_encoder_get_input_image(tolv_encoder *encoder)
{
    assert(encoder != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    return encoder->input_image;
}

vpx_image_t *tolv_encoder_get_output_image(tolv_encoder *encoder)
{
    assert(encoder != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    return encoder->output_image;
}

uint64_t tolv_encoder_get_packet_count(const tolv_encoder *encoder)
{
    assert(encoder != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    return encoder->packet_count;
}

/* Decodes one compressed frame, as every written packet is, since the
 * decoder needs each frame to decode the ones that follow and its refusal
 * shows a packet that is not sound. Copies the picture into output_image
 * when asked and the decoder gives one; when it gives none, output_image
 * keeps what it held. */
static bool tolv_encoder_decode(tolv_encoder *encoder, const void *bytes, size_t size, bool copy)
{
    if (vpx_codec_decode(&encoder->vpx_decoder, bytes, (unsigned int)size, NULL, 0) != VPX_CODEC_OK)
        return false;
    if (copy) {
        vpx_codec_iter_t frames = NULL;
        const vpx_image_t *decoded = vpx_codec_get_frame(&encoder->vpx_decoder, &frames);
        if (decoded != NULL)
            tolv_picture_copy_i420(decoded, encoder->output_image);
    }
    return true;
}

static int tolv_encoder_packet_failed(tolv_encoder *encoder, int code, const char *message)
{
    encoder->packet_write_failed = true;
    tolv_log_error("%s", message);
    return code;
}

static tolv_packet_header tolv_encoder_packet_header(int64_t pts, size_t size, uint32_t vpx_flags)
{
    tolv_packet_header packet_header;
    packet_header.pts = pts;
    packet_header.size = (uint32_t)size;
    packet_header.flags = (vpx_flags & VPX_FRAME_IS_KEY) ? TOLV_PACKET_FRAME | TOLV_PACKET_KEY : TOLV_PACKET_FRAME;
    return packet_header;
}

/* The copy buffer, grown to hold size bytes. Packet sizes wander from frame
 * to frame, so it at least doubles when it grows: a few steps reach the
 * largest packet of a movie, instead of one step for each new largest
 * packet. */
static uint8_t *tolv_encoder_copy_buffer(tolv_encoder *encoder, size_t size)
{
    if (encoder->packet_copy != NULL && size <= encoder->packet_copy_capacity)
        return encoder->packet_copy;
    size_t grown = encoder->packet_copy_capacity > TOLV_PACKET_COPY_MIN_BYTES ? encoder->packet_copy_capacity
                                                                              : TOLV_PACKET_COPY_MIN_BYTES;
    while (grown < size)
        grown = grown <= SIZE_MAX / 2 ? grown * 2 : size;
    uint8_t *larger = encoder->packet_copy == NULL ? tolv_malloc(grown) : tolv_realloc(encoder->packet_copy, grown);
    if (larger == NULL)
        return NULL;
    encoder->packet_copy = larger;
    encoder->packet_copy_capacity = grown;
    return larger;
}

/* The copy is made before anything is written, so that a copy that can't be
 * had leaves no header without its payload; the packet's own bytes stay
 * plain for the decoder. */
int tolv_encoder_write_video_packet(tolv_encoder *encoder, const vpx_codec_cx_pkt_t *packet)
{
    assert(encoder != NULL && packet != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    if (encoder->packet_write_failed)
        return tolv_encoder_packet_failed(encoder, TOLV_ENCODER_ERROR_PACKET_HEADER,
                                          TOLV_ENCODER_MESSAGE_PACKET_HEADER);

    const tolv_packet_header packet_header = tolv_encoder_packet_header(
        tolv_encoder_packet_pts(encoder, packet), packet->data.frame.sz, packet->data.frame.flags);
    uint8_t *copy = tolv_encoder_copy_buffer(encoder, packet_header.size);
    if (copy == NULL)
        return tolv_encoder_packet_failed(encoder, TOLV_ENCODER_ERROR_PACKET_COPY, TOLV_ENCODER_MESSAGE_PACKET_COPY);
    memcpy(copy, packet->data.frame.buf, packet_header.size);
    tolv_crypt_encrypt(copy, (int32_t)packet_header.size);
    if (!tolv_encoder_write(encoder, &packet_header, sizeof(packet_header)))
        return tolv_encoder_packet_failed(encoder, TOLV_ENCODER_ERROR_PACKET_HEADER,
                                          TOLV_ENCODER_MESSAGE_PACKET_HEADER);
    if (packet_header.size > encoder->header.max_packet_size)
        encoder->header.max_packet_size = packet_header.size;
    if (!tolv_encoder_write(encoder, copy, packet_header.size))
        return tolv_encoder_packet_failed(encoder, TOLV_ENCODER_ERROR_PACKET_DATA, TOLV_ENCODER_MESSAGE_PACKET_DATA);
    encoder->packet_count += 1;
    return 0;
}

void tolv_encoder_encode_picture(tolv_encoder *encoder, const vpx_image_t *picture, int64_t pts,
                                 tolv_encoded_picture *encoded)
{
    assert(encoder != NULL && picture != NULL && encoded != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    tolv_packet_backlog_clear(&encoded->packets);
    encoded->result = 0;
    encoded->time.pts = pts;

    /* Rate control derives the frame rate from the time stamps, so they must
     * be in the configured time base, not in ticks. */
    if (!tolv_encoder_ticks_to_time_base(encoder, pts, &encoded->time.vpx_pts) ||
        vpx_codec_encode(&encoder->vpx_encoder, picture, encoded->time.vpx_pts, 1, 0, encoder->deadline) !=
            VPX_CODEC_OK) {
        encoded->result = TOLV_ENCODER_ERROR_ENCODE;
        return;
    }
    vpx_codec_iter_t packets = NULL;
    const vpx_codec_cx_pkt_t *packet;
    while ((packet = vpx_codec_get_cx_data(&encoder->vpx_encoder, &packets)) != NULL) {
        if (packet->kind != VPX_CODEC_CX_FRAME_PKT)
            continue;
        if (!tolv_packet_backlog_append_frame(&encoded->packets, packet->data.frame.buf, packet->data.frame.sz,
                                              packet->data.frame.pts, packet->data.frame.flags)) {
            encoded->result = TOLV_ENCODER_ERROR_PACKET_COPY;
            return;
        }
    }
}

/* A kept frame as libvpx gave it. The writer and the decoder only read its
 * bytes. */
static vpx_codec_cx_pkt_t tolv_encoder_kept_packet(const tolv_packet_backlog *packets, size_t index)
{
    const tolv_backlog_entry *entry = tolv_packet_backlog_entry(packets, index);
    vpx_codec_cx_pkt_t packet;
    memset(&packet, 0, sizeof(packet));
    packet.kind = VPX_CODEC_CX_FRAME_PKT;
    size_t size = 0;
    packet.data.frame.buf = (void *)tolv_packet_backlog_packet(packets, index, &size);
    packet.data.frame.sz = size;
    packet.data.frame.pts = entry->pts;
    packet.data.frame.flags = entry->flags;
    return packet;
}

static int tolv_encoder_frame_failed(int code, const char *line)
{
    tolv_log_error("%s", line);
    return code;
}

/* Writes and decodes each frame of an encoded picture, stopping at the first
 * failure. */
static int tolv_encoder_write_picture(tolv_encoder *encoder, const tolv_encoded_picture *encoded, bool preview)
{
    if (encoder->packet_write_failed)
        return tolv_encoder_frame_failed(TOLV_ENCODER_ERROR_WRITE_PACKET, TOLV_ENCODER_MESSAGE_WRITE_PACKET);
    if (encoded->result == TOLV_ENCODER_ERROR_ENCODE)
        return tolv_encoder_frame_failed(TOLV_ENCODER_ERROR_ENCODE, TOLV_ENCODER_MESSAGE_ENCODE);
    encoder->writing = encoded->time;
    for (size_t index = 0; index < encoded->packets.count; ++index) {
        const vpx_codec_cx_pkt_t packet = tolv_encoder_kept_packet(&encoded->packets, index);
        if (tolv_encoder_write_video_packet(encoder, &packet) < 0)
            return tolv_encoder_frame_failed(TOLV_ENCODER_ERROR_WRITE_PACKET, TOLV_ENCODER_MESSAGE_WRITE_PACKET);
        if (!tolv_encoder_decode(encoder, packet.data.frame.buf, packet.data.frame.sz, preview))
            return tolv_encoder_frame_failed(TOLV_ENCODER_ERROR_DECODE, TOLV_ENCODER_MESSAGE_DECODE);
    }
    /* A frame that could not be kept follows those that were: it is lost like
     * a packet that could not be copied for writing. */
    if (encoded->result == TOLV_ENCODER_ERROR_PACKET_COPY) {
        tolv_encoder_packet_failed(encoder, TOLV_ENCODER_ERROR_PACKET_COPY, TOLV_ENCODER_MESSAGE_PACKET_COPY);
        return tolv_encoder_frame_failed(TOLV_ENCODER_ERROR_WRITE_PACKET, TOLV_ENCODER_MESSAGE_WRITE_PACKET);
    }
    return 0;
}

int tolv_encoder_write_encoded(tolv_encoder *encoder, const tolv_encoded_picture *encoded, bool preview)
{
    assert(encoder != NULL && encoded != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    return tolv_encoder_write_picture(encoder, encoded, preview);
}

int tolv_encoder_video_encode_frame(tolv_encoder *encoder, int64_t pts, bool preview)
{
    assert(encoder != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    tolv_encoder_encode_picture(encoder, encoder->input_image, pts, &encoder->picture);
    return tolv_encoder_write_picture(encoder, &encoder->picture, preview);
}

tolv_encoded_picture *tolv_encoded_picture_create(void)
{
    tolv_encoded_picture *encoded = tolv_malloc(sizeof(tolv_encoded_picture));
    if (encoded != NULL)
        memset(encoded, 0, sizeof(tolv_encoded_picture));
    return encoded;
}

void tolv_encoded_picture_destroy(tolv_encoded_picture *encoded)
{
    if (encoded == NULL)
        return;
    tolv_packet_backlog_release(&encoded->packets);
    tolv_free(encoded);
}

/* Appends the end record, rewrites the header and closes the file, trying
 * every step; false when any of them failed. */
static bool tolv_encoder_complete_file(tolv_encoder *encoder)
{
    const tolv_packet_header end_record = {0, 0, TOLV_PACKET_END};
    bool complete = tolv_encoder_write(encoder, &end_record, sizeof(end_record));
    if (fseek(encoder->fp, 0, SEEK_SET) == 0)
        complete = tolv_encoder_write(encoder, &encoder->header, sizeof(encoder->header)) && complete;
    else
        complete = false;
    complete = fflush(encoder->fp) == 0 && complete;
    complete = fclose(encoder->fp) == 0 && complete;
    encoder->fp = NULL;
    return complete;
}

int tolv_encoder_finish(tolv_encoder *encoder)
{
    assert(encoder != NULL);
    TOLV_ASSERT_NOT_FINISHED(encoder);
    encoder->finished = true;
    /* Everything that can still be written is, but a file that lost any
     * write on the way is not complete. */
    const bool completed = tolv_encoder_complete_file(encoder) && !encoder->write_failed;
    if (completed)
        return 0;
    tolv_log_error(TOLV_ENCODER_MESSAGE_FINISH);
    return TOLV_ENCODER_ERROR_FINISH;
}

void tolv_encoder_destroy(tolv_encoder *encoder)
{
    if (encoder == NULL)
        return;
    /* Destruction reports nothing; tolv_encoder_finish is there for callers
     * that want to know. */
    if (encoder->fp != NULL)
        tolv_encoder_complete_file(encoder);

    /* A context that was never initialised is refused harmlessly. */
    vpx_codec_destroy(&encoder->vpx_decoder);
    vpx_codec_destroy(&encoder->vpx_encoder);
    if (encoder->packet_copy != NULL)
        tolv_free(encoder->packet_copy);
    tolv_packet_backlog_release(&encoder->picture.packets);
    if (encoder->output_image != NULL)
        vpx_img_free(encoder->output_image);
    if (encoder->input_image != NULL)
        vpx_img_free(encoder->input_image);

    memset(encoder, 0, sizeof(tolv_encoder));
    tolv_free(encoder);
}
