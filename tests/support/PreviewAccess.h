// The previews' pictures and their locks, for tests that watch or hold them.
// Header-only (needs tolv_app).
#pragma once

#include "app/FrameView.h"

#include <mutex>

// Reaches into any preview, the main window's included.
struct PreviewAccess : FrameView {
    static std::mutex &pictureLock(FrameView &view) { return view.*(&PreviewAccess::imageLock); }
    static bool hasPicture(FrameView &view)
    {
        std::lock_guard<std::mutex> guard(pictureLock(view));
        return (view.*(&PreviewAccess::image)).IsOk();
    }
};

// A preview in a test's own window: its picture and lock as above, and a
// count of the repaints asked of it.
class WatchedFrameView : public FrameView {
public:
    using FrameView::FrameView;
    std::mutex &pictureLock() { return PreviewAccess::pictureLock(*this); }
    bool hasPicture() { return PreviewAccess::hasPicture(*this); }
    void Refresh(bool eraseBackground = true, const wxRect *rect = nullptr) override
    {
        ++refreshes;
        FrameView::Refresh(eraseBackground, rect);
    }

    int refreshes = 0;
};
