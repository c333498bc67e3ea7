// Values shared by the AppKit stand-in's panels and alert.
#pragma once

namespace appkit {

// What a panel or an alert ended with, handed to its completion handler.
using ModalResponse = long;
constexpr ModalResponse kFileHandlingPanelCancelButton = 0;
constexpr ModalResponse kFileHandlingPanelOKButton = 1;
constexpr ModalResponse kAlertFirstButtonReturn = 1000;

enum class AlertStyle {
    Warning = 0,
    Informational = 1,
    Critical = 2,
};

}  // namespace appkit
