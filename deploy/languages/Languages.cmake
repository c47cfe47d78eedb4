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
# VORLUME_LANGUAGE_SUFFIXES: the release's languages (cmake/Release.cmake).
set(VORLUME_LANGUAGES_BUILD_DIR ${CMAKE_BINARY_DIR}/deploy/languages)
set(languages_source_dir ${CMAKE_CURRENT_LIST_DIR})

# The list gives each language the product web site with its number.
string(REPLACE "&" "&amp;" website_xml "${VORLUME_PRODUCT_WEBSITE_URL}")
string(REPLACE "<" "&lt;" website_xml "${website_xml}")
set(VORLUME_LANGUAGE_LIST ${VORLUME_LANGUAGES_BUILD_DIR}/languages.xml)
# The shipped list, with the languages the release leaves out taken away.
file(READ ${languages_source_dir}/languages.xml.in list_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${languages_source_dir}/languages.xml.in)
set(kept "")
while(TRUE)
  string(FIND "${list_text}" "<language>" start)
  if(start EQUAL -1)
    break()
  endif()
  string(FIND "${list_text}" "</language>" end)
  math(EXPR end "${end} + 11")
  string(SUBSTRING "${list_text}" 0 ${start} before)
  math(EXPR length "${end} - ${start}")
  string(SUBSTRING "${list_text}" ${start} ${length} block)
  string(SUBSTRING "${list_text}" ${end} -1 list_text)
  string(APPEND kept "${before}")
  string(REGEX MATCH "<suffix>([A-Z_]+)</suffix>" ignored "${block}")
  if(CMAKE_MATCH_1 IN_LIST VORLUME_LANGUAGE_SUFFIXES)
    string(APPEND kept "${block}")
  endif()
endwhile()
string(APPEND kept "${list_text}")
file(CONFIGURE OUTPUT ${VORLUME_LANGUAGE_LIST} CONTENT "${kept}" @ONLY)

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
