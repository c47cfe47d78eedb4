# The contents of the carried packages. Each manifest of the release
# (vorlume-pack's manifest: "source -> directory/filename" a line) is resolved into
# ${VORLUME_PACKAGES_BUILD_DIR}/<id>.manifest (sources made absolute, build
# folders filled in) and packed by vorlume-pack into
# ${VORLUME_PACKAGES_BUILD_DIR}/PACKAGE_<id>.dat, which VORLUME_PACKAGE_<id>_FILE
# names. The target vorlume_shipped_packages builds them all; the demonstration update
# server's data folder, ${VORLUME_UPDATE_SERVER_DATA}, comes with them.
# The packages are those the release names (cmake/Release.cmake): each with
# its manifest, all of them in the release's carried list.
set(VORLUME_PACKAGES_BUILD_DIR ${CMAKE_BINARY_DIR}/deploy/packages)
set(packages_source_dir ${CMAKE_CURRENT_LIST_DIR})

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tables ${VORLUME_PACKAGES_BUILD_DIR}/5101/lib/slicing-tables.bin)
add_custom_command(OUTPUT ${tables}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLUME_PACKAGES_BUILD_DIR}/5101/lib
  COMMAND Python3::Interpreter ${packages_source_dir}/5101/make_tables.py ${tables}
  DEPENDS ${packages_source_dir}/5101/make_tables.py VERBATIM)

set(package_files)
foreach(id ${VORLUME_PACKAGE_IDS})
  set(manifest ${VORLUME_PACKAGE_${id}_MANIFEST})
  get_filename_component(manifest_dir ${manifest} DIRECTORY)
  file(STRINGS ${manifest} lines ENCODING UTF-8)
  set(resolved "")
  set(inputs)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^[ \t]*(.*[^ ]) -> +([^ ].*)$")
      message(FATAL_ERROR "${manifest}: not \"source -> directory/filename\": ${line}")
    endif()
    string(CONFIGURE "${CMAKE_MATCH_1}" source @ONLY)
    set(target "${CMAKE_MATCH_2}")
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${manifest_dir})
    string(APPEND resolved "${source} -> ${target}\n")
    list(APPEND inputs ${source})
  endforeach()
  # Written at configure time, so that rules that read it while configuring find it.
  set(out ${VORLUME_PACKAGES_BUILD_DIR}/${id}.manifest)
  vorlume_write_if_changed(${out} "${resolved}")
  set(VORLUME_PACKAGE_${id}_FILE ${VORLUME_PACKAGES_BUILD_DIR}/PACKAGE_${id}.dat)
  vorlume_pack_package(OUTPUT ${VORLUME_PACKAGE_${id}_FILE} MANIFEST ${out} DEPENDS ${inputs})
  list(APPEND package_files ${VORLUME_PACKAGE_${id}_FILE})
endforeach()

# The demonstration server's data: lists and texts, and the packages as
# packages/<id>.dat.
set(VORLUME_UPDATE_SERVER_DATA ${CMAKE_BINARY_DIR}/update-server)
set(demo_source ${PROJECT_SOURCE_DIR}/deploy/update-server)
file(GLOB_RECURSE demo_files CONFIGURE_DEPENDS ${demo_source}/lists/* ${demo_source}/rtf/*)
set(copy_packages)
foreach(id ${VORLUME_PACKAGE_IDS})
  list(APPEND copy_packages COMMAND ${CMAKE_COMMAND} -E copy ${VORLUME_PACKAGE_${id}_FILE}
                                    ${VORLUME_UPDATE_SERVER_DATA}/packages/${id}.dat)
endforeach()
add_custom_command(OUTPUT ${VORLUME_UPDATE_SERVER_DATA}/stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VORLUME_UPDATE_SERVER_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLUME_UPDATE_SERVER_DATA}/packages
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${demo_source}/lists ${VORLUME_UPDATE_SERVER_DATA}/lists
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${demo_source}/rtf ${VORLUME_UPDATE_SERVER_DATA}/rtf
  ${copy_packages}
  COMMAND ${CMAKE_COMMAND} -E touch ${VORLUME_UPDATE_SERVER_DATA}/stamp
  DEPENDS ${package_files} ${demo_files} VERBATIM)

add_custom_target(vorlume_shipped_packages ALL DEPENDS ${package_files} ${VORLUME_UPDATE_SERVER_DATA}/stamp)
add_dependencies(vorlume_shipped_packages ${VORLUME_PLACEHOLDER_TARGETS} ${VORLUME_PROGRAM_TARGETS})

# The release's resources, generated: ReleasePackages.rc (the carried list and
# its packages) and ReleaseResources.rc (those, the constants with the
# release's category, and the customisation when the release has one). The
# wizard's and the Windows tests' .rc files include them from the generated
# folder.
set(release_rc "// Generated from the release description: the carried list and its packages.\n")
string(APPEND release_rc "INSTALL XML \"${VORLUME_PACKAGE_LIST}\"\n")
foreach(id ${VORLUME_PACKAGE_IDS})
  string(APPEND release_rc "PACKAGE_${id} DAT \"${VORLUME_PACKAGE_${id}_FILE}\"\n")
endforeach()
vorlume_write_if_changed(${CMAKE_BINARY_DIR}/generated/ReleasePackages.rc "${release_rc}")

file(READ ${PROJECT_SOURCE_DIR}/resources/CONSTANTS.xml constants)
string(REGEX REPLACE "<category>[^<]*</category>" "<category>${VORLUME_CATEGORY}</category>" constants "${constants}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/CONSTANTS.xml)
vorlume_write_if_changed(${CMAKE_BINARY_DIR}/generated/CONSTANTS.xml "${constants}")
set(release_rc "// Generated from the release description.\n#include \"ReleasePackages.rc\"\n")
string(APPEND release_rc "CONSTANTS XML \"${CMAKE_BINARY_DIR}/generated/CONSTANTS.xml\"\n")
set(release_files ${package_files} ${VORLUME_PACKAGE_LIST} ${CMAKE_BINARY_DIR}/generated/CONSTANTS.xml)
if(VORLUME_CUSTOMIZATION_ENTRIES)
  set(custom_container ${CMAKE_BINARY_DIR}/resources/CUSTOM.dat)
  vorlume_pack_resource(OUTPUT ${custom_container} ENTRIES ${VORLUME_CUSTOMIZATION_ENTRIES})
  string(APPEND release_rc "CUSTOM DAT \"${custom_container}\"\n")
  list(APPEND release_files ${custom_container})
  add_custom_target(vorlume_customization DEPENDS ${custom_container})
  add_dependencies(vorlume_shipped_packages vorlume_customization)
endif()
vorlume_write_if_changed(${CMAKE_BINARY_DIR}/generated/ReleaseResources.rc "${release_rc}")

if(TARGET vorlume-setup)
  add_dependencies(vorlume-setup vorlume_shipped_packages)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/resources/vorlume.rc TARGET_DIRECTORY vorlume-setup
               APPEND PROPERTY OBJECT_DEPENDS ${release_files})
endif()

# The Windows tests open the built packages.
if(TARGET vorlume-tests)
  add_dependencies(vorlume-tests vorlume_shipped_packages)
  target_compile_definitions(vorlume-tests PRIVATE VORLUME_PACKAGES_BUILD_DIR="${VORLUME_PACKAGES_BUILD_DIR}"
                             VORLUME_UPDATE_SERVER_DATA="${VORLUME_UPDATE_SERVER_DATA}")
  # and carry them as resources, as the wizard does; they read the wizard's own.
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/tests/win32/resources.rc TARGET_DIRECTORY vorlume-tests
               APPEND PROPERTY OBJECT_DEPENDS ${package_files} ${VORLUME_PACKAGE_LIST})
  if(TARGET vorlume-setup)
    add_dependencies(vorlume-tests vorlume-setup)
    target_compile_definitions(vorlume-tests PRIVATE VORLUME_SETUP_EXE="$<TARGET_FILE:vorlume-setup>")
  endif()
endif()

# vorlume-pack check-release against the built program and this data folder.
if(TARGET vorlume-setup)
  add_test(NAME check-release
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/release/check_release.py ${VORLUME_PACK_EXECUTABLE}
            $<TARGET_FILE:vorlume-setup> ${VORLUME_UPDATE_SERVER_DATA} ${VORLUME_SIGNING_KEY_FILE}
            ${VORLUME_PASSPHRASE_FILE})
endif()

# The signed programs: osslsigncode verifies them, and they still run under
# Wine; the Windows tests read their version information through the system.
if(TARGET vorlume-tests)
  target_link_libraries(vorlume-tests PRIVATE version)
  get_property(signed GLOBAL PROPERTY VORLUME_SIGNED_PROGRAMS)
  # "path|description" for each signed program, separated by commas.
  get_property(described GLOBAL PROPERTY VORLUME_SIGNED_PROGRAM_DESCRIPTIONS)
  string(REPLACE ";" "," described "${described}")
  target_compile_definitions(vorlume-tests PRIVATE VORLUME_SIGNED_PROGRAMS="${described}")
  add_test(NAME signatures
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/release/check_signatures.py
            ${VORLUME_CODESIGN_CERTIFICATE_FILE} ${signed})
endif()
