// The command line of tolv_bench.
#pragma once

#include "import/Importers.h"

#include <optional>
#include <string>
#include <vector>

struct BenchOptions {
    std::string standardMoviePath;  // --make-standard-movie: write it and do nothing else
    std::string grainyMoviePath;    // --make-grainy-movie: likewise
    std::string cameraMoviePath;    // --make-camera-movie: likewise
    std::vector<std::string> movies;
    int importer = kImporterAVFoundation;  // --importer: a name or code of the importer table, or any other code
    std::optional<int> quality;            // unset: the new job's (0, "Fast")
    std::optional<int> bitrate;            // kbit/s; unset: the new job's
    bool showOriginal = true;              // the application's preview switches
    bool showCompressed = true;
    std::optional<int> rescaleWidth;  // --rescale WxH
    std::optional<int> rescaleHeight;
    std::string outputDir;  // empty: next to each movie, as a new job has it
    bool verify = false;    // read each output file back and count its packets
    bool quiet = false;     // no log lines on standard error
    // How the session uses the cores; unset: as the thread budget gives it by the usable cores.
    std::optional<bool> encodeAside;      // --encode-aside on|off
    std::optional<int> converterThreads;  // --converter-threads N
    std::optional<int> decoderThreads;    // --decoder-threads N: of the importer's video decoder
};

// Fills `options` from argv; false with a reason in `error` (empty for --help,
// after the usage has been printed).
bool parseBenchOptions(int argc, char **argv, BenchOptions &options, std::string &error);

void printUsage(const char *program);
