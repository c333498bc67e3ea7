// The application: its start-up, in a process of its own since it builds the
// main window and the controller for good, and the names under which the
// toolkit knows it (the one it shows to the user, the one its files under the
// home folder are made from).
#include "app/EncoderApp.h"

#include "support/ModalDialogRunner.h"
#include "support/TempDir.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The child of a death test ends without the clean-up of the test program:
// it removes its own folder and the home that main() made for it.
void removeChildsFolders(const std::string &folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    const char *home = std::getenv("HOME");
    if (home != nullptr && std::string(home).find("/tolv-app-tests-") != std::string::npos)
        std::filesystem::remove_all(home, ignored);
}

// Starts the application, then writes past a file-size limit of 4 KiB;
// exits with 0 when that write failed with EFBIG.
[[noreturn]] void startAndWriteBeyondTheLimit(const std::string &folder)
{
    const std::string path = folder + "/big";
    auto *app = new EncoderApp;  // becomes the toolkit's application object
    if (!app->OnInit())
        std::_Exit(2);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::vector<char> bytes(8192, 'x');
    const ssize_t first = write(fd, bytes.data(), bytes.size());
    const ssize_t second = write(fd, bytes.data(), bytes.size());
    const bool failedAsOnAFullDisk = first == 4096 && second < 0 && errno == EFBIG;
    close(fd);
    removeChildsFolders(folder);
    std::_Exit(failedAsOnAFullDisk ? 0 : 3);
}

// A write beyond the file-size limit (ulimit -f) would end the program with
// SIGXFSZ; after start-up it fails like a write to a full disk, and the
// program goes on.
TEST(EncoderAppDeathTest, AfterStartUpAWriteBeyondTheFileSizeLimitFailsInsteadOfEndingTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    EXPECT_EXIT(startAndWriteBeyondTheLimit(dir.path()), testing::ExitedWithCode(0), "");
}

class EncoderAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        previousName = wxTheApp->GetAppName();
        previousDisplayName = wxTheApp->GetAppDisplayName();
    }
    void TearDown() override
    {
        wxTheApp->SetAppName(previousName);
        wxTheApp->SetAppDisplayName(previousDisplayName);
    }

    wxString previousName;
    wxString previousDisplayName;
};

TEST_F(EncoderAppTest, ToolkitBoxesCallTheProgramTolvEncoder)
{
    nameApplication(*wxTheApp);
    EXPECT_EQ(wxTheApp->GetAppName(), "TolvEncoder");

    // An error that reaches the toolkit's own log shows in a box whose
    // caption carries the program's name.
    wxLogGui boxes;
    wxLog *previous = wxLog::SetActiveTarget(&boxes);
    wxString caption;
    {
        AnsweringModalHook answer(wxID_OK);
        answer.onEnter = [&caption](wxDialog *dialog) {
            if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
                caption = box->GetCaption();
        };
        wxLogError("something failed");
        wxLog::FlushActive();
        EXPECT_EQ(answer.shown, 1);
    }
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(caption, "Tolv Encoder Error");
}

}  // namespace
