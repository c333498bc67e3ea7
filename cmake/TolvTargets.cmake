# The program is built in layers, one static library each; a library may
# include the headers of the libraries it links and nothing else:
#
#   tolv_app        app/ minus main.cpp           tolv_engine tolv_appkit tolv_resources
#   tolv_engine     engine/                       tolv_import tolvcodec
#   tolv_import     import/                       tolv_platform tolvcodec
#   tolv_appkit     platform/appkit/              wxWidgets, GTK
#   tolv_platform   the other folders of platform/   FFmpeg tolvcodec (its thread count)
#   tolv_resources  the button pictures of res/
#   tolvcodec       Codec/                        libvpx
#
# The build enforces it: the source tree's top is on no include path. Each
# library exposes its headers through an include root of its own in the build
# folder, which links to its folder (or files) and holds nothing else, so an
# include of a layer that a library does not link fails to compile.
#
# Two paths lead upwards, because the session's worker and the importers
# report to the window program while it drives them:
#   - the importers post through the event handler (app/EventHandler.h), and
#     the probe fills the job records (engine/JobRecords.h);
#   - the engine also reads the controller's preview switches and views
#     (app/AppController.h, app/FrameView.h).
# Those headers alone are exposed to the lower layer, and the lower layer's
# users link tolv_app after it, whose objects define what those headers declare.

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
