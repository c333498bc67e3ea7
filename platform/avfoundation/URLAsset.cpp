/*
 * Loads a movie file's track list on a background thread and answers status and track queries from
 * any thread. loadValuesAsynchronously marks the keys Loading and starts load, which settles each
 * key in turn and then calls the completion on that thread. mutex guards keyStates and
 * loadedTracks, while fileMutex guards the single opening of the file that loadTracks and
 * AssetReader share. Only the tracks key can load; any other key fails with UnsupportedKey.
 */
#include "platform/avfoundation/URLAsset.h"

#include "platform/ffmpeg/Errors.h"
#include "platform/ffmpeg/MediaFile.h"
#include "util/FaultPoints.h"

namespace avf {

namespace {
constexpr char kOpenFailedText[] = "The movie file could not be opened: ";
constexpr char kUnsupportedKeyText[] = "The asset has no value for the key ";
constexpr char kFaultText[] = "The operation could not be completed";

// Both parts must be positive, so an unknown rate such as 0/1 is rejected.
bool isRate(AVRational rate)
{
    return rate.num > 0 && rate.den > 0;
}

// Prefers the average rate and falls back to the base rate, giving 0 when neither is known;
// 30000/1001 gives about 29.97.
float nominalFrameRate(const AVStream *stream)
{
    if (isRate(stream->avg_frame_rate))
        return static_cast<float>(av_q2d(stream->avg_frame_rate));
    return isRate(stream->r_frame_rate) ? static_cast<float>(av_q2d(stream->r_frame_rate)) : 0.0f;
}
}  // namespace

// The options are accepted but not read.
std::shared_ptr<URLAsset> URLAsset::create(const std::string &nativePath, const Dictionary &)
{
    return std::make_shared<URLAsset>(nativePath);
}

URLAsset::URLAsset(std::string nativePath) : filePath(std::move(nativePath)) {}

URLAsset::~URLAsset()
{
    // An asset that never loaded has no thread to wait for. Joining the loader from the loader
    // itself would throw, which is why that case detaches instead.
    if (!loader.joinable())
        return;
    // A completion that drops the last reference runs on the loader itself.
    if (loader.get_id() == std::this_thread::get_id())
        loader.detach();
    else
        loader.join();
}

void URLAsset::loadValuesAsynchronously(const std::vector<std::string> &keys, std::function<void()> completion)
{
    // Only one loader runs at a time: a second call waits for the first to finish before starting
    // its own.
    if (loader.joinable())
        loader.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Keys already Loaded stay that way, while Failed or Cancelled ones are tried again.
        // Because they are marked before the thread starts, a status query made right after this
        // call sees Loading rather than the old state.
        for (const std::string &key : keys)
            if (keyStates[key].status != KeyValueStatus::Loaded)
                keyStates[key] = KeyState{KeyValueStatus::Loading, nullptr};
    }
    loader = std::thread(&URLAsset::load, this, keys, std::move(completion));
}

void URLAsset::load(std::vector<std::string> keys, std::function<void()> completion)
{
    for (const std::string &key : keys) {
        KeyState state;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (keyStates[key].status == KeyValueStatus::Loaded)
                continue;
        }
        // state is built without the lock held, so opening the file doesn't block status queries.
        if (key == kAssetKeyTracks)
            loadTracks(state);
        else
            state = KeyState{KeyValueStatus::Failed, Error::make(ErrorCode::UnsupportedKey, kUnsupportedKeyText + key)};
        std::lock_guard<std::mutex> lock(mutex);
        keyStates[key] = state;
    }
    // Runs on the loader thread with no lock held, after every key has its final state.
    if (completion)
        completion();
}

void URLAsset::loadTracks(KeyState &state)
{
    // The fault points are checked before the file is touched, so an armed one leaves the file
    // unopened.
    if (faults::hit(faultpoint::kCancelLoadTracks)) {
        state = KeyState{KeyValueStatus::Cancelled, nullptr};
        return;
    }
    if (faults::hit(faultpoint::kLoadTracks)) {
        state = KeyState{KeyValueStatus::Failed, Error::make(ErrorCode::OperationFailed, kFaultText)};
        return;
    }
    std::string reason;
    // Goes through file(), so the readers open nothing of their own; when the file itself can't be
    // opened, reason is the one recorded at the first attempt.
    std::shared_ptr<const ffmpeg::RegularFile> opened = this->file(&reason);
    std::unique_ptr<ffmpeg::MediaFile> file = opened ? ffmpeg::MediaFile::open(opened, &reason) : nullptr;
    if (!file) {
        state = KeyState{KeyValueStatus::Failed, Error::make(ErrorCode::FileNotOpened, kOpenFailedText + reason)};
        return;
    }
    std::vector<std::shared_ptr<AssetTrack>> tracks;
    // index is the file's own stream index. Skipping attached pictures and streams of other types
    // leaves gaps: streams ordered video, subtitle, audio give tracks with indices 0 and 2.
    for (int index = 0; index < file->streamCount(); ++index) {
        const AVStream *stream = file->stream(index);
        if (ffmpeg::MediaFile::isAttachedPicture(stream))
            continue;
        const AVCodecParameters *parameters = stream->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
            tracks.push_back(std::make_shared<AssetTrack>(AVMediaTypeAudio, index, Size{}));
        else if (parameters->codec_type == AVMEDIA_TYPE_VIDEO)
            tracks.push_back(std::make_shared<AssetTrack>(AVMediaTypeVideo, index,
                                                          Size{double(parameters->width), double(parameters->height)},
                                                          nominalFrameRate(stream)));
    }
    std::lock_guard<std::mutex> lock(mutex);
    // The tracks are stored before load marks the key Loaded, so a caller who sees Loaded also
    // sees the tracks.
    loadedTracks = std::move(tracks);
    state = KeyState{KeyValueStatus::Loaded, nullptr};
}

std::shared_ptr<const ffmpeg::RegularFile> URLAsset::file(std::string *reason)
{
    std::lock_guard<std::mutex> lock(fileMutex);
    if (!fileOpened) {
        // Set before the attempt, so a failed open is not retried and every later call reports the
        // same reason.
        fileOpened = true;
        const int result = ffmpeg::RegularFile::open(filePath, &openedFile);
        if (result < 0)
            fileFailure = ffmpeg::errorText(result);
    }
    if (!openedFile && reason)
        *reason = fileFailure;
    return openedFile;
}

KeyValueStatus URLAsset::statusOfValueForKey(const std::string &key, ErrorPtr *error) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto found = keyStates.find(key);
    if (found == keyStates.end())
        return KeyValueStatus::Unknown;
    // *error is written only for Failed; for any other status it keeps whatever the caller put
    // there.
    if (error && found->second.status == KeyValueStatus::Failed)
        *error = found->second.error;
    return found->second.status;
}

std::vector<std::shared_ptr<AssetTrack>> URLAsset::tracksWithMediaType(const std::string &mediaType) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Returns copies of the shared pointers, so the list stays valid whatever loading does next;
    // before the tracks load it is empty.
    std::vector<std::shared_ptr<AssetTrack>> matching;
    for (const auto &track : loadedTracks)
        if (track->mediaType() == mediaType)
            matching.push_back(track);
    return matching;
}

}  // namespace avf
