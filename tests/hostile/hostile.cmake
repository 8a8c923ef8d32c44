# Included by tests/CMakeLists.txt: the hostile-input suite (run.sh) against the built
# programs, with its input generator. The sanitizer build runs it with smaller single tokens
# (see run.sh).
add_executable(hostile_gen ${CMAKE_CURRENT_LIST_DIR}/hostile_gen.cxx)
# Beside the programs, where run.sh looks for it.
set_target_properties(hostile_gen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KRO_RUNTIME_DIR})
if(TARGET kroscribe)
  if(KRO_SANITIZE)
    set(hostile_mode sanitizer)
  else()
    set(hostile_mode release)
  endif()
  # One test per program, labelled "hostile" (minutes each; ctest -LE hostile leaves them
  # out). They run alone: each case has a time limit, and the largest inputs take gigabytes
  # and a full core, so a neighbour would decide the outcome.
  foreach(program kroscribe vqdebug)
    if(TARGET ${program})
      add_test(NAME hostile.${program}
               COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE_DIR:kroscribe>
                       ${CMAKE_SOURCE_DIR}/templates ${hostile_mode} ${program})
      set_tests_properties(hostile.${program} PROPERTIES TIMEOUT 1800 RUN_SERIAL TRUE
                                                  LABELS hostile)
    endif()
  endforeach()
endif()
