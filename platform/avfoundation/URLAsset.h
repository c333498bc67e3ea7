// A movie file named by its path. Its tracks are found on a thread of the
// asset's own after loadValuesAsynchronously, which calls the completion
// once when they are known or have failed. Destroying the asset waits for
// that thread. The file is opened once, by whatever needs it first; its
// readers all read that open file.
#pragma once

#include "platform/avfoundation/AssetTrack.h"
#include "platform/avfoundation/AvfTypes.h"
#include "platform/avfoundation/Dictionary.h"
#include "platform/avfoundation/Error.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ffmpeg {
class RegularFile;
}

namespace avf {

inline constexpr const char kAssetKeyTracks[] = "tracks";

class URLAsset {
public:
    // Options: AVURLAssetPreferPreciseDurationAndTimingKey (accepted; timing
    // here is always that of the file's own time stamps).
    static std::shared_ptr<URLAsset> create(const std::string &nativePath, const Dictionary &options);
    ~URLAsset();
    URLAsset(const URLAsset &) = delete;
    URLAsset &operator=(const URLAsset &) = delete;

    void loadValuesAsynchronously(const std::vector<std::string> &keys, std::function<void()> completion);

    // Loaded, or Failed with the reason in *error (when error is not null).
    KeyValueStatus statusOfValueForKey(const std::string &key, ErrorPtr *error) const;

    // The tracks of one media type (AVMediaTypeAudio, AVMediaTypeVideo) in
    // file order; attached pictures such as cover art are not tracks.
    std::vector<std::shared_ptr<AssetTrack>> tracksWithMediaType(const std::string &mediaType) const;

    explicit URLAsset(std::string nativePath);  // use create()

private:
    friend class AssetReader;  // reads the asset's own open file

    // The asset's file, opened at the first call; null, and the reason in
    // *reason, when it can't be. Every later call gives the same result:
    // whatever becomes of the path, the asset goes on reading what it opened.
    std::shared_ptr<const ffmpeg::RegularFile> file(std::string *reason);

    struct KeyState {
        KeyValueStatus status = KeyValueStatus::Unknown;
        ErrorPtr error;
    };
    void load(std::vector<std::string> keys, std::function<void()> completion);
    void loadTracks(KeyState &state);

    std::string filePath;
    std::mutex fileMutex;
    bool fileOpened = false;
    std::shared_ptr<const ffmpeg::RegularFile> openedFile;
    std::string fileFailure;
    mutable std::mutex mutex;
    std::map<std::string, KeyState> keyStates;
    std::vector<std::shared_ptr<AssetTrack>> loadedTracks;
    std::thread loader;
};

}  // namespace avf
