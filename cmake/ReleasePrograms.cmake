# Version information and Authenticode signatures of the Windows programs:
#   vorlume_release_program(TARGET t DESCRIPTION text)
# (called in the folder that makes t) gives t a VERSIONINFO resource (product name, the release's version, company,
# description, original file name) and signs it after linking with
# osslsigncode (SHA-256; a timestamp when the release names a timestamp URL).
# Without a certificate in the release, a self-signed development certificate
# is made once in the build folder's keys/ (never in the repository).
if(NOT WIN32 OR VORLUME_FUZZ)
  function(vorlume_release_program)
  endfunction()
  return()
endif()

set(VORLUME_PRODUCT_NAME "vorlume")
set(VORLUME_COMPANY_NAME "vorlume GmbH")

find_program(OSSLSIGNCODE osslsigncode)
if(NOT OSSLSIGNCODE)
  message(FATAL_ERROR "osslsigncode not found: the programs are signed with it (scripts/setup.sh installs it)")
endif()

if(VORLUME_CODESIGN_CERTIFICATE)
  set(VORLUME_CODESIGN_CERTIFICATE_FILE ${VORLUME_CODESIGN_CERTIFICATE})
  set(VORLUME_CODESIGN_KEY_FILE ${VORLUME_CODESIGN_KEY})
  add_custom_target(vorlume_codesign_certificate)
else()
  find_program(OPENSSL openssl REQUIRED)
  set(VORLUME_CODESIGN_CERTIFICATE_FILE ${CMAKE_BINARY_DIR}/keys/development-codesign-certificate.pem)
  set(VORLUME_CODESIGN_KEY_FILE ${CMAKE_BINARY_DIR}/keys/development-codesign-key.pem)
  add_custom_command(OUTPUT ${VORLUME_CODESIGN_CERTIFICATE_FILE} ${VORLUME_CODESIGN_KEY_FILE}
    COMMAND ${OPENSSL} req -x509 -newkey rsa:3072 -sha256 -days 3650 -nodes
            -subj "/CN=${VORLUME_PRODUCT_NAME} development code signing/O=${VORLUME_COMPANY_NAME}"
            -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature"
            -keyout ${VORLUME_CODESIGN_KEY_FILE} -out ${VORLUME_CODESIGN_CERTIFICATE_FILE}
    COMMAND chmod 600 ${VORLUME_CODESIGN_KEY_FILE}
    COMMENT "Making the development code-signing certificate" VERBATIM)
  add_custom_target(vorlume_codesign_certificate
    DEPENDS ${VORLUME_CODESIGN_CERTIFICATE_FILE} ${VORLUME_CODESIGN_KEY_FILE})
endif()

set(vorlume_sign_options -h sha256 -n "${VORLUME_PRODUCT_NAME}" -i "${VORLUME_PRODUCT_WEBSITE_URL}"
    -certs ${VORLUME_CODESIGN_CERTIFICATE_FILE} -key ${VORLUME_CODESIGN_KEY_FILE})
if(VORLUME_CODESIGN_KEY_PASSPHRASE_FILE)
  list(APPEND vorlume_sign_options -readpass ${VORLUME_CODESIGN_KEY_PASSPHRASE_FILE})
endif()
if(VORLUME_CODESIGN_TIMESTAMP_URL)
  list(APPEND vorlume_sign_options -ts ${VORLUME_CODESIGN_TIMESTAMP_URL})
endif()

set(VORLUME_SIGNED_PROGRAMS)
function(vorlume_release_program)
  cmake_parse_arguments(ARG "" "TARGET;DESCRIPTION" "" ${ARGN})
  get_target_property(name ${ARG_TARGET} OUTPUT_NAME)
  if(NOT name)
    set(name ${ARG_TARGET})
  endif()
  string(REPLACE "\"" "\"\"" description "${ARG_DESCRIPTION}")
  set(rc ${CMAKE_BINARY_DIR}/generated/version/${ARG_TARGET}.rc)
  file(CONFIGURE OUTPUT ${rc} @ONLY CONTENT "// Generated from the release description: version information.
#include <winver.h>
1 VERSIONINFO
FILEVERSION ${VORLUME_PRODUCT_VERSION_COMMAS}
PRODUCTVERSION ${VORLUME_PRODUCT_VERSION_COMMAS}
FILEFLAGSMASK VS_FFI_FILEFLAGSMASK
FILEFLAGS 0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
FILESUBTYPE VFT2_UNKNOWN
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904B0\"
    BEGIN
      VALUE \"CompanyName\", \"${VORLUME_COMPANY_NAME}\"
      VALUE \"FileDescription\", \"${description}\"
      VALUE \"FileVersion\", \"${VORLUME_PRODUCT_VERSION}\"
      VALUE \"InternalName\", \"${name}\"
      VALUE \"OriginalFilename\", \"${name}.exe\"
      VALUE \"ProductName\", \"${VORLUME_PRODUCT_NAME}\"
      VALUE \"ProductVersion\", \"${VORLUME_PRODUCT_VERSION}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
  target_sources(${ARG_TARGET} PRIVATE ${rc})
  add_dependencies(${ARG_TARGET} vorlume_codesign_certificate)
  # Signed in place after every link: through a second file, renamed over it.
  add_custom_command(TARGET ${ARG_TARGET} POST_BUILD
    COMMAND ${OSSLSIGNCODE} sign ${vorlume_sign_options} -in $<TARGET_FILE:${ARG_TARGET}>
            -out $<TARGET_FILE:${ARG_TARGET}>.signed
    COMMAND ${CMAKE_COMMAND} -E rename $<TARGET_FILE:${ARG_TARGET}>.signed $<TARGET_FILE:${ARG_TARGET}>
    COMMENT "Signing ${name}.exe" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY VORLUME_SIGNED_PROGRAMS $<TARGET_FILE:${ARG_TARGET}>)
  set_property(GLOBAL APPEND PROPERTY VORLUME_SIGNED_PROGRAM_DESCRIPTIONS
               "$<TARGET_FILE:${ARG_TARGET}>|${ARG_DESCRIPTION}")
endfunction()

