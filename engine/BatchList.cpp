#include "engine/BatchList.h"

#include "engine/StyledJsonWriter.h"
#include "util/FileReplacement.h"
#include "util/FileSystemPath.h"
#include "util/RegularFileReading.h"

#include <json/reader.h>
#include <wx/strconv.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace {

// ---- Reading values. An absent or null value reads as 0, false or the empty
// string, a boolean as 0 or 1 and a real in an integer field is cut toward
// zero; anything else that does not fit its field fails the whole load.

bool readInteger(const Json::Value &value, long long min, long long max, long long &out)
{
    switch (value.type()) {
    case Json::nullValue: out = 0; return true;
    case Json::booleanValue: out = value.asBool() ? 1 : 0; return true;
    case Json::intValue: {
        const Json::LargestInt number = value.asLargestInt();
        if (number < min || number > max)
            return false;
        out = number;
        return true;
    }
    case Json::uintValue: {
        const Json::LargestUInt number = value.asLargestUInt();
        if (number > static_cast<Json::LargestUInt>(max))
            return false;
        out = static_cast<long long>(number);
        return true;
    }
    case Json::realValue: {
        const double number = std::trunc(value.asDouble());
        if (!(number >= static_cast<double>(min) && number <= static_cast<double>(max)))
            return false;
        out = static_cast<long long>(number);
        return true;
    }
    default: return false;
    }
}

bool readInt(const Json::Value &value, int &out)
{
    long long number = 0;
    if (!readInteger(value, INT_MIN, INT_MAX, number))
        return false;
    out = static_cast<int>(number);
    return true;
}

bool readUInt32(const Json::Value &value, uint32_t &out)
{
    long long number = 0;
    if (!readInteger(value, 0, UINT32_MAX, number))
        return false;
    out = static_cast<uint32_t>(number);
    return true;
}

bool readReal(const Json::Value &value, double &out)
{
    switch (value.type()) {
    case Json::nullValue: out = 0.0; return true;
    case Json::booleanValue: out = value.asBool() ? 1.0 : 0.0; return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: out = value.asDouble(); return true;
    default: return false;
    }
}

// Halfway between the largest float and the next power of two: every double
// below it in size rounds to a finite float. The largest float itself is
// written with sixteen digits that lie a little above it.
constexpr double kFloatRoundingLimit = 0x1.ffffffp127;

bool readFloat(const Json::Value &value, float &out)
{
    double number = 0.0;
    if (!readReal(value, number) || (std::isfinite(number) && std::fabs(number) >= kFloatRoundingLimit))
        return false;
    out = static_cast<float>(number);
    return true;
}

// A number reads as true when it is not 0.
bool readBool(const Json::Value &value, bool &out)
{
    switch (value.type()) {
    case Json::nullValue: out = false; return true;
    case Json::booleanValue:
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: out = value.asBool(); return true;
    default: return false;
    }
}

bool readText(const Json::Value &value, wxString &out)
{
    if (value.isNull()) {
        out.clear();
        return true;
    }
    if (!value.isString())
        return false;
    const std::string utf8 = value.asString();
    out = wxString::FromUTF8(utf8.data(), utf8.size());
    return true;
}

// A path that the system can take as a file's name: no NUL inside (the name
// would end there, and another file be meant) and shorter than PATH_MAX in
// the file system's bytes. An empty path reads as one.
bool readPath(const Json::Value &value, wxString &out)
{
    if (!readText(value, out) || out.find(wxUniChar(0)) != wxString::npos)
        return false;
    // Every character takes a byte at least, so a longer text is too long
    // whatever it becomes, and is not converted at all.
    return out.length() < PATH_MAX && toFileSystem(out).size() < PATH_MAX;
}

// "jobs", "i_at" and "i_vt": the elements of an array. A value that is absent,
// null, a number, a string, a boolean or an empty object is an empty list.
bool readListSize(const Json::Value &value, Json::ArrayIndex &size)
{
    if (value.isArray()) {
        size = value.size();
        return true;
    }
    size = 0;
    return !(value.isObject() && value.size() > 0);
}

// "o_at" and "o_vt": element 0 of an array; an absent, null or empty one, or
// one whose element 0 is null, is a group without members, so every option of
// the group reads as 0 or false.
bool readOptionGroup(const Json::Value &value, Json::Value &group)
{
    if (value.isNull() || (value.isArray() && (value.empty() || value[0].isNull()))) {
        group = Json::Value(Json::objectValue);
        return true;
    }
    if (!value.isArray() || !value[0].isObject())
        return false;
    group = value[0];
    return true;
}

std::string toUtf8(const wxString &text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

}  // namespace

BatchList::~BatchList() = default;

int BatchList::load(const wxString &filePath, std::vector<BatchJob *> &jobs)
{
    // Only a regular file is read, up to the length found when it was opened.
    int fd = -1;
    off_t length = 0;
    switch (openRegularFileToRead(toFileSystem(filePath), fd, length)) {
    case RegularFileOpening::Opened: break;
    case RegularFileOpening::CannotOpen: return kLoadCannotOpen;
    case RegularFileOpening::NotRegular: return kLoadCannotRead;
    }
    std::string bytes;
    const bool read = readUpToLength(fd, length, bytes);
    ::close(fd);
    if (!read)
        return kLoadCannotRead;

    // Strict UTF-8: text that is not valid UTF-8 becomes empty and fails to
    // parse; a NUL byte ends the text. Valid text is its own UTF-8, so it is
    // only checked, not converted to wide characters and back.
    size_t textLength = std::min(bytes.find('\0'), bytes.size());
    if (wxConvUTF8.ToWChar(nullptr, 0, bytes.data(), textLength) == wxCONV_FAILED)
        textLength = 0;

    // The old reader's defaults are the format's: comments allowed, any value
    // at the top level, text after the first value ignored, no BOM skipping.
    // The reader throws instead of failing when values nest too deeply for
    // it (Json::RuntimeError, "Exceeded stackLimit in readValue()").
    Json::Reader reader;
    Json::Value root;
    try {
        if (!reader.parse(bytes.data(), bytes.data() + textLength, root, true))
            return kLoadNotJson;
    } catch (const std::exception &) {
        return kLoadNotJson;
    }

    if (root.isNull())
        return kLoadNoJobs;
    if (!root.isObject())
        return kLoadMalformed;
    const Json::Value &list = root["jobs"];
    if (list.isNull())
        return kLoadNoJobs;
    Json::ArrayIndex count = 0;
    if (!readListSize(list, count))
        return kLoadMalformed;

    std::vector<std::unique_ptr<BatchJob>> loaded;
    loaded.reserve(count);
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        auto job = std::make_unique<BatchJob>();
        if (!readJob(list[i], job.get()))
            return kLoadMalformed;
        loaded.push_back(std::move(job));
    }

    jobs.reserve(jobs.size() + loaded.size());
    for (auto &job : loaded)
        jobs.push_back(job.release());
    path = filePath;
    return 0;
}

int BatchList::save(const std::vector<BatchJob *> &jobs)
{
    return saveTo(path, jobs);
}

int BatchList::saveTo(const wxString &filePath, const std::vector<BatchJob *> &jobs)
{
    Json::Value list(Json::arrayValue);
    for (const BatchJob *job : jobs) {
        Json::Value object(Json::objectValue);
        writeJob(job, object);
        list.append(std::move(object));
    }
    Json::Value root(Json::objectValue);
    root["jobs"] = std::move(list);

    switch (replaceFile(toFileSystem(filePath), StyledJsonWriter().write(root))) {
    case FileReplacement::Done: break;
    case FileReplacement::CannotOpen: return kSaveCannotOpen;
    case FileReplacement::CannotWrite: return kSaveCannotWrite;
    }
    path = filePath;
    return 0;
}

bool BatchList::readJob(const Json::Value &object, BatchJob *job)
{
    if (!object.isObject())
        return false;
    ffmpegMovieInfo &info = *job->info;
    encodeOptions &options = *job->options;

    uint32_t sizeHi = 0;
    uint32_t sizeLo = 0;
    if (!readReal(object["i_duration"], info.duration) || !readUInt32(object["i_size_hi"], sizeHi) ||
        !readUInt32(object["i_size_lo"], sizeLo) || !readPath(object["i_path"], info.path))
        return false;
    info.size = (static_cast<uint64_t>(sizeHi) << 32) | sizeLo;

    const Json::Value &audioTracks = object["i_at"];
    Json::ArrayIndex count = 0;
    if (!readListSize(audioTracks, count))
        return false;
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value &element = audioTracks[i];
        AudioTrackInfo track;
        if (!element.isObject() || !readInt(element["i_at_channels"], track.channels) ||
            !readInt(element["i_at_sampleRate"], track.sampleRate) || !readText(element["i_at_name"], track.name) ||
            !readText(element["i_at_type"], track.type))
            return false;
        info.audioTracks.push_back(track);
    }

    const Json::Value &videoTracks = object["i_vt"];
    if (!readListSize(videoTracks, count))
        return false;
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value &element = videoTracks[i];
        VideoTrackInfo track;
        if (!element.isObject() || !readInt(element["i_vt_width"], track.width) ||
            !readInt(element["i_vt_height"], track.height) ||
            !readInt(element["i_vt_frameRateNum"], track.frameRateNum) ||
            !readInt(element["i_vt_frameRateDen"], track.frameRateDen) || !readText(element["i_vt_name"], track.name) ||
            !readText(element["i_vt_type"], track.type))
            return false;
        info.videoTracks.push_back(track);
    }

    if (!readPath(object["o_path"], options.path))
        return false;

    Json::Value audio;
    if (!readOptionGroup(object["o_at"], audio) || !readInt(audio["o_at_channels"], options.channels) ||
        !readInt(audio["o_at_sampleRate"], options.sampleRate) ||
        !readFloat(audio["o_at_audioQuality"], options.audioQuality))
        return false;

    Json::Value video;
    return readOptionGroup(object["o_vt"], video) && readInt(video["o_vt_bitrate"], options.bitrate) &&
           readInt(video["o_vt_quality"], options.quality) && readBool(video["o_vt_rescale"], options.rescale) &&
           readInt(video["o_vt_rescaleAlg"], options.rescaleAlg) &&
           readInt(video["o_vt_rescaleWidth"], options.rescaleWidth) &&
           readInt(video["o_vt_rescaleHeight"], options.rescaleHeight);
}

void BatchList::writeJob(const BatchJob *job, Json::Value &object)
{
    const ffmpegMovieInfo &info = *job->info;
    const encodeOptions &options = *job->options;

    object["i_duration"] = info.duration;
    object["i_size_hi"] = static_cast<Json::UInt>(info.size >> 32);
    object["i_size_lo"] = static_cast<Json::UInt>(info.size & 0xFFFFFFFFu);
    object["i_path"] = toUtf8(info.path);

    Json::Value audioTracks(Json::arrayValue);
    for (const AudioTrackInfo &track : info.audioTracks) {
        Json::Value element(Json::objectValue);
        element["i_at_channels"] = track.channels;
        element["i_at_sampleRate"] = track.sampleRate;
        element["i_at_name"] = toUtf8(track.name);
        element["i_at_type"] = toUtf8(track.type);
        audioTracks.append(std::move(element));
    }
    object["i_at"] = std::move(audioTracks);

    Json::Value videoTracks(Json::arrayValue);
    for (const VideoTrackInfo &track : info.videoTracks) {
        Json::Value element(Json::objectValue);
        element["i_vt_width"] = track.width;
        element["i_vt_height"] = track.height;
        element["i_vt_frameRateNum"] = track.frameRateNum;
        element["i_vt_frameRateDen"] = track.frameRateDen;
        element["i_vt_name"] = toUtf8(track.name);
        element["i_vt_type"] = toUtf8(track.type);
        videoTracks.append(std::move(element));
    }
    object["i_vt"] = std::move(videoTracks);

    object["o_path"] = toUtf8(options.path);

    Json::Value audio(Json::objectValue);
    audio["o_at_channels"] = options.channels;
    audio["o_at_sampleRate"] = options.sampleRate;
    audio["o_at_audioQuality"] = static_cast<double>(options.audioQuality);
    object["o_at"].append(std::move(audio));

    Json::Value video(Json::objectValue);
    video["o_vt_bitrate"] = options.bitrate;
    video["o_vt_quality"] = options.quality;
    video["o_vt_rescale"] = options.rescale;
    video["o_vt_rescaleAlg"] = options.rescaleAlg;
    video["o_vt_rescaleWidth"] = options.rescaleWidth;
    video["o_vt_rescaleHeight"] = options.rescaleHeight;
    object["o_vt"].append(std::move(video));
}
