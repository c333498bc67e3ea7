#include "platform/appkit/PanelResponder.h"

#include <utility>

namespace appkit {

namespace {

// Panels run on the GUI thread only, so plain objects suffice.
PanelResponder &panelResponderSlot()
{
    static PanelResponder responder;
    return responder;
}

AlertResponder &alertResponderSlot()
{
    static AlertResponder responder;
    return responder;
}

}  // namespace

void setPanelResponder(PanelResponder responder)
{
    panelResponderSlot() = std::move(responder);
}

void setAlertResponder(AlertResponder responder)
{
    alertResponderSlot() = std::move(responder);
}

const PanelResponder &panelResponder()
{
    return panelResponderSlot();
}

const AlertResponder &alertResponder()
{
    return alertResponderSlot();
}

}  // namespace appkit
