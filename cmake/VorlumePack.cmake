# The build's container keys and containers made at build time with the native
# vorlume-pack:
#   vorlume_pack_resource(OUTPUT <file> ENTRIES <type> <name> <file> ...)
#   vorlume_pack_package(OUTPUT <file> DIRECTORY <dir> | MANIFEST <file>
#                        [AUTORUN <command>] [DEPENDS <file> ...])
# Both sign with VORLUME_SIGNING_KEY (or the development key pair made in the
# build folder) and encipher with VORLUME_CONTAINER_PASSPHRASE.
if(VORLUME_FUZZ)
  return()
endif()

if(WIN32)
  set(VORLUME_PACK_EXECUTABLE "" CACHE FILEPATH "The native vorlume-pack that makes the containers")
  if(NOT EXISTS "${VORLUME_PACK_EXECUTABLE}")
    message(FATAL_ERROR "vorlume-pack not found at '${VORLUME_PACK_EXECUTABLE}': "
                        "build the native preset first or set VORLUME_PACK_EXECUTABLE")
  endif()
  set(VORLUME_PACK_COMMAND ${VORLUME_PACK_EXECUTABLE})
  set(VORLUME_PACK_DEPENDS ${VORLUME_PACK_EXECUTABLE})
else()
  set(VORLUME_PACK_COMMAND vorlume-pack)
  set(VORLUME_PACK_DEPENDS vorlume-pack)
endif()

# Writes content to path at configure time, only when it differs, so that
# nothing built from the file rebuilds without cause.
function(vorlume_write_if_changed path content)
  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${path} "${content}")
  endif()
endfunction()

# The pass phrase reaches the tool through a file readable by the owner only.
set(vorlume_keys_dir ${CMAKE_BINARY_DIR}/keys)
file(MAKE_DIRECTORY ${vorlume_keys_dir})
set(VORLUME_PASSPHRASE_FILE ${vorlume_keys_dir}/container-passphrase)
vorlume_write_if_changed(${VORLUME_PASSPHRASE_FILE} "${VORLUME_CONTAINER_PASSPHRASE}")
file(CHMOD ${VORLUME_PASSPHRASE_FILE} PERMISSIONS OWNER_READ OWNER_WRITE)

if(VORLUME_SIGNING_KEY)
  set(VORLUME_SIGNING_KEY_FILE ${VORLUME_SIGNING_KEY})
else()
  # Made once, when missing; never in the source tree.
  set(VORLUME_SIGNING_KEY_FILE ${vorlume_keys_dir}/development-signing-key.pem)
  add_custom_command(OUTPUT ${VORLUME_SIGNING_KEY_FILE}
    COMMAND ${VORLUME_PACK_COMMAND} keygen --out ${VORLUME_SIGNING_KEY_FILE}
            --public ${vorlume_keys_dir}/development-public-key.pem
    COMMENT "Making the development signing key"
    VERBATIM)
endif()

# The build's container keys (src/keys/), which each program registers at
# start-up: the pass phrase from the build settings and the public half of the
# signing key, written as a header that only this library sees.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/keys)
set(vorlume_public_key_header ${CMAKE_BINARY_DIR}/generated/keys/ContainerPublicKey.h)
add_custom_command(OUTPUT ${vorlume_public_key_header}
  COMMAND ${VORLUME_PACK_COMMAND} pubkey --key ${VORLUME_SIGNING_KEY_FILE}
          --header ${vorlume_public_key_header}
  DEPENDS ${VORLUME_SIGNING_KEY_FILE} ${VORLUME_PACK_DEPENDS}
  VERBATIM)
vorlume_layer(keys DIRECTORY ${PROJECT_SOURCE_DIR}/src/keys
  SOURCES ${PROJECT_SOURCE_DIR}/src/keys/BuildContainerKeys.cpp ${vorlume_public_key_header}
  LINKS vorlume_packages)
target_include_directories(vorlume_keys PRIVATE ${CMAKE_BINARY_DIR}/generated/keys)

function(vorlume_pack_resource)
  cmake_parse_arguments(ARG "" "OUTPUT" "ENTRIES" ${ARGN})
  list(LENGTH ARG_ENTRIES n)
  math(EXPR rest "${n} % 3")
  if(n EQUAL 0 OR NOT rest EQUAL 0)
    message(FATAL_ERROR "vorlume_pack_resource: ENTRIES takes type, name, file triples")
  endif()
  set(files)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 2 ${last} 3)
    list(GET ARG_ENTRIES ${i} f)
    list(APPEND files ${f})
  endforeach()
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${VORLUME_PACK_COMMAND} resource --out ${ARG_OUTPUT} --key ${VORLUME_SIGNING_KEY_FILE}
            --passphrase-file ${VORLUME_PASSPHRASE_FILE} ${ARG_ENTRIES}
    DEPENDS ${files} ${VORLUME_SIGNING_KEY_FILE} ${VORLUME_PASSPHRASE_FILE} ${VORLUME_PACK_DEPENDS}
    VERBATIM)
endfunction()

function(vorlume_pack_package)
  cmake_parse_arguments(ARG "" "OUTPUT;DIRECTORY;MANIFEST;AUTORUN" "DEPENDS" ${ARGN})
  set(source_args)
  set(files ${ARG_DEPENDS})
  if(ARG_DIRECTORY)
    set(source_args --dir ${ARG_DIRECTORY})
    file(GLOB_RECURSE tree CONFIGURE_DEPENDS ${ARG_DIRECTORY}/*)
    list(APPEND files ${tree})
  elseif(ARG_MANIFEST)
    set(source_args --manifest ${ARG_MANIFEST})
    # The sources the manifest names, relative to it.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_MANIFEST})
    get_filename_component(base ${ARG_MANIFEST} DIRECTORY)
    file(STRINGS ${ARG_MANIFEST} lines ENCODING UTF-8)
    foreach(line ${lines})
      if(line MATCHES "^[ \t]*([^# \t].*[^ ]) +-> ")
        cmake_path(ABSOLUTE_PATH CMAKE_MATCH_1 BASE_DIRECTORY ${base} OUTPUT_VARIABLE source)
        list(APPEND files ${source})
      endif()
    endforeach()
    list(APPEND files ${ARG_MANIFEST})
  else()
    message(FATAL_ERROR "vorlume_pack_package: give DIRECTORY or MANIFEST")
  endif()
  set(autorun_args)
  if(ARG_AUTORUN)
    set(autorun_args --autorun ${ARG_AUTORUN})
  endif()
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${VORLUME_PACK_COMMAND} package --out ${ARG_OUTPUT} --key ${VORLUME_SIGNING_KEY_FILE}
            --passphrase-file ${VORLUME_PASSPHRASE_FILE} ${source_args} ${autorun_args}
    DEPENDS ${files} ${VORLUME_SIGNING_KEY_FILE} ${VORLUME_PASSPHRASE_FILE} ${VORLUME_PACK_DEPENDS}
    VERBATIM)
endfunction()
