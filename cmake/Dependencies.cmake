find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(VPX REQUIRED IMPORTED_TARGET vpx)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample libavfilter)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis vorbisenc ogg)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
# wxWidgets draws with GTK 3; the few native touches it offers no call for
# (the batch table's focus ring and column titles, the log's margins, right
# clicks anywhere on the toolbar) use GTK itself.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
include(${wxWidgets_USE_FILE})
