/*
 * Turns tolv_bench's command line into BenchOptions and prints its usage. parseBenchOptions walks
 * argv once: --verify and --quiet stand alone, an argument without a leading "--" is a movie, and
 * every other option takes the next argument as its value, checked by one of the small parsers
 * here. The first unknown option or bad value stops the parse with a reason; --help prints the
 * usage and returns false with an empty reason. A parse succeeds only with at least one movie or
 * --make-*-movie path.
 */
#include "BenchOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Takes only a whole decimal number from 0 to 1000000: strtol must reach the end of the text, so
// "" and "12x" fail, as do "-3" and "2000000", while leading spaces or a plus sign pass. value is
// written only on success.
bool parseInt(const std::string &text, int &value)
{
    char *end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed < 0 || parsed > 1000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parseQuality(const std::string &text, int &quality)
{
    static const char *const kQualityNames[] = {"fast", "balanced", "best"};
    // On a match the comma expression stores the index (fast 0, balanced 1, best 2) and returns
    // true; any other text must be a number that parseInt takes.
    for (int i = 0; i < 3; ++i)
        if (text == kQualityNames[i])
            return quality = i, true;
    return parseInt(text, quality);
}

bool parseImporter(const std::string &text, int &importer)
{
    // A name in the importer table gives its entry's code; otherwise any number parseInt takes
    // becomes the code, even one the table lacks.
    if (const ImporterEntry *entry = findImporterByName(text.c_str()))
        return importer = entry->code, true;
    return parseInt(text, importer);
}

// "avf|qt" and "avf = 0; qt = 2": the importers' names, and their codes.
std::string importerNames(const char *separator, bool withCodes)
{
    std::string text;
    // The separator goes only between entries, so the text neither begins nor ends with it.
    for (size_t i = 0; i < kImporterCount; ++i) {
        if (i > 0)
            text += separator;
        text += kImporters[i].name;
        if (withCodes)
            text += " = " + std::to_string(kImporters[i].code);
    }
    return text;
}

bool parsePreviews(const std::string &text, BenchOptions &options)
{
    // One word sets both switches; an unknown word changes neither and fails.
    if (text == "on" || text == "both") {
        options.showOriginal = options.showCompressed = true;
    } else if (text == "off" || text == "none") {
        options.showOriginal = options.showCompressed = false;
    } else if (text == "original") {
        options.showOriginal = true;
        options.showCompressed = false;
    } else if (text == "compressed") {
        options.showOriginal = false;
        options.showCompressed = true;
    } else {
        return false;
    }
    return true;
}

bool parseSize(const std::string &text, std::optional<int> &width, std::optional<int> &height)
{
    // Splits at the first 'x': "1280x720" gives 1280 and 720, while "x720", "1280x" and
    // "1280x720x2" fail, the last because "720x2" is not all digits. Zero sides are refused, and
    // width and height change only when both parse.
    const size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h) || w < 1 || h < 1)
        return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

void printUsage(const char *program)
{
    std::printf("usage: %s [options] MOVIE...\n"
                "       %s --make-standard-movie PATH.mp4\n"
                "       %s --make-grainy-movie PATH.mp4\n"
                "       %s --make-camera-movie PATH.mp4\n"
                "Encodes the movies in one session of the engine's worker, without a window, and prints\n"
                "frames per second, wall time and peak memory per movie and for the session.\n"
                "  --importer %s|CODE   session importer (default %s)\n"
                "  --quality fast|balanced|best|0|1|2   (default: a new job's, fast)\n"
                "  --bitrate KBPS           (default: a new job's, 5000)\n"
                "  --previews on|off|original|compressed   preview switches (default on)\n"
                "  --rescale WxH            rescale every movie\n"
                "  --output-dir DIR         write the .tvc files there (default: next to each movie)\n"
                "  --verify                 read each output back and count its video packets\n"
                "  --quiet                  no log lines on standard error\n"
                "  --encode-aside on|off    libvpx's encode on a thread of its own (default: by the cores)\n"
                "  --converter-threads N    threads of each colour conversion (default: by the cores)\n"
                "  --decoder-threads N      threads of the importer's video decoder (default: by the cores)\n"
                "The standard movie: 1280 x 720, 25 fps, 10 s, H.264 with stereo AAC audio.\n"
                "The grainy movie: the same under film grain (H.264 at crf 18).\n"
                "The camera movie: the same under heavier grain, H.264 High with B-frames at about 60 Mbit/s.\n",
                program, program, program, program, importerNames("|", false).c_str(),
                importerNames("; ", true).c_str());
}

bool parseBenchOptions(int argc, char **argv, BenchOptions &options, std::string &error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Each argument sees the next as its possible value; a branch that uses it reaches the ++i
        // at the bottom, which steps over it, while flags and movies continue before that.
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : std::string();
        bool valid = true;
        if (argument == "--help" || argument == "-h") {
            printUsage(argv[0]);
            error.clear();
            return false;
        } else if (argument == "--verify") {
            options.verify = true;
            continue;
        } else if (argument == "--quiet") {
            options.quiet = true;
            continue;
        } else if (argument.rfind("--", 0) != 0) {
            options.movies.push_back(argument);
            continue;
        } else if (!hasValue) {
            error = argument + " needs a value";
            return false;
        } else if (argument == "--make-standard-movie") {
            options.standardMoviePath = value;
        } else if (argument == "--make-grainy-movie") {
            options.grainyMoviePath = value;
        } else if (argument == "--make-camera-movie") {
            options.cameraMoviePath = value;
        } else if (argument == "--encode-aside") {
            valid = value == "on" || value == "off";
            options.encodeAside = value == "on";
        } else if (argument == "--converter-threads") {
            int threads = 0;
            // parseInt's range is narrowed to 1 to 16 threads.
            valid = parseInt(value, threads) && threads >= 1 && threads <= 16;
            options.converterThreads = threads;
        } else if (argument == "--decoder-threads") {
            int threads = 0;
            valid = parseInt(value, threads) && threads >= 1 && threads <= 16;
            options.decoderThreads = threads;
        } else if (argument == "--importer") {
            valid = parseImporter(value, options.importer);
        } else if (argument == "--quality") {
            int quality = 0;
            valid = parseQuality(value, quality);
            options.quality = quality;
        } else if (argument == "--bitrate") {
            int bitrate = 0;
            // Any value parseInt takes is kept, 0 included.
            valid = parseInt(value, bitrate);
            options.bitrate = bitrate;
        } else if (argument == "--previews") {
            valid = parsePreviews(value, options);
        } else if (argument == "--rescale") {
            valid = parseSize(value, options.rescaleWidth, options.rescaleHeight);
        } else if (argument == "--output-dir") {
            options.outputDir = value;
        } else {
            error = "unknown option " + argument;
            return false;
        }
        if (!valid) {
            // The reason names the option and the text given, such as "bad value for --rescale:
            // 1280x0".
            error = "bad value for " + argument + ": " + value;
            return false;
        }
        ++i;
    }
    // A --make-*-movie path counts as work, so one alone is enough; with none and no movie the
    // parse fails.
    if (options.standardMoviePath.empty() && options.grainyMoviePath.empty() && options.cameraMoviePath.empty() &&
        options.movies.empty()) {
        error = "no movie given";
        return false;
    }
    return true;
}
