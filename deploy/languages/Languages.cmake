# The language data the installer carries. Sets, for the resource file and
# the "LANGUAGES" container:
#   VORLUME_LANGUAGE_SUFFIXES  the languages, in the order of the list
#   VORLUME_LANGUAGE_LIST      the language list document (XML)
#   VORLUME_LANGUAGE_TABLES    the string table of each language (TXT)
#   VORLUME_LANGUAGE_FLAGS     the flag of each language (PNG, 24 x 24)
#   VORLUME_HEADER_IMAGE       the wizard's header image (PNG, 190 x 65)
#   VORLUME_LANGUAGE_CONTAINER_ENTRIES  the "LANGUAGES" container's entries as
#                              type, name, file triples (vorlume_pack_resource)
# The pictures are drawn by make_images.py; the target vorlume_language_data
# builds them.
set(VORLUME_LANGUAGE_SUFFIXES ENGLISH GERMAN RUSSIAN FRENCH CZECH CHINESE_S)
set(VORLUME_LANGUAGES_BUILD_DIR ${CMAKE_BINARY_DIR}/deploy/languages)
set(languages_source_dir ${CMAKE_CURRENT_LIST_DIR})

# The list gives each language the product web site with its number.
string(REPLACE "&" "&amp;" website_xml "${VORLUME_PRODUCT_WEBSITE_URL}")
string(REPLACE "<" "&lt;" website_xml "${website_xml}")
set(VORLUME_LANGUAGE_LIST ${VORLUME_LANGUAGES_BUILD_DIR}/languages.xml)
configure_file(${languages_source_dir}/languages.xml.in ${VORLUME_LANGUAGE_LIST} @ONLY)

set(VORLUME_LANGUAGE_TABLES)
set(VORLUME_LANGUAGE_FLAGS)
set(VORLUME_LANGUAGE_CONTAINER_ENTRIES XML LANGUAGES ${VORLUME_LANGUAGE_LIST})
foreach(suffix ${VORLUME_LANGUAGE_SUFFIXES})
  if(suffix STREQUAL "ENGLISH")
    set(table ${PROJECT_SOURCE_DIR}/resources/INSTALLER_ENGLISH.txt)
  else()
    set(table ${languages_source_dir}/INSTALLER_${suffix}.txt)
  endif()
  set(flag ${VORLUME_LANGUAGES_BUILD_DIR}/LANGUAGE_${suffix}.png)
  list(APPEND VORLUME_LANGUAGE_TABLES ${table})
  list(APPEND VORLUME_LANGUAGE_FLAGS ${flag})
  list(APPEND VORLUME_LANGUAGE_CONTAINER_ENTRIES TXT INSTALLER_${suffix} ${table}
                                                 PNG LANGUAGE_${suffix} ${flag})
endforeach()
set(VORLUME_HEADER_IMAGE ${VORLUME_LANGUAGES_BUILD_DIR}/INSTALLER.png)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${VORLUME_LANGUAGE_FLAGS} ${VORLUME_HEADER_IMAGE}
  COMMAND Python3::Interpreter ${languages_source_dir}/make_images.py ${VORLUME_LANGUAGES_BUILD_DIR}
  DEPENDS ${languages_source_dir}/make_images.py
  COMMENT "Drawing the language flags and the header image" VERBATIM)
add_custom_target(vorlume_language_data ALL
  DEPENDS ${VORLUME_LANGUAGE_FLAGS} ${VORLUME_HEADER_IMAGE})
