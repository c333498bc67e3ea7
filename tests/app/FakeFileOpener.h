// A script that the tests start in place of the desktop's opener: it records
// the file it was given, says on standard error what xdg-open says when no
// application takes a file, and ends with the status asked for, at once or,
// when it is held, once the test releases it (or its folder is gone). And a
// resources folder of the test's own with a manual in it.
#pragma once

#include "platform/appkit/Workspace.h"
#include "support/TempDir.h"

#include <wx/string.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class FakeFileOpener {
public:
    enum class Ends { AtOnce, WhenReleased };

    FakeFileOpener(const TempDir &dir, int status, Ends ends = Ends::AtOnce)
        : script(dir.file("opener.sh")), opened(dir.file("opened")), pidFile(dir.file("opener pid")),
          releaseMark(dir.file("opener may end"))
    {
        std::ofstream out(script);
        out << "#!/bin/sh\necho $$ > '" << pidFile << ".new' && mv '" << pidFile << ".new' '" << pidFile << "'\n"
            << "printf '%s' \"$1\" > '" << opened << "'\n";
        if (ends == Ends::WhenReleased)
            out << "while [ ! -e '" << releaseMark << "' ] && [ -d '" << dir.path() << "' ]; do sleep 0.01; done\n";
        out << "echo 'xdg-open: no method available for opening it' >&2\nexit " << status << "\n";
        out.close();
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    wxString program() const { return wxString::FromUTF8(script); }

    // The file it was given; empty before it has run.
    std::string openedFile() const
    {
        std::ifstream file(opened);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    void release() const { std::ofstream(releaseMark).close(); }

    // Whether the script has ended, though the program may not have been
    // told yet: it is then a zombie that only the program's own wait takes.
    bool ended() const
    {
        std::ifstream pidIn(pidFile);
        long pid = 0;
        if (!(pidIn >> pid) || pid <= 0)
            return false;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidField, name, state;
        // The name is in parentheses and has no space here ("(opener.sh)").
        if (!(stat >> pidField >> name >> state))
            return true;  // already taken
        return state == "Z";
    }

private:
    std::string script;
    std::string opened;
    std::string pidFile;
    std::string releaseMark;
};

// While it lives, the program's resources are the folder `name` in `dir`,
// which holds a manual, and the desktop's opener is the real one again
// afterwards.
class ManualInResources {
public:
    ManualInResources(const TempDir &dir, const std::string &name)
        : manualPath(dir.file(name + "/TolvEncoderManual.pdf"))
    {
        hadResources = wxGetEnv(kVariable, &previousResources);
        std::filesystem::create_directory(dir.file(name));
        std::ofstream(manualPath) << "%PDF-1.4\n";
        wxSetEnv(kVariable, wxString::FromUTF8(dir.file(name)));
    }
    ~ManualInResources()
    {
        appkit::setFileOpener(wxEmptyString);
        if (hadResources)
            wxSetEnv(kVariable, previousResources);
        else
            wxUnsetEnv(kVariable);
    }
    ManualInResources(const ManualInResources &) = delete;
    ManualInResources &operator=(const ManualInResources &) = delete;

    const std::string &manual() const { return manualPath; }

private:
    static constexpr const char *kVariable = "TOLV_RESOURCES_DIR";
    std::string manualPath;
    bool hadResources = false;
    wxString previousResources;
};
