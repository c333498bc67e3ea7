# The program is built in layers, one static library each; a library may
# include the headers of the libraries it links and nothing else:
#
#   tolv_app             app/ but main.cpp and the two files below   tolv_engine tolv_session_events
#                                                                      tolv_appkit tolv_resources, wxWidgets
#   tolv_engine          engine/                        tolv_import tolv_session_events tolv_util
#                                                       tolv_file_names tolvcodec, wxWidgets' base
#   tolv_import          import/                        tolv_platform tolv_session_events tolv_util
#                                                       tolv_file_names tolvcodec, wxWidgets' base
#   tolv_session_events  app/EventHandler.cpp and       tolv_util, wxWidgets' base
#                        app/SessionWindow.cpp
#   tolv_appkit          platform/appkit/               tolv_util tolv_file_names, wxWidgets, GTK
#   tolv_platform        the other folders of platform/ tolv_util FFmpeg tolvcodec (its thread count)
#   tolv_resources       the button pictures of res/
#   tolv_file_names      util/FileSystemPath.cpp        wxWidgets' base
#   tolv_util            util/ but FileSystemPath.cpp
#   tolvcodec            Codec/                         libvpx
#
# wxWidgets' base library holds strings, files, threads, events and their
# handlers, and no windows: nothing below tolv_app brings GTK into a program,
# so the benchmark and the fuzz targets run without it.
#
# The build enforces it: the source tree's top is on no include path. Each
# library exposes its headers through an include root of its own in the build
# folder, which links to its folder (or files) and holds nothing else, so an
# include of a layer that a library does not link fails to compile.
#
# Three headers lead upwards, because the session's worker and the importers
# report to the window program while it drives them, and the probe fills the
# engine's records:
#   - the importers and the engine post the session's events through the
#     window program's event handler (app/EventHandler.h);
#   - the engine reads the window's preview switches and hands the pictures
#     to its preview panes (app/SessionWindow.h), which the controller and
#     the preview views are;
#   - the probe fills the job records (engine/JobRecords.h).
# The first two belong to the window program but are built as a library of
# their own, tolv_session_events, whose handler does nothing with an event:
# the window program's handler (app/WindowEventHandler.h) and its controller
# derive from them, and the engine and the importers link that library, never
# tolv_app.

# Makes the folders or files given as paths relative to `base` includable by
# `target` (with `scope` PUBLIC or INTERFACE, also by its users) under the
# same relative paths, through an include root named `name` that holds nothing
# else.
function(tolv_include_root target scope name base)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${name})
  # Made afresh at each configure run, so that a path dropped from the list
  # stops being includable.
  file(REMOVE_RECURSE ${root})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${base}/${path})
      message(FATAL_ERROR "include root ${name}: ${base}/${path} does not exist")
    endif()
    get_filename_component(folder ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${base}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Every .cpp directly inside the calling folder's sub-folders given as
# arguments ("." for the folder itself), main.cpp left out.
function(tolv_glob_sources variable)
  set(patterns "")
  foreach(sub IN LISTS ARGN)
    if(sub STREQUAL ".")
      list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    else()
      list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# A test that `target`, a program without a window, loads none of GTK and
# none of wxWidgets' GUI libraries: what it links from below tolv_app stays
# below it. (FFmpeg's own libraries bring cairo, X11 and gdk-pixbuf, which
# are not GTK.)
function(tolv_test_links_no_gui target)
  add_test(NAME ${target}.LinksNoGui COMMAND ldd $<TARGET_FILE:${target}>)
  set_tests_properties(${target}.LinksNoGui PROPERTIES
    PASS_REGULAR_EXPRESSION "libwx_baseu"
    FAIL_REGULAR_EXPRESSION "libgtk|libgdk-|libwx_gtk"
    LABELS layers TIMEOUT 60)
endfunction()
