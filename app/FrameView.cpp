/*
 * The worker thread copies each picture into image under imageLock. At each paint the GUI thread
 * fills a client-sized bitmap with black, fits the picture into it with fitRect, and draws that
 * bitmap to the window in one step. The buffer is remade on every resize. Because the background
 * is never erased, each paint draws the window exactly once.
 */
#include "app/FrameView.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <cstring>

wxIMPLEMENT_CLASS(FrameView, wxWindow);

wxBEGIN_EVENT_TABLE(FrameView, wxWindow)
    EVT_ERASE_BACKGROUND(FrameView::onEraseBackground)
    EVT_PAINT(FrameView::onPaint)
    EVT_SIZE(FrameView::onSize)
wxEND_EVENT_TABLE()

FrameView::FrameView(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long style,
                     const wxString &name)
    : wxWindow(parent, id, pos, size, style, name)
{
    createBuffer();
}

void FrameView::setFrame(const uint8_t *pixels, int width, int height, int stride)
{
    std::lock_guard<std::mutex> lock(imageLock);
    if (!previewOn)
        return;
    // The image is reallocated only when the size changes. Create is told not to clear it, since
    // the loop below overwrites every row.
    if (!image.IsOk() || image.GetWidth() != width || image.GetHeight() != height) {
        if (image.IsOk())
            image.Destroy();
        image.Create(width, height, false);
    }
    // Only width × 3 bytes of each row are copied, which skips the stride's padding: width 641
    // with stride 1924 copies 1923 bytes per row.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    unsigned char *target = image.GetData();
    for (int row = 0; row < height; ++row) {
        std::memcpy(target, pixels, rowBytes);
        target += rowBytes;
        pixels += stride;
    }
}

void FrameView::clear()
{
    {
        std::lock_guard<std::mutex> lock(imageLock);
        if (image.IsOk())
            image.Destroy();
    }
    // The lock is released before the repaint is requested; composeBuffer takes it again when the
    // paint arrives.
    Refresh(true);
}

void FrameView::switchPreview(bool on)
{
    {
        std::lock_guard<std::mutex> lock(imageLock);
        previewOn = on;
        if (image.IsOk())
            image.Destroy();
    }
    Refresh(true);
}

void FrameView::fitRect(int &x, int &y, int &width, int &height)
{
    int clientWidth = 0;
    int clientHeight = 0;
    GetClientSize(&clientWidth, &clientHeight);
    const int imageWidth = width;
    const int imageHeight = height;

    x = 0;
    y = 0;
    // This is the height the picture would have at full client width. For a 400×200 client and a
    // 640×480 picture: 400 × 0.75 = 300 > 200, so the picture is pillar-boxed to width 266 at x =
    // 200 − 133 = 67.
    const int fullWidthHeight = static_cast<int>(clientWidth * (static_cast<double>(imageHeight) / imageWidth));
    if (clientHeight < fullWidthHeight) {
        // Too tall for the area: pillar box. The halves are truncated
        // separately, so the offset may be one more than half the gap.
        width = static_cast<int>(clientHeight * (static_cast<double>(imageWidth) / imageHeight));
        height = clientHeight;
        x = clientWidth / 2 - width / 2;
    } else {
        // Letterbox case: a 400×300 client with the same picture gives 400×300 at y = 0.
        width = clientWidth;
        height = fullWidthHeight;
        y = clientHeight / 2 - fullWidthHeight / 2;
    }
}

void FrameView::composeBuffer()
{
    if (!buffer.IsOk())
        return;  // a client area without width or height shows nothing
    wxMemoryDC bufferDC(buffer);
    bufferDC.SetPen(*wxBLACK_PEN);
    bufferDC.SetBrush(*wxBLACK_BRUSH);
    bufferDC.DrawRectangle(0, 0, buffer.GetWidth(), buffer.GetHeight());
    bufferDC.SetPen(wxNullPen);
    bufferDC.SetBrush(wxNullBrush);

    // The lock is taken only after the black fill, so the worker waits just for the read and blit
    // of the picture.
    std::lock_guard<std::mutex> lock(imageLock);
    if (!image.IsOk())
        return;
    const int imageWidth = image.GetWidth();
    const int imageHeight = image.GetHeight();
    int x = 0;
    int y = 0;
    int width = imageWidth;
    int height = imageHeight;
    fitRect(x, y, width, height);
    if (width <= 0 || height <= 0)
        return;
    // A new bitmap is made from the image at each paint; StretchBlit then scales it from the
    // picture's size to the fitted rectangle.
    wxBitmap picture(image, wxBITMAP_SCREEN_DEPTH, 1.0);
    wxMemoryDC pictureDC(picture);
    bufferDC.StretchBlit(x, y, width, height, &pictureDC, 0, 0, imageWidth, imageHeight, wxCOPY, false);
    pictureDC.SelectObject(wxNullBitmap);
}

void FrameView::onPaint(wxPaintEvent &event)
{
    wxPaintDC dc(this);
    composeBuffer();
    if (buffer.IsOk())
        dc.DrawBitmap(buffer, 0, 0, false);
    event.Skip();
}

// Painting covers every pixel, so the background is never erased.
void FrameView::onEraseBackground(wxEraseEvent &) {}

void FrameView::onSize(wxSizeEvent &event)
{
    createBuffer();
    event.Skip();
}

void FrameView::createBuffer()
{
    const wxSize size = GetClientSize();
    // A client area with no width or height gets no buffer. composeBuffer and onPaint both check
    // for that case.
    if (size.GetWidth() > 0 && size.GetHeight() > 0)
        buffer.Create(size.GetWidth(), size.GetHeight(), wxBITMAP_SCREEN_DEPTH);
    else
        buffer = wxNullBitmap;
}
