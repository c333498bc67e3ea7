/* The memory hooks through which the codec library allocates and frees all of
 * its own memory. They start as the C library's malloc, realloc and free, so
 * nothing needs setting up; a user may replace them, for example to count
 * allocations or to make them fail on purpose. */
#ifndef TOLV_MEMORY_H
#define TOLV_MEMORY_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The three replaceable functions, with the signatures of the C library's free, malloc and realloc. */
typedef struct tolv_memory_handlers {
    void (*free_func)(void *ptr);                  /* releases what malloc_func or realloc_func returned */
    void *(*malloc_func)(size_t size);             /* returns size bytes, or NULL */
    void *(*realloc_func)(void *ptr, size_t size); /* resizes a block, or returns NULL */
} tolv_memory_handlers;

/* Copies the three pointers into the library's process-wide hook table; call it before any other codec call. */
void tolv_set_memory_handlers(const tolv_memory_handlers *memory_handlers);

/* Allocates size bytes through the malloc hook; NULL when that fails. */
void *tolv_malloc(size_t size);

/* Resizes a block through the realloc hook; NULL when that fails. */
void *tolv_realloc(void *ptr, size_t size);

/* Releases a block through the free hook. */
void tolv_free(void *ptr);

#ifdef __cplusplus
}
#endif

#endif
