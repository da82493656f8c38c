#pragma once

namespace GameData::MyScripts {

// Where play stands, by the number scenes and code pass: 0 started, 1 paused, 2 over, any other
// complete. Exactly one of a game manager's four flags is set.
void SetPlayState(int number, bool& started, bool& paused, bool& over, bool& complete);

}  // namespace GameData::MyScripts
