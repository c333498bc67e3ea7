/* The codec library's log lines. Each function writes a prefix, the message
 * formatted as printf does, and a newline, then flushes the stream, so the
 * line is there when the call returns. Lines from two threads may interleave. */
#ifndef TOLV_LOG_H
#define TOLV_LOG_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define TOLV_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define TOLV_PRINTF_FORMAT
#endif

/* Writes "Tolv error: " + message + "\n" to standard error; every runtime failure of the library goes here. */
void tolv_log_error(const char *format, ...) TOLV_PRINTF_FORMAT;

/* Writes "Tolv info: " + message + "\n" to standard output. */
void tolv_log_info(const char *format, ...) TOLV_PRINTF_FORMAT;

/* Writes "Tolv warning: " + message + "\n" to standard output. */
void tolv_log_warning(const char *format, ...) TOLV_PRINTF_FORMAT;

#ifdef __cplusplus
}
#endif

#endif
