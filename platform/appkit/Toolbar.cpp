/*
 * Holds the model of one toolbar: which items are shown, in what order, and in which display mode.
 * The items come from the standard identifiers or from the delegate. loadConfiguration fills the
 * items from the saved arrangement when it is permitted, and otherwise from the delegate's default
 * arrangement, then sets loaded. Only after that do display-mode changes save and call the change
 * observer. setItemIdentifiers, which also applies the palette's result, keeps the objects of
 * items that stay, tells the delegate of items that join or leave, then saves and calls the
 * observer, which the showing view uses to rebuild.
 */
#include "platform/appkit/Toolbar.h"

#include "platform/appkit/ToolbarConfiguration.h"
#include "platform/appkit/ToolbarCustomizationPalette.h"

#include <wx/artprov.h>

#include <algorithm>
#include <set>

namespace appkit {

const size_t kMostToolbarSpacers = 16;

namespace {

// Spacer kinds get only a palette label, with no label, image or action: the palette names them,
// and the control draws them by identifier alone.
std::shared_ptr<ToolbarItem> makeSpacer(const wxString &identifier, const wxString &paletteLabel)
{
    auto item = std::make_shared<ToolbarItem>(identifier);
    item->setPaletteLabel(paletteLabel);
    return item;
}

// The saved mode is a plain integer read from the file. Anything outside Default..LabelOnly, such
// as 7 or -1, is refused and the current mode stays. The range check relies on the enum values
// running without gaps from 0 to 3.
bool isKnownDisplayMode(long value)
{
    return value >= static_cast<long>(ToolbarDisplayMode::Default) &&
           value <= static_cast<long>(ToolbarDisplayMode::LabelOnly);
}

}  // namespace

// Stops at the first identifier that breaks a rule. With allowed {A, Space}: [A, Space, Space]
// passes; [A, A] fails at the second A; seventeen Spaces fail at the 17th, since spacers then
// becomes 17 > 16. An empty arrangement passes.
bool isPermittedArrangement(const std::vector<wxString> &identifiers, const std::vector<wxString> &allowed)
{
    std::set<wxString> placed;
    size_t spacers = 0;
    for (const wxString &identifier : identifiers) {
        if (std::find(allowed.begin(), allowed.end(), identifier) == allowed.end())
            return false;
        // Spacers are only counted and never enter the set, so they may repeat; any other
        // identifier fails when the insert finds it already placed.
        if (isSpacerItemIdentifier(identifier) ? ++spacers > kMostToolbarSpacers : !placed.insert(identifier).second)
            return false;
    }
    return true;
}

Toolbar::Toolbar(const wxString &identifier) : toolbarIdentifier(identifier) {}

Toolbar::~Toolbar() = default;

// Before loadConfiguration the mode is only stored, with no save and no notification; the load may
// still replace it with the saved mode.
void Toolbar::setDisplayMode(ToolbarDisplayMode newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    if (loaded) {
        saveConfiguration();
        notifyChange();
    }
}

void Toolbar::loadConfiguration()
{
    std::optional<SavedToolbarConfiguration> saved;
    // Without autosaving nothing is read, so the delegate's default arrangement and the mode
    // already set are used.
    if (autosaving)
        saved = loadToolbarConfiguration(toolbarIdentifier);
    if (saved && isKnownDisplayMode(saved->displayMode))
        mode = static_cast<ToolbarDisplayMode>(saved->displayMode);
    std::vector<wxString> identifiers;
    // A saved arrangement that is not permitted is dropped whole, not trimmed. Without a delegate
    // the allowed list is empty, so the toolbar ends up with no items.
    if (saved && isPermittedArrangement(saved->itemIdentifiers, allowedItemIdentifiers()))
        identifiers = saved->itemIdentifiers;
    else if (toolbarDelegate)
        identifiers = toolbarDelegate->toolbarDefaultItemIdentifiers(*this);
    // A repeated load replaces everything: the delegate hears of each earlier item leaving before
    // any new one joins.
    for (const auto &item : shownItems)
        if (toolbarDelegate)
            toolbarDelegate->toolbarDidRemoveItem(*item);
    shownItems.clear();
    // Identifiers for which makeItem returns null are passed over silently; loading itself never
    // saves.
    for (const wxString &identifier : identifiers)
        if (auto item = makeItem(identifier, true)) {
            if (toolbarDelegate)
                toolbarDelegate->toolbarWillAddItem(*item);
            shownItems.push_back(std::move(item));
        }
    loaded = true;
}

std::vector<wxString> Toolbar::itemIdentifiers() const
{
    std::vector<wxString> identifiers;
    for (const auto &item : shownItems)
        identifiers.push_back(item->itemIdentifier());
    return identifiers;
}

// Applies the same duplicate and spacer limits as isPermittedArrangement, but skips offenders
// instead of failing, and does not check the allowed list. With A shown, [A, Space, A, B] becomes
// [A with its old object, a new Space, a new B], and the second A is dropped.
void Toolbar::setItemIdentifiers(const std::vector<wxString> &identifiers)
{
    std::vector<std::shared_ptr<ToolbarItem>> newItems;
    std::set<wxString> placed;
    size_t spacers = 0;
    for (const wxString &identifier : identifiers) {
        if (isSpacerItemIdentifier(identifier) ? ++spacers > kMostToolbarSpacers : !placed.insert(identifier).second)
            continue;
        // An item that stays keeps its object, as a moved item would.
        auto kept = std::find_if(shownItems.begin(), shownItems.end(), [&](const auto &item) {
            // Spacers never match here, so every spacer in the new arrangement is a new object.
            return item && item->itemIdentifier() == identifier && !item->isSpacer();
        });
        if (kept != shownItems.end()) {
            newItems.push_back(std::move(*kept));
            // Erasing the kept item leaves in shownItems only the items that are leaving, which
            // the loop below reports.
            shownItems.erase(kept);
        } else if (auto item = makeItem(identifier, true)) {
            if (toolbarDelegate)
                toolbarDelegate->toolbarWillAddItem(*item);
            newItems.push_back(std::move(item));
        }
    }
    for (const auto &removed : shownItems)
        if (removed && toolbarDelegate && !removed->isSpacer())
            toolbarDelegate->toolbarDidRemoveItem(*removed);
    shownItems = std::move(newItems);
    // Set here as well, so display-mode changes made after a palette change save even if no load
    // came first.
    loaded = true;
    // Called unconditionally; saveConfiguration itself returns when not autosaving.
    saveConfiguration();
    notifyChange();
}

std::vector<wxString> Toolbar::allowedItemIdentifiers()
{
    return toolbarDelegate ? toolbarDelegate->toolbarAllowedItemIdentifiers(*this) : std::vector<wxString>{};
}

// Does nothing while customization is off; a cancelled dialog leaves the arrangement as it was.
void Toolbar::runCustomizationPalette(wxWindow *parent)
{
    if (!customizable)
        return;
    if (auto chosen = chooseToolbarItems(parent, *this))
        setItemIdentifiers(*chosen);
}

// The four standard identifiers are made here and never passed to the delegate; any other
// identifier goes to the delegate, and yields null when there is none. The palette passes false,
// since it wants the item only for its label.
std::shared_ptr<ToolbarItem> Toolbar::makeItem(const wxString &identifier, bool willBeInserted)
{
    if (identifier == kToolbarSpaceItemIdentifier)
        return makeSpacer(identifier, "Space");
    if (identifier == kToolbarFlexibleSpaceItemIdentifier)
        return makeSpacer(identifier, "Flexible Space");
    if (identifier == kToolbarSeparatorItemIdentifier)
        return makeSpacer(identifier, "Separator");
    if (identifier == kToolbarCustomizeToolbarItemIdentifier) {
        auto item = std::make_shared<ToolbarItem>(identifier);
        item->setLabel("Customize");
        item->setPaletteLabel("Customize");
        item->setToolTip("Customize this toolbar");
        item->setImage(wxArtProvider::GetBitmap(wxART_HELP_SETTINGS, wxART_TOOLBAR, wxSize(32, 32)));
        // The action captures this, so the item must not outlive the toolbar. The null parent puts
        // the dialog over the application's top window.
        item->setAction([this](ToolbarItem *) { runCustomizationPalette(nullptr); });
        return item;
    }
    return toolbarDelegate ? toolbarDelegate->toolbarItemForItemIdentifier(*this, identifier, willBeInserted) : nullptr;
}

void Toolbar::saveConfiguration() const
{
    if (!autosaving)
        return;
    // Writes the shown identifiers, spacers included, with the mode stored as its integer value.
    saveToolbarConfiguration(toolbarIdentifier, {itemIdentifiers(), static_cast<int>(mode)});
}

void Toolbar::notifyChange()
{
    if (changed)
        changed();
}

}  // namespace appkit
