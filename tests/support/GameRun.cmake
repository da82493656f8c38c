# For the scripts that drive the game program: VUVAD is the program.

# game_run(FOLDER ARGS...): runs the game headless on the fresh data folder FOLDER with ARGS, and
# fails the test when it exits non-zero. Sets `summary` (the run's summary), `prefs` (the saved
# progress, when there is any) and `log` (what it wrote to stderr).
function(game_run folder)
  file(REMOVE_RECURSE ${folder})
  execute_process(COMMAND ${VUVAD} --headless --data-dir ${folder} --summary-json ${folder}/summary.json ${ARGN}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vuvad exited with ${rc}: ${err}")
  endif()
  file(READ ${folder}/summary.json text)
  set(summary "${text}" PARENT_SCOPE)
  set(log "${err}" PARENT_SCOPE)
  if(EXISTS ${folder}/prefs.json)
    file(READ ${folder}/prefs.json text)
    set(prefs "${text}" PARENT_SCOPE)
  endif()
endfunction()

# expect_levels_complete(COUNT WRAP): the summary in `summary` holds COUNT levels played in order,
# level i at number i % WRAP, every one complete, and no error was logged.
function(expect_levels_complete count wrap)
  string(JSON played LENGTH "${summary}" levels)
  string(JSON errors GET "${summary}" log error)
  if(NOT played EQUAL count OR NOT errors EQUAL 0)
    message(FATAL_ERROR "unexpected summary: ${summary}")
  endif()
  math(EXPR last "${played} - 1")
  foreach(i RANGE ${last})
    string(JSON outcome GET "${summary}" levels ${i} outcome)
    string(JSON number GET "${summary}" levels ${i} level)
    math(EXPR expected "${i} % ${wrap}")
    if(NOT outcome STREQUAL "complete" OR NOT number EQUAL expected)
      message(FATAL_ERROR "level ${i} ended '${outcome}' (number ${number}, expected ${expected}): ${summary}")
    endif()
  endforeach()
endfunction()
