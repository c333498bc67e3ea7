// The panel in which the user picks existing files or folders. A folder-only
// panel is a folder chooser; any other is a file chooser. After OK, URLs()
// holds the chosen paths in the panel's order, at least one.
#pragma once

#include "platform/appkit/SavePanel.h"

namespace appkit {

class OpenPanel : public SavePanel {
public:
    static std::shared_ptr<OpenPanel> openPanel();

    void setCanChooseFiles(bool flag);
    void setCanChooseDirectories(bool flag);
    void setAllowsMultipleSelection(bool flag);

    const std::vector<wxString> &URLs() const { return chosenUrls; }

private:
    OpenPanel();
};

}  // namespace appkit
