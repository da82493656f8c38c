# The bot plays two minutes of infinite mode headless: the run lasts, the course is laid and taken
# away behind the ball (never more than a handful of patches at once), walls break, gaps fill, and
# the high score is the time survived.
include(${CMAKE_CURRENT_LIST_DIR}/../../support/GameRun.cmake)
game_run(${OUT} --mode infinite --bot --seconds 120 --seed 3)
string(JSON runs LENGTH "${summary}" infinite runs)
string(JSON outcome GET "${summary}" infinite runs 0 outcome)
string(JSON score GET "${summary}" infinite score)
string(JSON high GET "${summary}" infinite highScore)
string(JSON created GET "${summary}" infinite patchesCreated)
string(JSON destroyed GET "${summary}" infinite patchesDestroyed)
string(JSON live GET "${summary}" infinite maxLivePatches)
string(JSON walls GET "${summary}" infinite wallsBroken)
string(JSON gaps GET "${summary}" infinite gapPiecesFilled)
if(NOT runs EQUAL 1 OR NOT outcome STREQUAL "running" OR score LESS 110 OR NOT high EQUAL score)
  message(FATAL_ERROR "the run did not last: ${summary}")
endif()
math(EXPR kept "${created} - ${destroyed}")
if(created LESS 10 OR kept GREATER 3 OR live GREATER 4 OR walls LESS 3 OR gaps LESS 1)
  message(FATAL_ERROR "unexpected course: ${summary}")
endif()

# Before the run, the HUD's home button leads back to the splash screen.
game_run(${OUT}/home --mode infinite --frames 300 --input ${INPUT})
string(JSON last GET "${summary}" scenes 1)
if(NOT last STREQUAL "MySplash")
  message(FATAL_ERROR "the home button did not lead to the splash: ${summary}")
endif()
