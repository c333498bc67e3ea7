/*
 * Keeps a save panel inside the Movies folder: all three delegate calls share one prefix test, so
 * the folder itself and every path that begins with it count as inside.
 */
#include "app/FileDelegate.h"

#include "platform/appkit/CocoaHelpers.h"
#include "platform/appkit/SavePanel.h"

namespace {

// A plain, case-sensitive prefix test: "/home/u/Videos2" counts as inside
// "/home/u/Videos".
bool insideMoviesFolder(const wxString &path)
{
    return path.StartsWith(getMoviesDirectory());
}

}  // namespace

bool FileDelegate::shouldEnableURL(appkit::SavePanel &, const wxString &path) const
{
    return insideMoviesFolder(path);
}

bool FileDelegate::validateURL(appkit::SavePanel &, const wxString &path, wxString *) const
{
    return insideMoviesFolder(path);
}

void FileDelegate::didChangeToDirectoryURL(appkit::SavePanel &panel, const wxString &path) const
{
    // Leaving the folder sends the panel back to the folder's top, not to the last folder visited
    // inside it.
    if (!insideMoviesFolder(path))
        panel.setDirectory(getMoviesDirectory());
}
