#include "engine/TranscodeThread.h"

#include "app/EventHandler.h"
#include "app/SessionWindow.h"
#include "engine/Transcoder.h"
#include "import/Importers.h"
#include "util/FileIdentity.h"
#include "util/FileSystemPath.h"

#include <wx/filename.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr const char *kSessionStatus = "Encoding movie %d of %d (%s)...";
constexpr const char *kEncodingLine = "Encoding '%s'...\n";
constexpr const char *kOpenFailedLine = "Couldn't open movie with importer '%s'.\n";
constexpr const char *kCanceledLine = "User canceled operation.\n";
constexpr const char *kEncodeFailedLine = "Failed to encode '%s'.\n";
constexpr const char *kEncodedLine = "Successfully encoded '%s'.\n";
constexpr const char *kSummaryWithFailures =
    "Encode session complete. Successfully encoded %u movies with %u failure%s Please see log for details.";
constexpr const char *kSummary = "Encode session complete. Successfully encoded %u movie%s";

// Files known by identity (device and inode), so that two names of one file
// (a.mov and a.mp4 both default to a.tvc; links; other spellings of a path)
// are told apart from two files of the same name elsewhere.
class FileSet {
public:
    void add(const wxString &path)
    {
        if (const std::optional<FileIdentity> file = identityOfFileAt(toFileSystem(path)))
            files.push_back(*file);
    }

    bool contains(const wxString &path) const
    {
        const std::optional<FileIdentity> file = identityOfFileAt(toFileSystem(path));
        return file && std::find(files.begin(), files.end(), *file) != files.end();
    }

private:
    std::vector<FileIdentity> files;
};

// Whether the job's output would replace a file that the session needs: an
// output that an earlier job has written, or the movie of another job (before
// or after it). Its own movie is the Transcoder's to refuse.
bool outputTaken(const EncodeSession &session, size_t job, const FileSet &writtenOutputs)
{
    const wxString &output = session.jobs[job]->options->path;
    if (writtenOutputs.contains(output))
        return true;
    FileSet otherMovies;
    for (size_t other = 0; other < session.jobs.size(); ++other)
        if (other != job)
            otherMovies.add(session.jobs[other]->info->path);
    return otherMovies.contains(output);
}

wxString summary(unsigned movies, unsigned failures)
{
    if (failures > 0)
        return wxString::Format(kSummaryWithFailures, movies - failures, failures, failures > 1 ? "s." : ".");
    return wxString::Format(kSummary, movies, movies > 1 ? "s." : ".");
}

}  // namespace

TranscodeThread::TranscodeThread(SessionWindow *window, EncodeSession *session)
    : wxThread(wxTHREAD_JOINABLE), eventHandler(window->eventHandler), session(session)
{}

TranscodeThread::~TranscodeThread() = default;

wxThread::ExitCode TranscodeThread::Entry()
{
    beginAutoreleasePool();
    runSession();
    endAutoreleasePool();
    return nullptr;
}

void TranscodeThread::runSession()
{
    EventHandler *handler = eventHandler.get();
    ProgressSpan span;
    if (!session->jobs.empty())
        span.scale = 1.0 / (2.0 * static_cast<double>(session->jobs.size()));
    unsigned failures = 0;
    std::unique_ptr<Transcoder> transcoder;
    FileSet writtenOutputs;

    for (size_t i = 0; i < session->jobs.size(); ++i) {
        const size_t n = session->jobs.size();
        BatchJob *job = session->jobs[i];
        const wxString &moviePath = job->info->path;

        postClearPreviews(handler);
        span.audioBase = (2.0 * static_cast<double>(i) * 100.0) * span.scale;
        span.videoBase = ((2.0 * static_cast<double>(i) + 1.0) * 100.0) * span.scale;
        std::shared_ptr<Decoder> importer = makeImporter(session->importer, &eventHandler);
        postSessionStatus(handler, wxString::Format(kSessionStatus, static_cast<int>(i + 1), static_cast<int>(n),
                                                    wxFileName(moviePath).GetFullName()));
        postSessionProgress(handler, static_cast<int>(span.audioBase));

        // The previous movie's Transcoder goes only once this one exists;
        // releasing it completes its file.
        auto next = std::make_unique<Transcoder>(importer, eventHandler, &span, session->stop);
        transcoder = std::move(next);
        importer.reset();
        postLogInfo(handler, wxString::Format(kEncodingLine, moviePath));

        // Refused before anything is opened, so that no movie of the session
        // and no file it has made is replaced.
        int result;
        if (outputTaken(*session, i, writtenOutputs)) {
            result = postErrorLine<kOutputAlreadyUsedLine>(handler, job->options->path.utf8_str().data());
        } else {
            result = transcoder->open(job->info, job->options);
        }
        if (result < 0) {
            postLogError(handler, wxString::Format(kOpenFailedLine, moviePath));
            ++failures;
        } else {
            writtenOutputs.add(job->options->path);
            result = transcoder->run();
            if (result < 0) {
                if (result == Transcoder::kStopped)
                    postLogWarning(handler, kCanceledLine);
                postLogError(handler, wxString::Format(kEncodeFailedLine, moviePath));
                ++failures;
            } else {
                postLogInfo(handler, wxString::Format(kEncodedLine, moviePath));
            }
        }
        postTrackProgress(handler, 0);
        postTrackStatus(handler, wxString());

        if (session->stop.load())
            break;
    }

    postTrackProgress(handler, 0);
    postTrackStatus(handler, wxString());
    postSessionProgress(handler, 0);
    postSessionStatus(handler, wxString());
    postClearPreviews(handler);
    if (!session->stop.load())
        postSessionComplete(handler, summary(static_cast<unsigned>(session->jobs.size()), failures),
                            static_cast<int>(failures));

    transcoder.reset();
}

// The session's own refusal of a job is told apart from the Transcoder's
// failures, whose range of codes it shares.
static_assert(!usesCode(Transcoder::kErrorLines, TranscodeThread::kOutputAlreadyUsedLine.code) &&
                  TranscodeThread::kOutputAlreadyUsedLine.code != Transcoder::kStopped,
              "the session's line has a code of its own");
