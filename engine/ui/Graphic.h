#pragma once
#include "engine/core/TextAnchor.h"
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace vuvad {

class Canvas;
class RectTransform;

// A picture by its asset name ("My/Textrues/8"); the front end loads and draws it. Kept as a
// name so the UI model does not depend on the renderer.
struct SpriteRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const SpriteRef&) const = default;
};

// "name" or null.
template <>
struct FieldCodec<SpriteRef> {
    static const char* Name() { return "sprite"; }
    static void Read(const Json& j, SpriteRef& out, LoadContext& ctx);
};

// Something drawn on a canvas. Only graphics catch pointers.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    // The outermost canvas above this graphic, or null when it is on none.
    Canvas* canvas() const;

    void Awake() override;

    static void Describe(TypeBuilder<Graphic>& t);

protected:
    Graphic() = default;
};
VUVAD_TYPE(Graphic, "Graphic");

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: the corner or edge it starts at.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return Mathf::Clamp01(fillAmount_); }
    void SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

    // The part of the rectangle a horizontal or vertical fill shows, in local units; the whole
    // rectangle for other types and methods (radial fills are cut by the front end).
    Rect FilledRect() const;

    static void Describe(TypeBuilder<Image>& t);

private:
    float fillAmount_ = 1.0f;
};
VUVAD_TYPE(Image, "Image");


enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A label. The text is UTF-8; the front end shapes it with the named font (empty = the default
// font, which covers CJK).
class Text final : public Graphic {
public:
    std::string text;
    std::string font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool bestFit = false;  // read from data; the label is always drawn at fontSize

    Text() { color = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f); }

    void SetText(std::string value) { text = std::move(value); }

    static void Describe(TypeBuilder<Text>& t);
};
VUVAD_TYPE(Text, "Text");

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::Image::Type, "Simple", "Sliced", "Tiled", "Filled");
VUVAD_ENUM_NAMES(vuvad::Image::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");
VUVAD_ENUM_NAMES(vuvad::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic");
