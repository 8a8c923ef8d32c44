# Included by tests/CMakeLists.txt: builds every fuzz target of this folder with the ordinary
# compiler and flags, linked to replay_main.cxx instead of libFuzzer, as
# fuzz-replay/<name>_replay, and registers a test that replays the target's seed corpus
# (corpus/<name without _fuzz>/). Under the sanitizer build that is the same check as a fuzzer
# run over exactly these inputs. The inputs of past findings are replayed by
# tests/fuzz_regressions_test.cxx.

file(GLOB KRO_FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cxx)
foreach(source ${KRO_FUZZ_TARGET_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" corpus ${name})
  add_executable(${name}_replay ${source} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cxx)
  target_include_directories(${name}_replay PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  set_target_properties(${name}_replay PROPERTIES
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-replay)
  target_link_libraries(${name}_replay PRIVATE kro)
  if(TARGET vq)
    target_link_libraries(${name}_replay PRIVATE vq)
  endif()
  add_test(NAME fuzz_replay.${name}
           COMMAND ${name}_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus/${corpus})
  set_tests_properties(fuzz_replay.${name} PROPERTIES TIMEOUT 300)
endforeach()
