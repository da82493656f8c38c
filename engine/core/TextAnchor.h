#pragma once
#include "engine/core/FieldCodec.h"

namespace vuvad {

// Where text sits in its box: shared by UI labels and text in the world.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                 "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
