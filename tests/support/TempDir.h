// A fresh directory for one test, removed with everything in it when the
// object goes away. Use it as a member of the test fixture:
//
//   class ImportTest : public testing::Test {
//   protected:
//       TempDir dir;
//   };
//   ... dir.file("movie.mov") ...
#pragma once

#include <string>

class TempDir {
public:
    TempDir();  // named after the running test, when there is one
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return dirPath; }
    std::string file(const std::string &name) const { return dirPath + "/" + name; }

private:
    std::string dirPath;
};
