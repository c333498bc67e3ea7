// The window toolbar of the AppKit stand-in: an identifier, a delegate that
// makes the items, the arrangement the user chose (kept between runs when
// autosaving) and how items are drawn. The toolbar is data only; once handed
// to a window with setToolbar (WindowToolbar.h) the window shows it and owns it.
#pragma once

#include "platform/appkit/ToolbarDelegate.h"
#include "platform/appkit/ToolbarItem.h"

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class wxWindow;

namespace appkit {

// The most spaces and separators one arrangement holds: far more than a
// toolbar of a dozen items needs, and few enough to keep its window in reach.
extern const size_t kMostToolbarSpacers;

// Whether a toolbar shows an arrangement as it stands: every identifier among
// the allowed ones, each item but a space or separator at most once, and no
// more than kMostToolbarSpacers spaces and separators.
bool isPermittedArrangement(const std::vector<wxString> &identifiers, const std::vector<wxString> &allowed);

enum class ToolbarDisplayMode {
    Default = 0,  // as IconAndLabel
    IconAndLabel = 1,
    IconOnly = 2,
    LabelOnly = 3,
};

class Toolbar {
public:
    explicit Toolbar(const wxString &identifier);
    ~Toolbar();
    Toolbar(const Toolbar &) = delete;
    Toolbar &operator=(const Toolbar &) = delete;

    const wxString &identifier() const { return toolbarIdentifier; }

    void setAllowsUserCustomization(bool allows) { customizable = allows; }
    bool allowsUserCustomization() const { return customizable; }
    // Changes made once the toolbar is shown are saved under the identifier,
    // and the saved arrangement and display mode are used when it is shown.
    void setAutosavesConfiguration(bool autosaves) { autosaving = autosaves; }
    bool autosavesConfiguration() const { return autosaving; }
    void setDisplayMode(ToolbarDisplayMode mode);
    ToolbarDisplayMode displayMode() const { return mode; }
    // Not owned; it must outlive the toolbar.
    void setDelegate(ToolbarDelegate *object) { toolbarDelegate = object; }
    ToolbarDelegate *delegate() const { return toolbarDelegate; }

    // Called when the toolbar is put on a window: loads the saved
    // configuration. The delegate's default arrangement stands in for a saved
    // one that is missing or not permitted (isPermittedArrangement).
    void loadConfiguration();

    // The shown items, left to right, spaces and separators included.
    const std::vector<std::shared_ptr<ToolbarItem>> &items() const { return shownItems; }
    std::vector<wxString> itemIdentifiers() const;
    // Replaces the arrangement: identifiers that no item can be made for, a
    // second copy of an item and spaces and separators beyond the most an
    // arrangement holds are left out. Saved when autosaving.
    void setItemIdentifiers(const std::vector<wxString> &identifiers);
    // The delegate's allowed identifiers, in its order.
    std::vector<wxString> allowedItemIdentifiers();

    // The user's arrangement dialog over the allowed items; applies the
    // result when the user confirms it.
    void runCustomizationPalette(wxWindow *parent);

    // The view that shows the toolbar rebuilds itself through this.
    void setChangeObserver(std::function<void()> observer) { changed = std::move(observer); }

    // An item of the standard identifiers or of the delegate, not yet shown.
    std::shared_ptr<ToolbarItem> makeItem(const wxString &identifier, bool willBeInserted);

private:
    void saveConfiguration() const;
    void notifyChange();

    wxString toolbarIdentifier;
    bool customizable = false;
    bool autosaving = false;
    bool loaded = false;
    ToolbarDisplayMode mode = ToolbarDisplayMode::Default;
    ToolbarDelegate *toolbarDelegate = nullptr;
    std::vector<std::shared_ptr<ToolbarItem>> shownItems;
    std::function<void()> changed;
};

}  // namespace appkit
