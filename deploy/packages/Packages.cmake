# The contents of the shipped packages. Each deploy/packages/<id>/manifest.txt
# (vorlume-pack's manifest: TARGET<tab>SOURCE a line) is resolved into
# ${VORLUME_PACKAGES_BUILD_DIR}/<id>.manifest (sources made absolute, build
# folders filled in); VORLUME_PACKAGE_<id>_MANIFEST names it and
# VORLUME_PACKAGE_<id>_INPUTS lists the files it packs. The target
# vorlume_package_inputs builds every input.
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

set(all_inputs)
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
    if(NOT line MATCHES "^([^\t]+)\t+([^\t]+)$")
      message(FATAL_ERROR "${manifest}: not TARGET<tab>SOURCE: ${line}")
    endif()
    set(target "${CMAKE_MATCH_1}")
    string(CONFIGURE "${CMAKE_MATCH_2}" source @ONLY)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${packages_source_dir}/${id})
    string(APPEND resolved "${target}\t${source}\n")
    list(APPEND inputs ${source})
  endforeach()
  # Written at configure time, and only when it changed, so that rules that
  # read it while configuring find it and nothing rebuilds without cause.
  set(out ${VORLUME_PACKAGES_BUILD_DIR}/${id}.manifest)
  set(old "")
  if(EXISTS ${out})
    file(READ ${out} old)
  endif()
  if(NOT old STREQUAL resolved)
    file(WRITE ${out} "${resolved}")
  endif()
  set(VORLUME_PACKAGE_${id}_MANIFEST ${VORLUME_PACKAGES_BUILD_DIR}/${id}.manifest)
  set(VORLUME_PACKAGE_${id}_INPUTS ${inputs})
  list(APPEND all_inputs ${inputs})
endforeach()

add_custom_target(vorlume_package_inputs ALL DEPENDS ${all_inputs})
add_dependencies(vorlume_package_inputs ${VORLUME_PLACEHOLDER_TARGETS})
