# A small compiled-in resource list for the stream tests.
# A container made at build time with the build's keys.
vorlume_pack_resource(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/built-in-keys.dat
  ENTRIES TXT HELLO ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/hello.txt)
set(embedded_resources
  HELLO TXT ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/hello.txt
  BUILTINKEYS DAT ${CMAKE_CURRENT_BINARY_DIR}/built-in-keys.dat)
if(WIN32)
  # The sample customisation container (customer 7) and the program's language
  # container, both with the build's keys, carried under names of their own:
  # a test hands one out as "CUSTOM" or "LANGUAGES" while it runs.
  set(custom_fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/custom)
  vorlume_pack_resource(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/sample-custom.dat ENTRIES
    XML CUSTOM ${custom_fixtures}/CUSTOM.xml
    PNG CUSTOM_INSTALLER ${VORLUME_HEADER_IMAGE}
    RTF RTF_3_1 ${custom_fixtures}/RTF_3_1.rtf
    TXT CUSTOM_ENGLISH ${custom_fixtures}/CUSTOM_ENGLISH.txt)
  list(APPEND embedded_resources
    SAMPLE_CUSTOM DAT ${CMAKE_CURRENT_BINARY_DIR}/sample-custom.dat
    SHIPPED_LANGUAGES DAT ${VORLUME_LANGUAGE_CONTAINER})
  # The shipped pictures, each as SHIPPED_<file name>, for the PNG decoder's test.
  set(shipped_pngs)
  foreach(picture ${VORLUME_LANGUAGE_FLAGS} ${VORLUME_HEADER_IMAGE})
    get_filename_component(stem ${picture} NAME_WE)
    list(APPEND embedded_resources SHIPPED_${stem} PNG ${picture})
    list(APPEND shipped_pngs SHIPPED_${stem})
  endforeach()
  string(REPLACE ";" "," shipped_pngs "${shipped_pngs}")
  target_compile_definitions(${test_target} PRIVATE VORLUME_SHIPPED_PNGS="${shipped_pngs}")
  add_dependencies(${test_target} vorlume_installer_resources vorlume-setup)
  target_compile_definitions(${test_target} PRIVATE VORLUME_SETUP_PROGRAM="$<TARGET_FILE:vorlume-setup>")
  # The user's language as Wine takes it from the locale: German selects
  # language 1, Spanish (no shipped language) falls back to 0.
  foreach(locale "de_DE.UTF-8;DEU;1" "es_ES.UTF-8;ESN;0")
    list(GET locale 0 name)
    list(GET locale 1 abbreviation)
    list(GET locale 2 id)
    add_test(NAME ${test_target}-locale-${name}
             COMMAND ${test_target} --gtest_color=no --gtest_filter=SystemLanguage.*)
    set_tests_properties(${test_target}-locale-${name} PROPERTIES ENVIRONMENT
      "LC_ALL=${name};VORLUME_EXPECTED_ABBREVIATION=${abbreviation};VORLUME_EXPECTED_LANGUAGE_ID=${id}")
  endforeach()
  # A package, signed with the build's keys, whose autorun command names a
  # program that does not exist: carried as PACKAGE_5990.
  set(autorun_package ${CMAKE_CURRENT_BINARY_DIR}/PACKAGE_5990.dat)
  vorlume_pack_package(OUTPUT ${autorun_package} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/autorun
                       AUTORUN "missing-setup.exe /quiet")
  target_include_directories(${test_target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  set_property(SOURCE win32/resources.rc APPEND PROPERTY OBJECT_DEPENDS ${autorun_package})
  # The module resources include the built-in English flag drawn at build time.
  set_property(SOURCE win32/resources.rc APPEND PROPERTY
    OBJECT_DEPENDS ${VORLUME_LANGUAGES_BUILD_DIR}/LANGUAGE_ENGLISH.png)
endif()
vorlume_embed_resources(TARGET ${test_target} ENTRIES ${embedded_resources})
