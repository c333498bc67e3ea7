// Saving a file without destroying the one it replaces: the batch list, the
// preferences and the toolbar's arrangement write their files this way. Plain
// system calls only, so a failure is told by the result alone, never by a
// toolkit message box.
#pragma once

#include <string>

enum class FileReplacement {
    Done,
    CannotOpen,   // the file (or the folder for a new one) cannot be written
    CannotWrite,  // not all of the text went onto the disk; the old text stays whole
};

// Writes `text` as the whole content of the file at `path` (in the file
// system's encoding). The text goes to a new file in the same folder, which
// replaces the old one only once it is complete and on disk. Where that would
// change the file (a folder that takes no new file, a file with other names,
// an owner or group this process can't give) the file is written over itself
// instead, room for the new text taken first. A target that is a link is
// replaced where the link points. Only a regular file is written: anything
// else at the path (a folder, a FIFO, a device) can't be opened, and nothing
// waits on it.
FileReplacement replaceFile(const std::string &path, const std::string &text);
