// Runs a dialog's real modal loop in a test: the action runs inside the loop
// (as a user's click would), and a dialog that the action left open is ended
// with wxID_ABORT so that a failing test never blocks.
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>

inline int runModal(wxDialog &dialog, std::function<void()> whileShown)
{
    dialog.CallAfter([&dialog, whileShown] {
        whileShown();
        if (dialog.IsModal())
            dialog.EndModal(wxID_ABORT);
    });
    return dialog.ShowModal();
}

// Sends a control's command event as if the user had used it.
inline void sendCommand(wxWindow *control, wxEventType type, int value = 0)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->ProcessWindowEvent(event);
}

// Stands in for the user at every modal dialog while it is registered:
// records what was asked and answers at once with the given code.
class AnsweringModalHook : public wxModalDialogHook {
public:
    explicit AnsweringModalHook(int answer) : answer(answer) { Register(); }
    ~AnsweringModalHook() override { Unregister(); }

    int Enter(wxDialog *dialog) override
    {
        ++shown;
        if (onEnter)
            onEnter(dialog);
        return answer;
    }
    void Exit(wxDialog *) override {}

    int shown = 0;
    std::function<void(wxDialog *)> onEnter;

private:
    int answer;
};
