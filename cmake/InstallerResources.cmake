# The language data the program carries, made at build time:
#   ${VORLUME_LANGUAGE_CONTAINER}  the "LANGUAGES" container (list, tables, flags)
#   generated/BuiltInLanguage.rc     the built-in English language's flag
#   generated/InstallerResources.rc  the container and the header image
# resources/vorlume.rc includes both (the build's generated folder is on the
# resource compiler's include path); the target vorlume_installer_resources
# makes their inputs.
if(NOT WIN32 OR VORLUME_FUZZ)
  return()
endif()

set(VORLUME_LANGUAGE_CONTAINER ${CMAKE_BINARY_DIR}/resources/LANGUAGES.dat)
vorlume_pack_resource(OUTPUT ${VORLUME_LANGUAGE_CONTAINER}
  ENTRIES ${VORLUME_LANGUAGE_CONTAINER_ENTRIES})

set(english_flag ${VORLUME_LANGUAGES_BUILD_DIR}/LANGUAGE_ENGLISH.png)
set(VORLUME_BUILT_IN_LANGUAGE_RC ${CMAKE_BINARY_DIR}/generated/BuiltInLanguage.rc)
file(CONFIGURE OUTPUT ${VORLUME_BUILT_IN_LANGUAGE_RC} CONTENT
  "// Generated: the built-in English language's flag.\nLANGUAGE_ENGLISH PNG \"${english_flag}\"\n")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/InstallerResources.rc CONTENT
  "// Generated: the language container and the header image.\nLANGUAGES DAT \"${VORLUME_LANGUAGE_CONTAINER}\"\nINSTALLER PNG \"${VORLUME_HEADER_IMAGE}\"\n")

set(VORLUME_INSTALLER_RESOURCE_FILES ${VORLUME_LANGUAGE_CONTAINER} ${english_flag} ${VORLUME_HEADER_IMAGE})
# The page texts and the English table are read by the resource compiler too.
file(GLOB page_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/RTF_*.rtf)
add_custom_target(vorlume_installer_resources DEPENDS ${VORLUME_INSTALLER_RESOURCE_FILES})
if(TARGET vorlume-setup)
  add_dependencies(vorlume-setup vorlume_installer_resources)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/resources/vorlume.rc DIRECTORY ${PROJECT_SOURCE_DIR}/src
    APPEND PROPERTY OBJECT_DEPENDS ${VORLUME_INSTALLER_RESOURCE_FILES} ${page_texts}
                                   ${PROJECT_SOURCE_DIR}/resources/INSTALLER_ENGLISH.txt)
endif()
