/*
 * Turns a play state number into four flags, clearing them all first so that no earlier state
 * lingers beside the new one.
 */
#include "game/common/PlayState.h"

namespace GameData::MyScripts {

void SetPlayState(int number, bool& started, bool& paused, bool& over, bool& complete) {
    started = paused = over = complete = false;
    switch (number) {
        case 0: started = true; break;
        case 1: paused = true; break;
        case 2: over = true; break;
        default: complete = true; break;
    }
}

}  // namespace GameData::MyScripts
