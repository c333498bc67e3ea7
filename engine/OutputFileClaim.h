// The hold that an encode keeps on its output file, from before the codec
// creates the file until the file is complete.
//
// Creating a movie file replaces whatever file has its name, so the engine
// lets it replace only an earlier output: a file that begins as a Tolv file
// does ("FWS " "TOLV"), or with as much of that as an encode that was cut
// short left, the empty file included. Any other file stays as it is.
//
// The hold is an advisory lock (flock) on the file, taken before anything is
// written, so that two encodes writing one output at once (in two programs,
// or two sessions of one) can't both write it: the second finds the file held
// and fails before it empties it. The lock belongs to the descriptor the
// hold opened, not to the codec's own, and lasts until the hold is released.
// On a file system without such locks the file is held unlocked.
//
// The hold also remembers which file it is (device and inode), so that the
// encode can tell whether its path still names the file it wrote.
#pragma once

#include "util/FileIdentity.h"

#include <string>

class OutputFileClaim {
public:
    enum class Outcome {
        Held,           // an earlier output, or a new empty file made by the hold
        NotATolvFile,   // an existing file that no encode wrote, or one that can't be read to tell
        HeldElsewhere,  // another encode holds the file
        NothingToHold,  // not a regular file, or no file can be made there: the codec refuses it
    };

    OutputFileClaim() = default;
    ~OutputFileClaim();
    OutputFileClaim(const OutputFileClaim &) = delete;
    OutputFileClaim &operator=(const OutputFileClaim &) = delete;

    // Takes the hold on the file at `path` (in the file system's encoding;
    // links followed), making an empty file when there is none. Releases any
    // hold taken before.
    Outcome take(const std::string &path);

    bool held() const { return fd >= 0; }

    // Whether `path` names the held file now; false without a hold.
    bool namedBy(const std::string &path) const;

    // Removes the file that take() made, as long as nothing was written into
    // it and `path` still names it: for an encode that failed before its
    // file was created, so that it leaves none.
    void removeMadeFileIfEmpty(const std::string &path);

    void release();

private:
    Outcome holdExisting(int opened, off_t length);
    Outcome holdMade(int opened);
    Outcome keep(int opened, bool madeHere);

    int fd = -1;
    bool made = false;  // take() made the file
    FileIdentity file;
};
