#pragma once
#include <array>
#include <string>

#include "engine/core/FieldCodec.h"

namespace GameData::MyScripts {

// The ball value shared by the ball modes: one of the eleven powers of two 2 ... 2048, and in the
// infinite mode a tier letter on top (none = 0, then 'A', 'B', ...).
namespace BallValue {

inline constexpr int Top = 2048;
inline constexpr std::array<int, 11> Numbers{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
// Display scale of each entry of Numbers: 1.0 for 2, a tenth more per doubling.
inline constexpr std::array<float, 11> Sizes{1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f};

// Position of `value` among 2, 4 ... 2048, or -1.
int IndexOf(int value);
bool IsBallValue(int value);
// Display scale of a ball value; anything else gives 1.0 and an error in the log.
float Size(int value);
// The letter after `letter` (none becomes 'A').
char16_t NextLetter(char16_t letter);
// UTF-8 text of a tier letter; empty for none.
std::string LetterText(char16_t letter);
// "16", "16B".
std::string Label(int value, char16_t letter);

}  // namespace BallValue

}  // namespace GameData::MyScripts

// A tier letter in data: a one-character string ("A"), "" or null for none, or the character code.
template <>
struct vuvad::FieldCodec<char16_t> {
    static const char* Name() { return "letter"; }
    static void Read(const Json& j, char16_t& out, LoadContext& ctx);
};
