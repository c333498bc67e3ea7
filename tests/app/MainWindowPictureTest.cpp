// Makes the picture of the main window that the README shows: a session over
// three generated movies, caught while the previews show the second movie's
// video and the log holds the lines of the first. It runs only when
// TOLV_SCREENSHOT_DIR names the folder for the picture (main-window.png);
// docs/screenshots/README.md gives the commands that make it and then make it
// smaller.
#include "MainFrameFixture.h"

#include "support/TestMedia.h"

#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <string>

namespace {

class MainWindowPictureTest : public MainFrameFixture {
protected:
    // A movie of that codec, 640 x 360 at 25 frames a second, with stereo
    // sound, `seconds` long.
    wxString makeMovie(const std::string &name, const std::string &codec, const std::string &audioCodec, int seconds)
    {
        testmedia::VideoRecipe video;
        video.codec = codec;
        video.width = 640;
        video.height = 360;
        video.frames = 25 * seconds;
        testmedia::AudioRecipe audio;
        audio.codec = audioCodec;
        audio.seconds = seconds;
        const std::string path = (movieFolder.GetPath() + "/" + name).ToStdString();
        EXPECT_TRUE(testmedia::writeMovie(path, testmedia::movieOf(video, audio)));
        return wxString::FromUTF8(path);
    }

    // A folder with a plain name for the movies, as the log shows their
    // paths; removed with what the session wrote into it.
    wxFileName movieFolder = wxFileName::DirName(wxFileName::GetTempDir() + "/Movies");
    bool movieFolderMade = false;

    void TearDown() override
    {
        MainFrameFixture::TearDown();
        if (movieFolderMade)
            movieFolder.Rmdir(wxPATH_RMDIR_RECURSIVE);
    }

    // The window as the display server shows it, read back from the screen.
    GdkPixbuf *takePicture()
    {
        mainWindow->Update();
        const wxRect rect = mainWindow->GetScreenRect();
        return gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height);
    }

    // Whether the picture shows more than black in the middle of a preview.
    bool showsPicture(GdkPixbuf *picture, wxWindow *preview)
    {
        const wxPoint inWindow = preview->GetScreenRect().GetPosition() - mainWindow->GetScreenRect().GetPosition() +
                                 wxPoint(preview->GetSize().x / 2, preview->GetSize().y / 2);
        const int channels = gdk_pixbuf_get_n_channels(picture);
        const guchar *pixel =
            gdk_pixbuf_get_pixels(picture) + inWindow.y * gdk_pixbuf_get_rowstride(picture) + inWindow.x * channels;
        return pixel[0] + pixel[1] + pixel[2] > 0;
    }
};

TEST_F(MainWindowPictureTest, MainWindowDuringASession)
{
    const char *folder = std::getenv("TOLV_SCREENSHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "TOLV_SCREENSHOT_DIR names no folder for the picture";

    ASSERT_FALSE(movieFolder.DirExists()) << movieFolder.GetPath() << " is there already";
    ASSERT_TRUE(movieFolder.Mkdir());
    movieFolderMade = true;

    AppController &c = controller();
    wxArrayString movies;
    movies.Add(makeMovie("Harbour.mov", "png", "pcm_s16le", 2));
    movies.Add(makeMovie("Interview.mp4", "mpeg4", "aac", 6));
    movies.Add(makeMovie("Concert.mkv", "libvpx-vp9", "libopus", 2));
    c.addMovieFiles(movies);
    ASSERT_EQ(c.batchView->GetItemCount(), 3);

    AnsweringModalHook summaryBox(wxID_OK);
    click(ToolbarButtonStartSession);
    ASSERT_TRUE(c.isSessionRunning());
    GdkPixbuf *picture = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (!c.isSessionRunning())
                return true;
            if (!c.sessionStatusText->GetLabel().StartsWith("Encoding movie 2") ||
                !c.trackStatusText->GetLabel().StartsWith("Encoding video track") || c.trackGauge->GetValue() < 50 ||
                !PreviewAccess::hasPicture(*c.originalView) || !PreviewAccess::hasPicture(*c.compressedView))
                return false;
            // The log, as a user would look at it during the session.
            c.notebook->SetSelection(1);
            picture = takePicture();
            if (picture && showsPicture(picture, c.originalView) && showsPicture(picture, c.compressedView))
                return true;
            if (picture)
                g_object_unref(picture);
            picture = nullptr;
            return false;
        },
        "the second movie's video to show in both previews"));
    ASSERT_NE(picture, nullptr) << "the session ended before the second movie's video showed";

    const std::string path = std::string(folder) + "/main-window.png";
    GError *error = nullptr;
    EXPECT_TRUE(gdk_pixbuf_save(picture, path.c_str(), "png", &error, "compression", "9", nullptr))
        << path << ": " << (error ? error->message : "");
    if (error)
        g_error_free(error);
    g_object_unref(picture);
}

}  // namespace
