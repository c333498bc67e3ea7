/* A replaceable file layer: a small file object whose every operation goes
 * through a process-wide table of seven hooks, so that a user of the library
 * can put file access of its own beneath it. The hooks start as stdio with
 * 64-bit positions. The movie-file encoder does not use this layer. */
#ifndef TOLV_FILE_H
#define TOLV_FILE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* -20000: the file object could not be allocated. */
#define TOLV_FILE_ERROR_ALLOCATE (-20000)
#define TOLV_FILE_MESSAGE_ALLOCATE "tolv_file_create() : Couldn't allocate file."
/* -20001: the open hook returned no stream. */
#define TOLV_FILE_ERROR_OPEN (-20001)
#define TOLV_FILE_MESSAGE_OPEN "tolv_file_create() : Couldn't open file."

/* The seven hooks, in the order of their use; a replacement's stream handle may be any pointer it likes. */
typedef struct tolv_file_handlers {
    FILE *(*open)(const char *path, const char *mode);                            /* a stream, or NULL */
    int (*close)(FILE *stream);                                                   /* result is not looked at */
    size_t (*read)(void *buffer, size_t size, size_t count, FILE *stream);        /* elements read */
    size_t (*write)(const void *buffer, size_t size, size_t count, FILE *stream); /* elements written */
    int (*seek)(FILE *stream, int64_t offset, int origin);                        /* 0, or an error value */
    int64_t (*tell)(FILE *stream);                                                /* the position, or -1 */
    int (*eof)(FILE *stream);                                                     /* non-zero at the end */
} tolv_file_handlers;

/* A file opened through the hooks. */
typedef struct tolv_file {
    FILE *stream; /* what the open hook returned; NULL once closed */
} tolv_file;

/* Copies the seven pointers into the library's process-wide hook table; install before opening any file. */
void tolv_set_file_handlers(const tolv_file_handlers *file_handlers);

/* Allocates a file into *file (which must hold NULL) and opens path "rb" when read is set, else "wb"; returns 0, -20000 or -20001. */
int tolv_file_create(tolv_file **file, const char *path, bool read);

/* Closes the stream through the close hook when there is one and frees the file; NULL does nothing. */
void tolv_file_destroy(tolv_file *file);

/* Reads up to count elements of size bytes through the read hook and returns its result. */
size_t tolv_file_read(tolv_file *file, void *buffer, size_t size, size_t count);

/* Writes count elements of size bytes through the write hook and returns its result. */
size_t tolv_file_write(tolv_file *file, const void *buffer, size_t size, size_t count);

/* Moves the position as fseek does (origin SEEK_SET, SEEK_CUR or SEEK_END) through the seek hook. */
int tolv_file_set_position(tolv_file *file, int64_t offset, int origin);

/* Returns the position that the tell hook reports. */
int64_t tolv_file_get_position(tolv_file *file);

/* Returns the eof hook's result: non-zero once a read has met the end. */
int tolv_file_eof(tolv_file *file);

/* The default open hook: fopen. */
FILE *tolv_file_open(const char *filename, const char *mode);

/* The default seek hook: fseeko with a 64-bit offset. */
int tolv_file_seek(FILE *stream, int64_t offset, int origin);

/* The default tell hook: ftello as a 64-bit position. */
int64_t tolv_file_tell(FILE *stream);

#ifdef __cplusplus
}
#endif

#endif
