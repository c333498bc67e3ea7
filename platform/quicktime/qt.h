// The QuickTime stand-in: the Movie Toolbox calls the importer makes, on
// FFmpeg, which stays out of these headers.
#pragma once

#include "platform/quicktime/QtAudioExtraction.h"
#include "platform/quicktime/QtCoreFoundation.h"
#include "platform/quicktime/QtGraphics.h"
#include "platform/quicktime/QtMemory.h"
#include "platform/quicktime/QtMovie.h"
#include "platform/quicktime/QtToolbox.h"
#include "platform/quicktime/QtTypes.h"
