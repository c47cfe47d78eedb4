# The placeholder programs that the shipped packages carry: one source, built
# once per program name, into ${VORLUME_PLACEHOLDER_DIR}.
set(VORLUME_PLACEHOLDER_DIR ${CMAKE_BINARY_DIR}/deploy/placeholders)
set(VORLUME_PLACEHOLDER_TARGETS)
foreach(program vorlume)
  set(target placeholder_${program})
  add_executable(${target} WIN32 ${CMAKE_CURRENT_LIST_DIR}/Placeholder.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${program}
                        RUNTIME_OUTPUT_DIRECTORY ${VORLUME_PLACEHOLDER_DIR})
  target_compile_definitions(${target} PRIVATE "PLACEHOLDER_NAME=L\"${program}.exe\"")
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_link_options(${target} PRIVATE -municode -s)
  target_link_libraries(${target} PRIVATE vorlume_build_options shell32)
  list(APPEND VORLUME_PLACEHOLDER_TARGETS ${target})
  # A stand-in for one of the installer's own programs is signed and carries
  # version information like them; the application itself is not ours.
  if(NOT program STREQUAL "vorlume")
    string(REPLACE "vorlume" "vorlume " description "${program}")
    vorlume_release_program(TARGET ${target} DESCRIPTION "${description}")
  endif()
endforeach()

if(TARGET vorlume-tests)
  add_dependencies(vorlume-tests ${VORLUME_PLACEHOLDER_TARGETS})
  target_compile_definitions(vorlume-tests PRIVATE
    VORLUME_PLACEHOLDER_DIR="${VORLUME_PLACEHOLDER_DIR}")
endif()
