#include "platform/appkit/OpenPanel.h"

namespace appkit {

std::shared_ptr<OpenPanel> OpenPanel::openPanel()
{
    return std::shared_ptr<OpenPanel>(new OpenPanel);
}

OpenPanel::OpenPanel() : SavePanel(PanelKind::Open) {}

void OpenPanel::setCanChooseFiles(bool flag)
{
    settings_.canChooseFiles = flag;
}

void OpenPanel::setCanChooseDirectories(bool flag)
{
    settings_.canChooseDirectories = flag;
}

void OpenPanel::setAllowsMultipleSelection(bool flag)
{
    settings_.allowsMultipleSelection = flag;
}

}  // namespace appkit
