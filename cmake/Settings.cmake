# Build settings: secrets and addresses fixed for one build of the programs,
# all from the release description (cmake/Release.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Release.cmake)

# The generated header holds the pass phrases: readable by the owner only.
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE)

# The generated build settings (BuildSettings.h) and resource scripts, for the
# layers that read them.
add_library(vorlume_build_settings INTERFACE)
target_include_directories(vorlume_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
