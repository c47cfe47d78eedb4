# A small compiled-in resource list for the stream tests.
vorlume_embed_resources(TARGET ${test_target} ENTRIES
  HELLO TXT ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/hello.txt)
