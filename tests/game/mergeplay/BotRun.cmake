# The bot plays the whole cycle of merge levels headless and leaves the progress a finished cycle
# leaves: back at level 0, 18 levels counted, more coins than the 1000 a new game starts with.
include(${CMAKE_CURRENT_LIST_DIR}/../../support/GameRun.cmake)
game_run(${OUT} --mode merge --bot --levels 18 --seed 1)
string(JSON level GET "${prefs}" ints VuvadAzav2048)
string(JSON counter GET "${prefs}" ints levelCounterString)
string(JSON coins GET "${prefs}" ints Coins)
if(NOT level EQUAL 0 OR NOT counter EQUAL 18 OR NOT coins GREATER 1000)
  message(FATAL_ERROR "unexpected progress: ${prefs}")
endif()
expect_levels_complete(18 18)
