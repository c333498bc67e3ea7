// A configuration file in the toolkit's format (lines of "key=value" under
// "[group]" headers), read and written without letting the toolkit open the
// file itself: it would wait on a FIFO for a writer, read a file of any size,
// and show its complaints about a line it can't read in a box of its own.
// The preferences and the toolbar's arrangement are kept in such files.
#pragma once

#include <wx/fileconf.h>

#include <sys/types.h>

#include <memory>
#include <string>

namespace appkit {

struct ConfigurationReading {
    // Null when there is nothing to read: the path is missing, holds no
    // regular file, or the file is larger than the caller takes.
    std::unique_ptr<wxFileConfig> config;
    // The toolkit read every line without a complaint.
    bool clean = false;
};

// The configuration in the regular file at `path` (in the file system's
// encoding) of at most `largest` bytes. A line the toolkit can't read (one
// without "=", a key without a name, a group given twice, ...) is passed over
// and the rest is kept; whatever the toolkit says about it, the user sees
// nothing.
ConfigurationReading readConfigurationFile(const std::string &path, off_t largest);

// A configuration holding nothing yet.
std::unique_ptr<wxFileConfig> emptyConfiguration();

// The file that saving to `path` writes: the path itself, or the regular file
// that the link at `path` leads to. False when the path holds anything else
// (a folder, a FIFO, a device) or a link that leads to none: such a path is
// left alone.
bool configurationFileToWrite(const std::string &path, std::string &target);

// The text of the configuration's file; false when the toolkit can't make it.
bool configurationText(wxFileConfig &config, std::string &text);

}  // namespace appkit
