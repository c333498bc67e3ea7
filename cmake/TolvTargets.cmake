# The C++ side of the program (platform stand-ins, importers, engine and the
# application minus its entry point) is one static library, tolv_core: the
# engine reads the controller's preview switches and posts through its event
# handler while the controller drives the engine, so the folders depend on each
# other in both directions. Each folder lists its sources with
# tolv_core_sources(); tolv_add_core_library() then makes the library.

# Adds every .cpp directly inside the calling folder (and inside the
# sub-folders given as arguments) to tolv_core; main.cpp stays out.
function(tolv_core_sources)
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARGN)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set_property(GLOBAL APPEND PROPERTY TOLV_CORE_SOURCES ${sources})
endfunction()

function(tolv_add_core_library)
  get_property(sources GLOBAL PROPERTY TOLV_CORE_SOURCES)
  if(NOT sources)
    return()
  endif()
  add_library(tolv_core STATIC ${sources})
  target_include_directories(tolv_core PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tolv_core PUBLIC
    tolvcodec
    PkgConfig::FFMPEG PkgConfig::VORBIS PkgConfig::JSONCPP PkgConfig::GTK3
    ${wxWidgets_LIBRARIES} Threads::Threads)
endfunction()
