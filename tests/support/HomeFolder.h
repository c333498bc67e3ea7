// For tests of the files the program keeps in the user's home folder: while
// the object lives, HOME names `folder` (the file system's bytes), and
// characters are read as UTF-8, as on a desktop. The toolkit reads HOME in
// the locale's encoding, so that in the C locale a name that is not ASCII
// would be lost and the user's real home folder used instead.
#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

class HomeFolder {
public:
    explicit HomeFolder(const std::string &folder) : previousCharacters(std::setlocale(LC_CTYPE, nullptr))
    {
        if (const char *home = std::getenv("HOME"))
            previousHome = home;
        ::setenv("HOME", folder.c_str(), 1);
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    ~HomeFolder()
    {
        std::setlocale(LC_CTYPE, previousCharacters.c_str());
        if (previousHome)
            ::setenv("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    HomeFolder(const HomeFolder &) = delete;
    HomeFolder &operator=(const HomeFolder &) = delete;

private:
    std::string previousCharacters;
    std::optional<std::string> previousHome;
};
