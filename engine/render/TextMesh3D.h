#pragma once
#include "engine/core/TextAnchor.h"
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"

namespace vuvad {

// Where the text's box sits relative to the object's position.
enum class TextAlignment { Left, Center, Right };

// Text standing in the world (numbers on balls and walls). One line per '\n'; the front end lays
// it out facing the object's -z side, fontSize / 10 x characterSize world units per line.
class TextMesh3D final : public Behaviour {
public:
    std::string text;
    float fontSize = 36.0f;
    float characterSize = 1.0f;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    std::string font;  // a font under assets/fonts/; empty for the default
    bool bold = false;  // the default font's bold weight
    // A dark rim around each glyph, as a fraction of a line, so the text reads on any colour.
    float outlineWidth = 0.0f;
    Color outlineColor = Color(0.0f, 0.0f, 0.0f, 0.85f);
    // Turned to the camera, upright, whatever the object's rotation (a rolling ball's number), and
    // moved `standOff` world units (times the object's scale) towards it: a number at a ball's centre
    // with a stand-off of its radius lies in front of the ball from any side. Such text is drawn
    // after trails and see-through surfaces, so neither hides it.
    bool faceCamera = false;
    float standOff = 0.0f;
    // A text that would be drawn smaller than this many pixels high is enlarged to it (0: never).
    float minScreenSize = 0.0f;

    void SetText(std::string value) { text = std::move(value); }

    static void Describe(TypeBuilder<TextMesh3D>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;
};
VUVAD_TYPE(TextMesh3D, "TextMesh3D");

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::TextAlignment, "Left", "Center", "Right");
