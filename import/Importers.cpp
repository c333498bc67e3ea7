/*
 * Holds the table of importers and looks rows up in it by code, by name, or by position among the
 * available rows. makeImporter checks availability at every call before the row's create function
 * builds the importer.
 */
#include "import/Importers.h"

#include "import/DecoderAVFoundation.h"
#include "import/DecoderQuickTime.h"
#include "import/QuickTimeSession.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Availability check for the AV Foundation row, which has no start-up condition.
bool alwaysAvailable()
{
    return true;
}

// One instantiation per row, so each row's create pointer builds its own Decoder subclass behind a
// shared pointer.
template <class Importer>
std::shared_ptr<Decoder> create(std::shared_ptr<EventHandler> *eventHandler)
{
    return std::make_shared<Importer>(eventHandler);
}

// The label as one word in lower case: "AV Foundation" is "avfoundation".
std::string compactLabel(const char *label)
{
    std::string word;
    for (const char *c = label; *c; ++c)
        if (*c != ' ')
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return word;
}

}  // namespace

// clang-format off
constexpr ImporterEntry kImporters[kImporterCount] = {
    {kImporterAVFoundation, "avf", "AV Foundation", alwaysAvailable,       create<DecoderAVFoundation>},
    {kImporterQuickTime,    "qt",  "QuickTime",     isQuickTimeAvailable,  create<DecoderQuickTime>},
};
// clang-format on
static_assert(kImporters[kImporterCount - 1].name[0] != '\0', "a row for every importer the count names");

const ImporterEntry *findImporter(int code)
{
    for (const ImporterEntry &entry : kImporters)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

const ImporterEntry *findImporterByName(const char *text)
{
    // Compares exactly with the text as given, so "qt" matches by name and "quicktime" by
    // compacted label, while "QT" matches neither.
    for (const ImporterEntry &entry : kImporters)
        if (std::strcmp(text, entry.name) == 0 || text == compactLabel(entry.label))
            return &entry;
    return nullptr;
}

std::shared_ptr<Decoder> makeImporter(int code, std::shared_ptr<EventHandler> *eventHandler)
{
    const ImporterEntry *entry = findImporter(code);
    if (!entry || !entry->isAvailable())
        return nullptr;
    return entry->create(eventHandler);
}

int importerCodeAt(int position)
{
    // Counts only available rows: with QuickTime unavailable, position 0 gives code 0, and
    // position 1 falls through to the last row's code, 2.
    int offered = 0;
    for (const ImporterEntry &entry : kImporters)
        if (entry.isAvailable() && offered++ == position)
            return entry.code;
    return kImporters[kImporterCount - 1].code;
}
