/*
 * Steps a value and letter pair up or down and compares it with walls, in functions that keep no
 * state.
 */
#include "game/infinite/Tier.h"

#include "game/merge/BallValue.h"

namespace GameData::MyScripts::Tiers {

char16_t PreviousLetter(char16_t letter) { return letter <= u'A' ? char16_t{0} : static_cast<char16_t>(letter - 1); }

Tier Up(Tier t) {
    if (t.value >= BallValue::Top) return {2, BallValue::NextLetter(t.letter)};
    return {t.value * 2, t.letter};
}

Tier Down(Tier t) {
    // 8B becomes 4B, 2B becomes 2048A, and 2A becomes a plain 2048.
    if (t.value > 2) return {t.value / 2, t.letter};
    if (t.letter == 0) return t;
    return {BallValue::Top, PreviousLetter(t.letter)};
}

bool Breaks(Tier ball, float wallValue, char16_t wallLetter) {
    // A plain 2048 does not break a 2A wall; equal strength does break.
    if (ball.letter != wallLetter) return ball.letter > wallLetter;
    return wallValue <= static_cast<float>(ball.value);
}

std::string Label(Tier t) { return BallValue::Label(t.value, t.letter); }

}  // namespace GameData::MyScripts::Tiers
