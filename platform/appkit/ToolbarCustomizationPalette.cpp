/*
 * Builds the arrangement dialog from a toolbar: the shown items first, ticked and in their current
 * order, then each allowed item not shown, unticked. It returns the ticked identifiers in the
 * order the user left them. Spacer identifiers are offered again even when already shown, while
 * there is room. The result goes to Toolbar::setItemIdentifiers, which drops duplicates and
 * surplus spacers.
 */
#include "platform/appkit/ToolbarCustomizationPalette.h"

#include "platform/appkit/Toolbar.h"

#include <wx/app.h>
#include <wx/rearrangectrl.h>

#include <algorithm>

namespace appkit {

const char *const kCustomizeToolbarTitle = "Customize Toolbar";

namespace {

const char *const kCustomizeToolbarMessage = "Tick the items to show in the toolbar and put them in order:";

struct PaletteEntry {
    wxString identifier;
    wxString label;
};

wxString paletteLabelOf(const ToolbarItem &item)
{
    return item.paletteLabel().empty() ? item.label() : item.paletteLabel();
}

}  // namespace

std::optional<std::vector<wxString>> chooseToolbarItems(wxWindow *parent, Toolbar &toolbar)
{
    std::vector<PaletteEntry> entries;
    wxArrayInt order;
    for (const auto &item : toolbar.items()) {
        // wxRearrangeDialog reads a non-negative order entry as a ticked item and ~index, that is
        // -index - 1, as an unticked one; entry 3 unticked is -4.
        order.push_back(static_cast<int>(entries.size()));
        entries.push_back({item->itemIdentifier(), paletteLabelOf(*item)});
    }
    const std::vector<wxString> shown = toolbar.itemIdentifiers();
    const auto shownSpacers = std::count_if(shown.begin(), shown.end(), isSpacerItemIdentifier);
    // Decided once for all spacer kinds: with 15 spacers shown, one of each kind is still offered,
    // and setItemIdentifiers drops any beyond the 16th.
    const bool roomForSpacers = static_cast<size_t>(shownSpacers) < kMostToolbarSpacers;
    for (const wxString &identifier : toolbar.allowedItemIdentifiers()) {
        const bool isShown = std::find(shown.begin(), shown.end(), identifier) != shown.end();
        if (isSpacerItemIdentifier(identifier) ? !roomForSpacers : isShown)
            continue;
        // Made only for its palette label; identifiers that yield no item are not offered.
        if (auto item = toolbar.makeItem(identifier, false)) {
            order.push_back(~static_cast<int>(entries.size()));
            entries.push_back({identifier, paletteLabelOf(*item)});
        }
    }

    wxArrayString labels;
    for (const PaletteEntry &entry : entries)
        labels.push_back(entry.label);
    if (!parent)
        parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxRearrangeDialog dialog(parent, kCustomizeToolbarMessage, kCustomizeToolbarTitle, order, labels);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;

    std::vector<wxString> chosen;
    // Negative entries are unticked items and are left out; the rest keep the user's order.
    for (int index : dialog.GetOrder())
        if (index >= 0 && static_cast<size_t>(index) < entries.size())
            chosen.push_back(entries[index].identifier);
    return chosen;
}

}  // namespace appkit
