/*
 * Ignores SIGXFSZ for the whole process, so an oversized write returns EFBIG.
 */
#include "util/FileSizeLimitSignal.h"

#include <csignal>

void ignoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
