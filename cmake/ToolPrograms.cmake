# The programs the packages install beside the application: the uninstaller
# (src/uninstaller) and the updater (src/updater). Each is a library of its
# units, which the Windows tests link as well, and a GUI program built into
# ${VORLUME_PROGRAMS_DIR}, from where packages 5102 and 5103 take it.
if(NOT WIN32 OR VORLUME_FUZZ)
  return()
endif()

set(VORLUME_PROGRAMS_DIR ${CMAKE_BINARY_DIR}/deploy/programs)
set(VORLUME_PROGRAM_TARGETS)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/ToolResources.rc CONTENT
  "// Generated: the header image.\nINSTALLER PNG \"${VORLUME_HEADER_IMAGE}\"\n")

# The program icon, drawn as the wizard's.
set(VORLUME_TOOL_ICON ${CMAKE_BINARY_DIR}/generated/tools/vorlume.ico)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${VORLUME_TOOL_ICON}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/MakeIcon.py ${VORLUME_TOOL_ICON}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/MakeIcon.py VERBATIM)
add_custom_target(vorlume_tool_icon DEPENDS ${VORLUME_TOOL_ICON})

# vorlume_tool_program(<program> <folder> <layout> SOURCES <unit>...): the
# folder's units (all but main.cpp) as the layer vorlume_<folder>, beside the
# wizard's on the settings layer, and the program.
function(vorlume_tool_program name folder layout)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  list(TRANSFORM ARG_SOURCES PREPEND ${dir}/)
  vorlume_layer(${folder} DIRECTORY ${dir} SOURCES ${ARG_SOURCES} LINKS vorlume_settings)

  set(rc ${PROJECT_SOURCE_DIR}/resources/${name}.rc)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${VORLUME_TOOL_ICON};${PROJECT_SOURCE_DIR}/resources/${layout};${PROJECT_SOURCE_DIR}/resources/${name}.manifest;${PROJECT_SOURCE_DIR}/resources/INSTALLER_ENGLISH.txt;${VORLUME_HEADER_IMAGE};${VORLUME_LANGUAGES_BUILD_DIR}/LANGUAGE_ENGLISH.png")
  add_executable(${name} WIN32 ${PROJECT_SOURCE_DIR}/src/${folder}/main.cpp ${rc})
  # Signed, with the release's version information ("vorlume Uninstaller").
  string(REPLACE "vorlume" "vorlume " description "${name}")
  vorlume_release_program(TARGET ${name} DESCRIPTION "${description}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORLUME_PROGRAMS_DIR})
  target_link_libraries(${name} PRIVATE vorlume_${folder} vorlume_keys)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  # Shipped in the packages: without symbols, a fraction of the size.
  target_link_options(${name} PRIVATE -s)
  add_dependencies(${name} vorlume_installer_resources vorlume_tool_icon)
  set(VORLUME_PROGRAM_TARGETS ${VORLUME_PROGRAM_TARGETS} ${name} PARENT_SCOPE)
endfunction()

vorlume_tool_program(vorlumeUninstaller uninstaller Uninstaller_Main.xml
  SOURCES Uninstaller_Main.cpp Uninstaller_Removal_win.cpp)
vorlume_tool_program(vorlumeUpdater updater Updater_Main.xml
  SOURCES Updater_Main.cpp Updater_Replacement_win.cpp Updater_Run_win.cpp)
