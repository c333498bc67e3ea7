#include "tolv_memory.h"

#include <assert.h>
#include <stdlib.h>

/* Read without a lock on every allocation: replacements must be installed
 * before the library is used and left alone while it is. */
static tolv_memory_handlers tolv_memory_hooks = {free, malloc, realloc};

void tolv_set_memory_handlers(const tolv_memory_handlers *memory_handlers)
{
    assert(memory_handlers != NULL);
    tolv_memory_hooks = *memory_handlers;
}

void *tolv_malloc(size_t size)
{
    return tolv_memory_hooks.malloc_func(size);
}

void *tolv_realloc(void *ptr, size_t size)
{
    return tolv_memory_hooks.realloc_func(ptr, size);
}

void tolv_free(void *ptr)
{
    tolv_memory_hooks.free_func(ptr);
}
