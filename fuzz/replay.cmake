# Included by tests/CMakeLists.txt: builds every fuzz target of this folder with the ordinary
# compiler and flags, linked to replay_main.cxx instead of libFuzzer, as <name>_replay, and
# registers a test that replays the target's seed corpus (corpus/<name without _fuzz>/) and
# the saved inputs of past findings (tests/regressions/<name>/). Under the sanitizer build
# that is the same check as a fuzzer run over exactly these inputs.

file(GLOB KRO_FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cxx)
foreach(source ${KRO_FUZZ_TARGET_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" corpus ${name})
  add_executable(${name}_replay ${source} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cxx)
  target_include_directories(${name}_replay PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_libraries(${name}_replay PRIVATE kro)
  if(TARGET vq)
    target_link_libraries(${name}_replay PRIVATE vq)
  endif()
  set(inputs ${CMAKE_SOURCE_DIR}/fuzz/corpus/${corpus})
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/regressions/${name})
    list(APPEND inputs ${CMAKE_SOURCE_DIR}/tests/regressions/${name})
  endif()
  add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${inputs})
  set_tests_properties(fuzz_replay.${name} PROPERTIES TIMEOUT 300)
endforeach()
