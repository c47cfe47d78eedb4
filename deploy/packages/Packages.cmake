# The contents of the shipped packages. Each deploy/packages/<id>/manifest.txt
# (vorlume-pack's manifest: "source -> directory/filename" a line) is resolved into
# ${VORLUME_PACKAGES_BUILD_DIR}/<id>.manifest (sources made absolute, build
# folders filled in) and packed by vorlume-pack into
# ${VORLUME_PACKAGES_BUILD_DIR}/PACKAGE_<id>.dat, which VORLUME_PACKAGE_<id>_FILE
# names. The target vorlume_shipped_packages builds them all; the demonstration update
# server's data folder, ${VORLUME_UPDATE_SERVER_DATA}, comes with them.
# The packages are those of the carried list; each needs its folder here.
file(READ ${PROJECT_SOURCE_DIR}/resources/INSTALL.xml install_list)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/INSTALL.xml)
string(REGEX MATCHALL "<id>[0-9]+</id>" ids "${install_list}")
string(REGEX REPLACE "</?id>" "" VORLUME_PACKAGE_IDS "${ids}")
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
  set(manifest ${packages_source_dir}/${id}/manifest.txt)
  if(NOT EXISTS ${manifest})
    message(FATAL_ERROR "package ${id} of resources/INSTALL.xml has no ${manifest}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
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
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${packages_source_dir}/${id})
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

# The wizard carries the packages as resources: its .rc names them
# PACKAGE_<id>.dat, found through this include folder.
if(TARGET vorlume-setup)
  add_dependencies(vorlume-setup vorlume_shipped_packages)
  target_include_directories(vorlume-setup PRIVATE ${VORLUME_PACKAGES_BUILD_DIR})
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/resources/vorlume.rc TARGET_DIRECTORY vorlume-setup
               APPEND PROPERTY OBJECT_DEPENDS ${package_files})
endif()

# The Windows tests open the built packages.
if(TARGET vorlume-tests)
  add_dependencies(vorlume-tests vorlume_shipped_packages)
  target_compile_definitions(vorlume-tests PRIVATE VORLUME_PACKAGES_BUILD_DIR="${VORLUME_PACKAGES_BUILD_DIR}"
                             VORLUME_UPDATE_SERVER_DATA="${VORLUME_UPDATE_SERVER_DATA}")
  # and carry them as resources, as the wizard does; they read the wizard's own.
  target_include_directories(vorlume-tests PRIVATE ${VORLUME_PACKAGES_BUILD_DIR})
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/tests/win32/resources.rc TARGET_DIRECTORY vorlume-tests
               APPEND PROPERTY OBJECT_DEPENDS ${package_files})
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
