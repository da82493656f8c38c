#pragma once
#include <string>

namespace GameData::MyScripts {

// A value of the infinite mode: a ball value (2 ... 2048) with a tier letter on top (0 for none,
// then 'A', 'B' ...). Strength is compared by letter first, then by value.
struct Tier {
    int value = 2;
    char16_t letter = 0;

    friend bool operator==(const Tier&, const Tier&) = default;
};

namespace Tiers {

// The letter before `letter` ('A' goes back to none).
char16_t PreviousLetter(char16_t letter);
// One step up: twice the value, and after 2048 the value 2 with the next letter.
Tier Up(Tier t);
// One step down: half the value, and below 2 the value 2048 with the letter before. There is no
// step below a plain 2; it is returned unchanged.
Tier Down(Tier t);
// True when a ball of strength `ball` breaks a wall of `wallValue` with `wallLetter`.
bool Breaks(Tier ball, float wallValue, char16_t wallLetter);
// "16", "16B".
std::string Label(Tier t);

}  // namespace Tiers

}  // namespace GameData::MyScripts
