// The batch-list file: every job of a batch, probed movie information and
// output options together, as a styled JSON document, so that a restored batch
// needs no new probe. One BatchList lives in the application controller and
// remembers the file last loaded or saved.
#pragma once

#include "engine/JobRecords.h"

#include <json/value.h>
#include <wx/string.h>

#include <vector>

class BatchList {
public:
    // Results of load.
    static constexpr int kLoadCannotOpen = -1;
    static constexpr int kLoadCannotRead = -2;
    static constexpr int kLoadNotJson = -3;
    static constexpr int kLoadNoJobs = -4;
    static constexpr int kLoadMalformed = -5;  // JSON that does not describe jobs, or a path no file can have
    // Results of save and saveTo.
    static constexpr int kSaveCannotOpen = -1;
    static constexpr int kSaveCannotWrite = -2;

    virtual ~BatchList();

    // Appends one new job per element of "jobs", in file order, and takes the
    // path as the current file; the caller owns the jobs. On failure nothing
    // is appended and the current file stays.
    int load(const wxString &path, std::vector<BatchJob *> &jobs);
    // saveTo with the current file.
    int save(const std::vector<BatchJob *> &jobs);
    // Writes the jobs in vector order and takes the path as the current file.
    // The previous file at the path is replaced only by a complete new one.
    int saveTo(const wxString &path, const std::vector<BatchJob *> &jobs);

    // Fills the job from one job object. False when the object holds values
    // that cannot be turned into the records; the job is then partly filled
    // and is to be discarded.
    bool readJob(const Json::Value &object, BatchJob *job);
    void writeJob(const BatchJob *job, Json::Value &object);

    wxString path;  // the file last loaded or saved with success
};
