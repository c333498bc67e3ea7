/*
 * Shares one output path among three log levels: each public function starts its own va_list and
 * hands it to tolv_log_line, which writes prefix, message and newline and then flushes. Errors go
 * to standard error; info and warnings go to standard output.
 */
#include "tolv_log.h"

#include <assert.h>
#include <stdarg.h>
#include <stdio.h>

static void tolv_log_line(FILE *stream, const char *prefix, const char *format, va_list args)
{
    fputs(prefix, stream);
    vfprintf(stream, format, args);
    fputs("\n", stream);
    fflush(stream);
}

void tolv_log_error(const char *format, ...)
{
    assert(format != NULL);
    /* The va_list is consumed once by vfprintf, so va_end follows right after. */
    va_list args;
    va_start(args, format);
    tolv_log_line(stderr, "Tolv error: ", format, args);
    va_end(args);
}

void tolv_log_info(const char *format, ...)
{
    assert(format != NULL);
    va_list args;
    va_start(args, format);
    tolv_log_line(stdout, "Tolv info: ", format, args);
    va_end(args);
}

void tolv_log_warning(const char *format, ...)
{
    assert(format != NULL);
    va_list args;
    va_start(args, format);
    tolv_log_line(stdout, "Tolv warning: ", format, args);
    va_end(args);
}
