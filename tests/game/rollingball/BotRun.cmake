# The bot plays all twenty courses and the first again, headless: every course ends complete in
# order, and the progress shows the course number wrapped to 1 and the level counter grown to 22.
include(${CMAKE_CURRENT_LIST_DIR}/../../support/GameRun.cmake)
game_run(${OUT} --mode rolling --bot --levels 21 --seed 1)
string(JSON course GET "${prefs}" ints rollingBallCurrentLevel)
string(JSON counter GET "${prefs}" ints rollingBallLevelCounter)
if(NOT course EQUAL 1 OR NOT counter EQUAL 22)
  message(FATAL_ERROR "unexpected progress: ${prefs}")
endif()
expect_levels_complete(21 20)
