# `cmake --install` gives a game that runs from its prefix with the data it installed there.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${OUT}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}): ${err}")
endif()
foreach(f bin/vuvad bin/vuvad-lint share/vuvad/scenes/MySplash.json)
  if(NOT EXISTS ${OUT}/prefix/${f})
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
# Location checks off: they would depend on this machine's network.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=VUVAD_ASSETS_DIR
                        ${OUT}/prefix/bin/vuvad --headless --frames 120 --no-location-checks --data-dir ${OUT}/data
                        --summary-json ${OUT}/s.json
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR err MATCHES "\\[error\\]")
  message(FATAL_ERROR "the installed game failed (${rc}): ${err}")
endif()
file(READ ${OUT}/s.json summary)
string(JSON frames GET "${summary}" frames)
if(NOT frames EQUAL 120)
  message(FATAL_ERROR "unexpected summary: ${summary}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=VUVAD_ASSETS_DIR ${OUT}/prefix/bin/vuvad-lint
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed lint found problems (${rc}): ${out}")
endif()
