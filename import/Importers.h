// Every importer a session can use, in one table: the code a session record
// carries, the names people choose it by, whether it can be used now, and how
// one is made. The main window offers the available ones in table order; the
// worker makes a job's importer from it; the benchmark parses its names.
// Adding an importer is adding a row.
#pragma once

#include <cstddef>
#include <memory>

class Decoder;
class EventHandler;

struct ImporterEntry {
    int code;           // EncodeSession::importer
    const char *name;   // short, for command lines
    const char *label;  // the importer choice's item, used as written
    bool (*isAvailable)();
    // `eventHandler` is the worker's shared pointer; it outlives the importer.
    std::shared_ptr<Decoder> (*create)(std::shared_ptr<EventHandler> *eventHandler);
};

inline constexpr int kImporterAVFoundation = 0;
inline constexpr int kImporterQuickTime = 2;

// In the order the main window offers them.
inline constexpr size_t kImporterCount = 2;
extern const ImporterEntry kImporters[kImporterCount];

// The entry of `code`; null for a code no importer has.
const ImporterEntry *findImporter(int code);

// The entry whose short name is `text`, or whose label is, in lower case and
// without spaces ("avf" or "avfoundation"); null for any other text.
const ImporterEntry *findImporterByName(const char *text);

// The importer of `code` when it is available now; null otherwise, and for a
// code no importer has. Asked anew at every call.
std::shared_ptr<Decoder> makeImporter(int code, std::shared_ptr<EventHandler> *eventHandler);

// The code of the importer at `position` of the list the main window offers:
// the available importers in table order. A position outside that list (the
// choice's "no selection") names the table's last importer.
int importerCodeAt(int position);
