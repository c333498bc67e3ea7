/*
 * Maps a panel's settings onto the toolkit's folder, open-file and save-file dialogs, and returns
 * the panel's response together with the chosen paths. runPanelDialog picks the dialog: a save
 * panel always gets the save dialog; otherwise a folder chooser is shown only when folders but not
 * files may be chosen, and an open-file dialog in every other case. The allowed types become one
 * wildcard. A save name lacking an allowed extension gets the first one, and confirmSaveName asks
 * again before replacing the file that the extended name hits.
 */
#include "platform/appkit/PanelDialog.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace appkit {

namespace {

const char *const kDialogCaption = "Tolv Encoder";
const char *const kReplaceQuestion = "A file named \"%s\" already exists. Do you want to replace it?";

// "*.tbl|*.tbl" for one type; the toolkit's "any file" for none.
wxString wildcardFor(const std::vector<wxString> &types)
{
    if (types.empty())
        return wxFileSelectorDefaultWildcardStr;
    // For types {"mov","mp4"} the patterns are "*.mov;*.mp4", used as both the filter's label and
    // its pattern.
    wxString patterns;
    for (const wxString &type : types) {
        if (!patterns.empty())
            patterns += ";";
        patterns += "*." + type;
    }
    return patterns + "|" + patterns;
}

ModalResponse runFolderDialog(const PanelSettings &settings, std::vector<wxString> &paths)
{
    long style = wxDD_DEFAULT_STYLE;
    // Without folder creation the dialog accepts only folders that already exist.
    if (!settings.canCreateDirectories)
        style |= wxDD_DIR_MUST_EXIST;
    if (settings.allowsMultipleSelection)
        style |= wxDD_MULTIPLE;
    wxDirDialog dialog(settings.window, settings.message, settings.directory, style);
    if (dialog.ShowModal() != wxID_OK)
        return kFileHandlingPanelCancelButton;
    // A single selection is read with GetPath; GetPaths is used only with the multiple style.
    if (settings.allowsMultipleSelection) {
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        paths.assign(chosen.begin(), chosen.end());
    } else {
        paths.push_back(dialog.GetPath());
    }
    return kFileHandlingPanelOKButton;
}

ModalResponse runOpenFileDialog(const PanelSettings &settings, std::vector<wxString> &paths)
{
    long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (settings.allowsMultipleSelection)
        style |= wxFD_MULTIPLE;
    wxFileDialog dialog(settings.window, settings.message, settings.directory, wxEmptyString,
                        wildcardFor(settings.allowedFileTypes), style);
    if (dialog.ShowModal() != wxID_OK)
        return kFileHandlingPanelCancelButton;
    // GetPaths gives one path when only one was picked, so both single and multiple selection read
    // it.
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    paths.assign(chosen.begin(), chosen.end());
    return kFileHandlingPanelOKButton;
}

ModalResponse runSaveFileDialog(const PanelSettings &settings, std::vector<wxString> &paths)
{
    wxFileDialog dialog(settings.window, settings.message, settings.directory, wxEmptyString,
                        wildcardFor(settings.allowedFileTypes), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return kFileHandlingPanelCancelButton;
    wxString path;
    // The dialog's own overwrite prompt saw only the typed name; declining to replace the extended
    // file counts as Cancel.
    if (!confirmSaveName(settings.window, dialog.GetPath(), settings.allowedFileTypes, path))
        return kFileHandlingPanelCancelButton;
    paths.push_back(path);
    return kFileHandlingPanelOKButton;
}

}  // namespace

wxString withAllowedExtension(const wxString &path, const std::vector<wxString> &types)
{
    if (types.empty())
        return path;
    // With types {"mov"}, "clip.MOV" matches case-insensitively and is kept, while "clip" (empty
    // extension) becomes "clip.mov".
    const wxString extension = wxFileName(path).GetExt();
    for (const wxString &type : types)
        if (extension.CmpNoCase(type) == 0)
            return path;
    return path + "." + types.front();
}

bool confirmSaveName(wxWindow *parent, const wxString &typed, const std::vector<wxString> &types, wxString &path)
{
    path = withAllowedExtension(typed, types);
    // The dialog asked about the name as typed; the file that will be
    // replaced is the one with the extension.
    if (path == typed || !wxFileName::Exists(path))
        return true;
    // No is the default, so pressing Enter keeps the existing file.
    wxMessageDialog question(parent, wxString::Format(kReplaceQuestion, path), kDialogCaption,
                             wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    return question.ShowModal() == wxID_YES;
}

ModalResponse runPanelDialog(const PanelSettings &settings, std::vector<wxString> &paths)
{
    if (settings.kind == PanelKind::Save)
        return runSaveFileDialog(settings, paths);
    // A panel allowing both files and folders gets the file chooser.
    if (settings.canChooseDirectories && !settings.canChooseFiles)
        return runFolderDialog(settings, paths);
    return runOpenFileDialog(settings, paths);
}

}  // namespace appkit
