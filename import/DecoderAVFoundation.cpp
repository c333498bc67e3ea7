/*
 * Reads a movie through AV Foundation in two separate passes. open() loads the asset's tracks,
 * makes one asset reader for the first audio track and another for the first video track, and
 * sizes a zeroed RGB24 frame buffer from the video track's natural size. decodeAudio() pulls
 * sample buffers and hands each one to the listener as a fresh AudioChunk; decodeVideo() converts
 * each pixel buffer into the one shared frame buffer and hands that over. Each pass stops on
 * cancel, at the end of the track or on a reader failure, and endOfPass turns the reader's final
 * status into 0 or an error line.
 */
#include "import/DecoderAVFoundation.h"

#include "import/ArgbPictureCopy.h"
#include "import/AudioChunk.h"
#include "import/DecoderListener.h"
#include "import/FrameworkTime.h"
#include "import/PictureMemory.h"
#include "util/FileSystemPath.h"
#include "util/FrameTimes.h"

#include <cmath>
#include <cstring>
#include <future>

namespace {

// The platform may report a failure without an error object.
constexpr const char *kUnknownError = "Unknown error";

std::string describe(const avf::ErrorPtr &error)
{
    // A null error object becomes the fixed text, so every described line still carries a message.
    return error ? error->localizedDescription() : std::string(kUnknownError);
}

avf::Dictionary audioOutputSettings(int channels, int sampleRate)
{
    // Asks the reader for packed signed 16-bit little-endian integer PCM at the requested channel
    // count and rate, which is the format AudioChunk promises.
    return {{avf::AVFormatIDKey, static_cast<unsigned>(avf::kAudioFormatLinearPCM)},
            {avf::AVSampleRateKey, static_cast<float>(sampleRate)},
            {avf::AVNumberOfChannelsKey, channels},
            {avf::AVLinearPCMBitDepthKey, 16},
            {avf::AVLinearPCMIsBigEndianKey, false},
            {avf::AVLinearPCMIsFloatKey, false}};
}

avf::Dictionary videoOutputSettings()
{
    // 32-bit ARGB is the byte order that copyArgbPicture expects.
    return {{avf::kCVPixelBufferPixelFormatTypeKey, static_cast<unsigned>(avf::kCVPixelFormatType_32ARGB)},
            {avf::kCVPixelBufferIOSurfacePropertiesKey, avf::Dictionary{}}};
}

}  // namespace

DecoderAVFoundation::DecoderAVFoundation(std::shared_ptr<EventHandler> *eventHandler) : Decoder(eventHandler) {}

DecoderAVFoundation::~DecoderAVFoundation()
{
    // close() leaves the frame buffer alone, so it is released here; a buffer made by open() stays
    // allocated after close().
    close();
    frameBuffer.reset();
}

int DecoderAVFoundation::open(const wxString &path, int channels, int sampleRate)
{
    // Precise timing is requested, so durations and presentation timestamps are exact rather than
    // estimated.
    asset = avf::URLAsset::create(toFileSystem(path), {{avf::AVURLAssetPreferPreciseDurationAndTimingKey, true}});
    // The framework's own thread runs the handler, and what it loaded is
    // visible here once the handler has signalled. The signal is the last
    // thing the handler does, on a promise that the handler keeps alive
    // itself: once this wait ends, the handler touches nothing of the importer.
    auto loaded = std::make_shared<std::promise<void>>();
    std::future<void> loadedSignal = loaded->get_future();
    asset->loadValuesAsynchronously({avf::kAssetKeyTracks}, [loaded] { loaded->set_value(); });
    // Blocks the worker thread until the framework has finished trying to load the tracks key,
    // whether or not it succeeded.
    loadedSignal.wait();

    avf::ErrorPtr error;
    // Any status other than Loaded posts the framework's error, or the unknown-error text when the
    // framework gave none.
    if (asset->statusOfValueForKey(avf::kAssetKeyTracks, &error) != avf::KeyValueStatus::Loaded)
        return postError<kTracksNotLoadedLine>(describe(error).c_str());

    const auto audioTracks = asset->tracksWithMediaType(avf::AVMediaTypeAudio);
    const auto videoTracks = asset->tracksWithMediaType(avf::AVMediaTypeVideo);
    // This is recorded before the video check, so hasAudio() can be true even when open() then
    // fails for lack of a video track.
    hasAudioTrack = !audioTracks.empty();
    if (videoTracks.empty())
        return postError<kNoVideoTrackLine>();

    if (hasAudioTrack) {
        // The audio pass and the video pass each get their own reader and start their own reading.
        // Only the first audio track is used.
        audioReader = avf::AssetReader::create(asset, &error);
        if (!audioReader)
            return postError<kAudioReaderNotMadeLine>(describe(error).c_str());
        auto output = avf::AssetReaderTrackOutput::create(audioTracks[0], audioOutputSettings(channels, sampleRate));
        audioReader->addOutput(output);
        // The reader keeps the output alive, so this raw pointer is valid only as long as
        // audioReader is.
        audioOutput = output.get();
    }

    videoReader = avf::AssetReader::create(asset, &error);
    if (!videoReader)
        return postError<kVideoReaderNotMadeLine>(describe(error).c_str());
    auto output = avf::AssetReaderTrackOutput::create(videoTracks[0], videoOutputSettings());
    videoReader->addOutput(output);
    videoOutput = output.get();

    // No transform of the track is applied; each side is the natural size
    // truncated toward zero. A picture too large to hold is refused before
    // the frame buffer is made for it.
    const avf::Size naturalSize = videoTracks[0]->naturalSize();
    // Example: a natural size of 1280.9 x 720.4 gives a 1280 x 720 frame of 2,764,800 bytes.
    const double naturalWidth = std::trunc(naturalSize.width);
    const double naturalHeight = std::trunc(naturalSize.height);
    if (!isPictureHeldInMemory(naturalWidth, naturalHeight))
        return postError<kPictureTooLargeLine>();
    width = static_cast<int>(naturalWidth);
    height = static_cast<int>(naturalHeight);

    const size_t frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    // The trailing () zeroes the buffer, so a first frame that arrives without pixels is delivered
    // black.
    frameBuffer = std::shared_ptr<uint8_t[]>(new uint8_t[frameBytes]());
    return 0;
}

void DecoderAVFoundation::close()
{
    // Only the framework objects are released; width, height, hasAudioTrack and the frame buffer
    // keep their values.
    asset.reset();
    // The outputs go with their readers.
    audioOutput = nullptr;
    audioReader.reset();
    videoOutput = nullptr;
    videoReader.reset();
}

template <const ErrorLine &line>
int DecoderAVFoundation::endOfPass(const avf::AssetReader &reader) const
{
    // Reached when no further sample buffer comes or when the status has left Reading. Only Failed
    // posts the reader's error; any other status gives 0.
    if (reader.status() == avf::ReaderStatus::Failed)
        return postError<line>(describe(reader.error()).c_str());
    return 0;
}

int DecoderAVFoundation::decodeAudio(int, const std::atomic<bool> &cancel)
{
    // Without an audio track there is no reader, and the posted line then carries the
    // unknown-error text.
    if (!audioReader || !audioReader->startReading())
        return postError<kAudioReaderNotStartedLine>(describe(audioReader ? audioReader->error() : nullptr).c_str());
    // A reader that started but is not Reading ends the pass with 0 and delivers nothing.
    if (audioReader->status() != avf::ReaderStatus::Reading)
        return 0;

    for (;;) {
        if (cancel.load())
            return 0;
        // A null result means either the end of the track or a failure; endOfPass tells which.
        avf::SampleBufferPtr sampleBuffer = audioOutput->copyNextSampleBuffer();
        if (!sampleBuffer)
            return endOfPass<kAudioReadFailedLine>(*audioReader);

        AudioChunk chunk;
        // The chunk's time is the buffer's output presentation timestamp, taken from its value and
        // timescale.
        chunk.time = frameworkTimeToTicks(sampleBuffer->outputPresentationTimeStamp().value,
                                          sampleBuffer->outputPresentationTimeStamp().timescale);
        size_t lengthAtOffset = 0;
        size_t totalLength = 0;
        char *dataPointer = nullptr;
        avf::BlockBuffer *blockBuffer = sampleBuffer->dataBuffer().get();
        // A sample with no block buffer, or one whose data pointer cannot be had, gives a chunk of
        // 0 bytes.
        if (blockBuffer &&
            blockBuffer->getDataPointer(0, &lengthAtOffset, &totalLength, &dataPointer) != avf::kBlockBufferNoErr)
            totalLength = 0;
        // The size is set before the bytes are copied; a failed gather lowers it to 0, so the
        // listener never sees bytes that were not copied.
        chunk.size = static_cast<uint32_t>(totalLength);
        chunk.data = std::shared_ptr<uint8_t[]>(new uint8_t[totalLength]);
        // The bytes need not be in one piece at offset 0; then they are
        // gathered from every piece.
        if (totalLength > 0 && lengthAtOffset >= totalLength)
            std::memcpy(chunk.data.get(), dataPointer, totalLength);
        else if (totalLength > 0 &&
                 blockBuffer->copyDataBytes(0, totalLength, chunk.data.get()) != avf::kBlockBufferNoErr)
            chunk.size = 0;

        if (listener)
            listener->onAudio(&chunk);
        // Both are released once the listener returns. A listener that kept chunk.data still holds
        // the bytes through its own pointer.
        sampleBuffer.reset();
        chunk.data.reset();

        // The status is checked after every delivery too, so a reader that fails or completes
        // mid-track ends the pass without another copy call.
        if (audioReader->status() != avf::ReaderStatus::Reading)
            return endOfPass<kAudioReadFailedLine>(*audioReader);
    }
}

void DecoderAVFoundation::copyPicture(avf::PixelBuffer &pixels)
{
    pixels.lockBaseAddress(avf::kCVPixelBufferLock_ReadOnly);
    // The base address is read only while the buffer is locked. The buffer's own width and height
    // are passed, so a picture smaller than the frame is not overrun.
    copyArgbPicture(static_cast<const uint8_t *>(pixels.baseAddress()), pixels.bytesPerRow(),
                    static_cast<int>(pixels.width()), static_cast<int>(pixels.height()), frameBuffer.get(), width,
                    height);
    pixels.unlockBaseAddress(avf::kCVPixelBufferLock_ReadOnly);
}

int DecoderAVFoundation::decodeVideo(const std::atomic<bool> &cancel)
{
    if (!videoReader || !videoReader->startReading())
        return postError<kVideoReaderNotStartedLine>(describe(videoReader ? videoReader->error() : nullptr).c_str());
    if (videoReader->status() != avf::ReaderStatus::Reading)
        return 0;

    FrameTimes times;
    for (;;) {
        if (cancel.load())
            return 0;
        avf::SampleBufferPtr sampleBuffer = videoOutput->copyNextSampleBuffer();
        if (!sampleBuffer)
            return endOfPass<kVideoReadFailedLine>(*videoReader);

        // A sample buffer without an image leaves the previous picture in frameBuffer, or the
        // zeroed one for the first frame, and that picture is still delivered.
        if (sampleBuffer->imageBuffer())
            copyPicture(*sampleBuffer->imageBuffer());
        const avf::Time time = sampleBuffer->outputPresentationTimeStamp();
        // The timestamp is copied out before the sample buffer is released.
        sampleBuffer.reset();

        // The framework time is converted to ticks and passed through times, a FrameTimes that
        // lives for this pass only.
        const int64_t ticks = times.next(frameworkTimeToTicks(time.value, time.timescale));
        if (listener)
            listener->onVideoFrame(frameBuffer.get(), width, height, width * 3, ticks);

        if (videoReader->status() != avf::ReaderStatus::Reading)
            return endOfPass<kVideoReadFailedLine>(*videoReader);
    }
}

bool DecoderAVFoundation::hasAudio()
{
    return hasAudioTrack;
}

double DecoderAVFoundation::videoFrameRate()
{
    // Before open() or after close() there is no asset, hence 0.
    if (!asset)
        return 0.0;
    const auto videoTracks = asset->tracksWithMediaType(avf::AVMediaTypeVideo);
    // The asset is asked afresh on every call; without a video track the result is 0.
    return videoTracks.empty() ? 0.0 : static_cast<double>(videoTracks[0]->nominalFrameRate());
}
