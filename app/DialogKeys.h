// Keys that the program's dialogs answer as a desktop user expects.
#pragma once

class wxDialog;

// Escape closes the dialog exactly as its close box does (a close request),
// also for a dialog that has no Cancel button for the toolkit to press.
void closeOnEscape(wxDialog *dialog);
