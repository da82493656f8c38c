#pragma once
#include <optional>
#include <string_view>

#include "engine/core/FieldCodec.h"

// Every key the game or its tools may ask about, spelt as the game's data spells them. The list
// drives the enumeration, its names in data files and the script parser, so they never drift.
#define VUVAD_KEY_CODES(X)                                                                         \
    X(None) X(Backspace) X(Tab) X(Return) X(Escape) X(Space) X(Delete) X(Insert) X(Home) X(End)     \
    X(PageUp) X(PageDown) X(UpArrow) X(DownArrow) X(RightArrow) X(LeftArrow)                       \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8)       \
    X(Alpha9) X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) \
    X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z) X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8)   \
    X(F9) X(F10) X(F11) X(F12) X(LeftShift) X(RightShift) X(LeftControl) X(RightControl)           \
    X(LeftAlt) X(RightAlt) X(Minus) X(Equals) X(Comma) X(Period) X(Slash) X(KeypadEnter)           \
    X(Mouse0) X(Mouse1) X(Mouse2)

namespace vuvad {

#define VUVAD_KEY_ENUM_ENTRY(name) name,
enum class KeyCode : int { VUVAD_KEY_CODES(VUVAD_KEY_ENUM_ENTRY) Count };
#undef VUVAD_KEY_ENUM_ENTRY

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

const char* KeyCodeName(KeyCode key);
// Exact, case-sensitive names ("Space", "UpArrow", "Alpha1").
std::optional<KeyCode> ParseKeyCode(std::string_view name);

}  // namespace vuvad

#define VUVAD_KEY_NAME_ENTRY(name) #name,
VUVAD_ENUM_NAMES(vuvad::KeyCode, VUVAD_KEY_CODES(VUVAD_KEY_NAME_ENTRY));
#undef VUVAD_KEY_NAME_ENTRY
