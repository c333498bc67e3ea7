// Small helpers around the native widgets and the user's and program's
// folders.
#pragma once

#include <wx/string.h>

class wxDataViewColumn;
class wxTextCtrl;
class wxWindow;

// Keeps a table (a wxDataViewCtrl, the scroll view around its table) from
// drawing its keyboard focus ring; other windows are left as they are.
void hideFocusRing(wxWindow *scrollView);

// The width a table's column needs to show its whole title in the header,
// with room for the sort arrow; 0 when the toolkit cannot tell.
int columnTitleWidth(wxDataViewColumn *column);

// Keeps the text of a multi-line text control off its edges by the
// toolkit's usual border, on every side; GTK draws it flush otherwise.
void insetText(wxTextCtrl *text);

// The toolkit's small control size with the small system font.
void makeControlSmall(wxWindow *control);
// Only the font part of makeControlSmall.
void makeFontSmall(wxWindow *control);

// Takes out the room that GTK's theme leaves above and below what a menu
// bar's titles, a choice, a check box or a toolbar's items show, so that a
// window that cannot be resized fits a small screen; what they show keeps its
// size. Call it before the control's size is first asked for.
void trimVerticalPadding(wxWindow *control);

wxString getHomeDirectory();
// The user's videos folder (XDG), or the home folder when there is none.
wxString getMoviesDirectory();

// The program's resources folder (images, the manual), wherever it is started
// from: $TOLV_RESOURCES_DIR when set, else "res" beside the executable's
// folder (build tree or installed program) when it exists, else the source
// tree's res folder.
wxString getResourcesDirectory();
