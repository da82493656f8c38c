/*
 * Looks up ball values, steps and prints tier letters, and reads those letters from JSON. Value
 * checks and display scales both rest on the same index search. The letter code 0 means no letter
 * throughout: stepping it gives 'A', printing it gives no text, and null data loads as it.
 */
#include "game/merge/BallValue.h"

#include "engine/core/Log.h"

namespace GameData::MyScripts::BallValue {

int IndexOf(int value) {
    for (std::size_t i = 0; i < Numbers.size(); ++i)
        if (Numbers[i] == value) return static_cast<int>(i);
    return -1;
}

bool IsBallValue(int value) { return IndexOf(value) >= 0; }

float Size(int value) {
    const int i = IndexOf(value);
    // Numbers and Sizes are parallel arrays, so an entry added to one needs its partner at the
    // same index in the other: 8 is at index 2 and gives 1.2.
    if (i >= 0) return Sizes[static_cast<std::size_t>(i)];
    vuvad::Log::Error("GetBallSize: " + std::to_string(value) + " is not a ball value");
    return 1.0f;
}

// Steps the code by one with no stop at 'Z', which is followed by '['.
char16_t NextLetter(char16_t letter) { return letter == 0 ? u'A' : static_cast<char16_t>(letter + 1); }

std::string LetterText(char16_t letter) {
    std::string out;
    const auto c = static_cast<unsigned>(letter);
    if (c == 0) return out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two-byte UTF-8 form: the top five bits go in the lead byte and the low six in the next,
        // so 0xE9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string Label(int value, char16_t letter) { return std::to_string(value) + LetterText(letter); }

}  // namespace GameData::MyScripts::BallValue

void vuvad::FieldCodec<char16_t>::Read(const Json& j, char16_t& out, LoadContext& ctx) {
    if (j.is_null()) {
        // On the error paths below, `out` keeps the value it had.
        out = 0;
    } else if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 0xFFFF) {
        out = static_cast<char16_t>(j.get<long long>());
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.empty()) out = 0;
        else if (s.size() == 1 && static_cast<unsigned char>(s[0]) < 0x80) out = static_cast<char16_t>(s[0]);
        else ctx.Error("a tier letter is one ASCII character, \"\" for none, or a character code");
    } else {
        ctx.ExpectKind("a letter string or a character code", j);
    }
}
