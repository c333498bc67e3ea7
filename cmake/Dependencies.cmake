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

# wxWidgets as targets, so that its flags reach only the targets that link
# it: wxWidgets::wxWidgets, the whole toolkit (newer CMake versions define
# this target themselves), and wxWidgets::base, its base library alone
# (strings, files, threads, events and their handlers, no windows), for the
# layers below the window program, so that a program without a window links
# no GTK.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
set(wx_definitions ${wxWidgets_DEFINITIONS_DEBUG})
list(TRANSFORM wx_definitions REPLACE "(.+)" "$<$<CONFIG:Debug>:\\1>")
set(wx_options ${wxWidgets_CXX_FLAGS})
list(TRANSFORM wx_options REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
set(wx_libraries ${wxWidgets_LIBRARIES})
list(FILTER wx_libraries EXCLUDE REGEX "^$")
set(wx_base_libraries ${wx_libraries})
list(FILTER wx_base_libraries EXCLUDE REGEX "wx_gtk")

function(tolv_wx_target target libraries)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${wxWidgets_INCLUDE_DIRS}"
    INTERFACE_COMPILE_DEFINITIONS "${wxWidgets_DEFINITIONS};${wx_definitions}"
    INTERFACE_COMPILE_OPTIONS "${wx_options}"
    INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()

if(NOT TARGET wxWidgets::wxWidgets)
  tolv_wx_target(wxWidgets::wxWidgets "${wx_libraries}")
endif()
tolv_wx_target(wxWidgets::base "${wx_base_libraries}")
