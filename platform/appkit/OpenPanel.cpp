/*
 * Sets the open-only flags in the settings that SavePanel's modal run reads; built as
 * PanelKind::Open, the panel starts without folder creation.
 */
#include "platform/appkit/OpenPanel.h"

namespace appkit {

std::shared_ptr<OpenPanel> OpenPanel::openPanel()
{
    return std::shared_ptr<OpenPanel>(new OpenPanel);
}

OpenPanel::OpenPanel() : SavePanel(PanelKind::Open) {}

void OpenPanel::setCanChooseFiles(bool flag)
{
    panelSettings.canChooseFiles = flag;
}

void OpenPanel::setCanChooseDirectories(bool flag)
{
    panelSettings.canChooseDirectories = flag;
}

void OpenPanel::setAllowsMultipleSelection(bool flag)
{
    panelSettings.allowsMultipleSelection = flag;
}

}  // namespace appkit
