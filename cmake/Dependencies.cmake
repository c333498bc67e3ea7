find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(VPX REQUIRED IMPORTED_TARGET vpx)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample libavfilter)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis vorbisenc ogg)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
include(${wxWidgets_USE_FILE})
