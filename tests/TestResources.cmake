# A small compiled-in resource list for the stream tests.
# A container made at build time with the build's keys.
vorlume_pack_resource(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/built-in-keys.dat
  ENTRIES TXT HELLO ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/hello.txt)
vorlume_embed_resources(TARGET ${test_target} ENTRIES
  HELLO TXT ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/hello.txt
  BUILTINKEYS DAT ${CMAKE_CURRENT_BINARY_DIR}/built-in-keys.dat)
