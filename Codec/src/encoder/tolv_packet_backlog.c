#include "tolv_packet_backlog.h"

#include "tolv_memory.h"

#include <assert.h>
#include <string.h>

/* Starting sizes that hold a short key-frame interval of a small movie without growing again. */
#define TOLV_BACKLOG_MIN_BYTES ((size_t)64 * 1024)
#define TOLV_BACKLOG_MIN_ENTRIES ((size_t)64)

/* Makes *block hold at least needed elements, doubling its capacity so that
 * a steady stream of packets soon stops growing it; the block is left as it
 * was when that fails. */
static bool tolv_backlog_reserve(void **block, size_t *capacity, size_t needed, size_t element_size, size_t minimum)
{
    /* Allocated even for nothing, so that a packet's place is never an offset from null. */
    if (*block != NULL && needed <= *capacity)
        return true;
    size_t grown = *capacity > minimum ? *capacity : minimum;
    while (grown < needed)
        grown = grown <= SIZE_MAX / 2 ? grown * 2 : needed;
    if (grown > SIZE_MAX / element_size)
        return false;
    void *larger = *block == NULL ? tolv_malloc(grown * element_size) : tolv_realloc(*block, grown * element_size);
    if (larger == NULL)
        return false;
    *block = larger;
    *capacity = grown;
    return true;
}

bool tolv_packet_backlog_append_frame(tolv_packet_backlog *backlog, const void *bytes, size_t size, int64_t pts,
                                      uint32_t flags)
{
    assert(backlog != NULL && (bytes != NULL || size == 0));
    if (size > SIZE_MAX - backlog->bytes_used)
        return false;
    void *stored = backlog->bytes;
    void *entries = backlog->entries;
    const bool reserved = tolv_backlog_reserve(&stored, &backlog->bytes_capacity, backlog->bytes_used + size, 1,
                                               TOLV_BACKLOG_MIN_BYTES) &&
                          tolv_backlog_reserve(&entries, &backlog->entries_capacity, backlog->count + 1,
                                               sizeof(tolv_backlog_entry), TOLV_BACKLOG_MIN_ENTRIES);
    /* Either block may have moved even when the other couldn't grow. */
    backlog->bytes = stored;
    backlog->entries = entries;
    if (!reserved)
        return false;

    if (size > 0)
        memcpy(backlog->bytes + backlog->bytes_used, bytes, size);
    backlog->entries[backlog->count].offset = backlog->bytes_used;
    backlog->entries[backlog->count].size = size;
    backlog->entries[backlog->count].pts = pts;
    backlog->entries[backlog->count].flags = flags;
    backlog->bytes_used += size;
    backlog->count += 1;
    return true;
}

const uint8_t *tolv_packet_backlog_packet(const tolv_packet_backlog *backlog, size_t index, size_t *size)
{
    assert(backlog != NULL && size != NULL && index < backlog->count);
    *size = backlog->entries[index].size;
    return backlog->bytes + backlog->entries[index].offset;
}

const tolv_backlog_entry *tolv_packet_backlog_entry(const tolv_packet_backlog *backlog, size_t index)
{
    assert(backlog != NULL && index < backlog->count);
    return &backlog->entries[index];
}

void tolv_packet_backlog_clear(tolv_packet_backlog *backlog)
{
    assert(backlog != NULL);
    backlog->bytes_used = 0;
    backlog->count = 0;
}

void tolv_packet_backlog_release(tolv_packet_backlog *backlog)
{
    assert(backlog != NULL);
    if (backlog->bytes != NULL)
        tolv_free(backlog->bytes);
    if (backlog->entries != NULL)
        tolv_free(backlog->entries);
    memset(backlog, 0, sizeof(*backlog));
}
