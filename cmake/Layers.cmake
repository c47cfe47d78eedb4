# The folders of src/ are layers, bottom to top:
#   platform -> foundation -> gui -> packages -> shell -> settings -> installer
# Each is one library, vorlume_<folder>, that links only layers below it.
#
# vorlume_layer(<folder> [DIRECTORY <dir>] [SOURCES <file>...]
#               [WIN32_SOURCES <file>...] [POSIX_SOURCES <file>...] [LINKS <target>...])
# DIRECTORY is the layer's folder when it is not the current source folder.
#
# A layer's include root (build/layers/<folder>/) holds nothing but a link to
# its own folder, so "<folder>/Unit.h" is found by the layer itself and by the
# layers above that link it, while a header of a layer above is not found: an
# upward include does not build. A layer without sources in this build (the
# widget layer in the host build) still carries its headers and links.
function(vorlume_layer folder)
  cmake_parse_arguments(ARG "" "DIRECTORY" "SOURCES;WIN32_SOURCES;POSIX_SOURCES;LINKS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(WIN32)
    list(APPEND sources ${ARG_WIN32_SOURCES})
  else()
    list(APPEND sources ${ARG_POSIX_SOURCES})
  endif()
  if(NOT ARG_DIRECTORY)
    set(ARG_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${ARG_DIRECTORY} ${root}/${folder} SYMBOLIC)

  set(target vorlume_${folder})
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${root})
  target_link_libraries(${target} ${scope} ${ARG_LINKS})
endfunction()
