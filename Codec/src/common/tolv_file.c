/* fseeko and ftello */
#define _POSIX_C_SOURCE 200809L

#include "tolv_file.h"

#include "tolv_log.h"
#include "tolv_memory.h"

#include <assert.h>
#include <sys/types.h>

/* Read anew by every operation, without a lock. */
static tolv_file_handlers tolv_file_hooks = {
    tolv_file_open, fclose, fread, fwrite, tolv_file_seek, tolv_file_tell, feof,
};

void tolv_set_file_handlers(const tolv_file_handlers *file_handlers)
{
    assert(file_handlers != NULL);
    /* Every later operation reads this table anew, so a file opened earlier is then read, written
       and closed through the new hooks. */
    tolv_file_hooks = *file_handlers;
}

int tolv_file_create(tolv_file **file, const char *path, bool read)
{
    assert(file != NULL);
    assert(file[0] == NULL);
    assert(path != NULL);

    tolv_file *created = tolv_malloc(sizeof(tolv_file));
    if (created == NULL) {
        tolv_log_error(TOLV_FILE_MESSAGE_ALLOCATE);
        return TOLV_FILE_ERROR_ALLOCATE;
    }
    /* NULL until the open hook succeeds, so that destroy on the failure path skips the close hook. */
    created->stream = NULL;
    *file = created;

    created->stream = tolv_file_hooks.open(path, read ? "rb" : "wb");
    if (created->stream == NULL) {
        tolv_log_error(TOLV_FILE_MESSAGE_OPEN);
        /* Frees the object; *file is then reset so the caller is left holding no file. */
        tolv_file_destroy(created);
        *file = NULL;
        return TOLV_FILE_ERROR_OPEN;
    }
    return 0;
}

void tolv_file_destroy(tolv_file *file)
{
    if (file == NULL)
        return;
    /* The close hook's result is dropped: destroy reports nothing. */
    if (file->stream != NULL)
        tolv_file_hooks.close(file->stream);
    file->stream = NULL;
    tolv_free(file);
}

size_t tolv_file_read(tolv_file *file, void *buffer, size_t size, size_t count)
{
    assert(file != NULL);
    /* The hook's element count comes back unchanged; a short count doesn't say whether an error or
       the end stopped it, and tolv_file_eof tells them apart. */
    return tolv_file_hooks.read(buffer, size, count, file->stream);
}

size_t tolv_file_write(tolv_file *file, const void *buffer, size_t size, size_t count)
{
    assert(file != NULL);
    return tolv_file_hooks.write(buffer, size, count, file->stream);
}

int tolv_file_set_position(tolv_file *file, int64_t offset, int origin)
{
    assert(file != NULL);
    return tolv_file_hooks.seek(file->stream, offset, origin);
}

int64_t tolv_file_get_position(tolv_file *file)
{
    assert(file != NULL);
    return tolv_file_hooks.tell(file->stream);
}

int tolv_file_eof(tolv_file *file)
{
    assert(file != NULL);
    return tolv_file_hooks.eof(file->stream);
}

FILE *tolv_file_open(const char *filename, const char *mode)
{
    assert(filename != NULL && mode != NULL);
    return fopen(filename, mode);
}

int tolv_file_seek(FILE *stream, int64_t offset, int origin)
{
    assert(stream != NULL);
    return fseeko(stream, (off_t)offset, origin);
}

int64_t tolv_file_tell(FILE *stream)
{
    assert(stream != NULL);
    /* ftello's -1 on failure comes through as -1. */
    return (int64_t)ftello(stream);
}
