// The AV Foundation stand-in: URL assets with asynchronously loaded tracks,
// asset readers with track outputs, and the sample, block and pixel buffers
// they hand out. Built on FFmpeg, which stays out of these headers.
#pragma once

#include "platform/avfoundation/AssetReader.h"
#include "platform/avfoundation/AssetReaderTrackOutput.h"
#include "platform/avfoundation/AssetTrack.h"
#include "platform/avfoundation/AvfTypes.h"
#include "platform/avfoundation/BlockBuffer.h"
#include "platform/avfoundation/Dictionary.h"
#include "platform/avfoundation/Error.h"
#include "platform/avfoundation/PixelBuffer.h"
#include "platform/avfoundation/SampleBuffer.h"
#include "platform/avfoundation/URLAsset.h"
