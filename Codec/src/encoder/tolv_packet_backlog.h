/* Compressed VP8 frames kept in order: those of one encoded picture, until
 * they are written. The bytes lie one after the other in a single block, with
 * the place, time and flags of each frame in a second one; both only grow,
 * through the library's memory hooks, so that once they have held the largest
 * picture no frame allocates. A zero-filled backlog is empty and owns
 * nothing. */
#ifndef TOLV_PACKET_BACKLOG_H
#define TOLV_PACKET_BACKLOG_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tolv_backlog_entry {
    size_t offset; /* in bytes */
    size_t size;
    int64_t pts;    /* the frame's time stamp as libvpx gave it */
    uint32_t flags; /* libvpx's frame flags */
} tolv_backlog_entry;

typedef struct tolv_packet_backlog {
    uint8_t *bytes;
    size_t bytes_used;
    size_t bytes_capacity;
    tolv_backlog_entry *entries;
    size_t count;
    size_t entries_capacity;
} tolv_packet_backlog;

/* Appends a copy of size bytes as the next packet, with its time and flags; false, with the backlog as it was, when
 * the storage can't grow. */
bool tolv_packet_backlog_append_frame(tolv_packet_backlog *backlog, const void *bytes, size_t size, int64_t pts,
                                      uint32_t flags);

/* Gives the place, time and flags of packet index (0 is the oldest). */
const tolv_backlog_entry *tolv_packet_backlog_entry(const tolv_packet_backlog *backlog, size_t index);

/* Gives the bytes of packet index (0 is the oldest) and their number in *size. */
const uint8_t *tolv_packet_backlog_packet(const tolv_packet_backlog *backlog, size_t index, size_t *size);

/* Forgets every packet and keeps the storage for the next ones. */
void tolv_packet_backlog_clear(tolv_packet_backlog *backlog);

/* Frees the storage, leaving an empty backlog that owns nothing. */
void tolv_packet_backlog_release(tolv_packet_backlog *backlog);

#ifdef __cplusplus
}
#endif

#endif
