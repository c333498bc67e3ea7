// Switches LC_NUMERIC to a locale whose decimal separator is a comma, as the
// GUI may do, for the life of the object. The machine may have none
// installed, so one is built from the system's locale sources into the given
// folder; active() tells whether that worked.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

class CommaLocale {
public:
    explicit CommaLocale(const std::string &folder) : saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        const char *oldLocPath = std::getenv("LOCPATH");
        const std::string savedLocPath = oldLocPath ? oldLocPath : "";
        setenv("LOCPATH", folder.c_str(), 1);
        const bool selected = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        if (oldLocPath)
            setenv("LOCPATH", savedLocPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        isActive = selected && std::string(probe) == "0,5";
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    CommaLocale(const CommaLocale &) = delete;
    CommaLocale &operator=(const CommaLocale &) = delete;

    bool active() const { return isActive; }

private:
    std::string saved;
    bool isActive = false;
};
