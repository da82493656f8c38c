/*
 * Binds the fields of graphics to data and computes the rectangle a fill shows. A graphic relies
 * on the RectTransform of its own object for its size and its canvas. Image cuts that rectangle by
 * its fill settings, while Text adds only data bindings here.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace vuvad {

void FieldCodec<SpriteRef>::Read(const Json& j, SpriteRef& out, LoadContext& ctx) {
    if (j.is_null()) out = SpriteRef{};
    else if (j.is_string()) out = SpriteRef{j.get<std::string>()};
    else detail::ExpectKind(ctx, "a sprite name or null", j);
}

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::Awake() { RequireRectTransform(gameObject()); }

// Adds the RectTransform if the object has none, so callers need no null check.
RectTransform& Graphic::rectTransform() const { return RequireRectTransform(gameObject()); }

Canvas* Graphic::canvas() const { return rectTransform().rootCanvas(); }

void Image::Describe(TypeBuilder<Image>& t) {
    t.Inherits<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in data
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("preserveAspect", &Image::preserveAspect)
        .Operation("SetFillAmount", &Image::SetFillAmount);
}

Rect Image::FilledRect() const {
    Rect r = rectTransform().rect();
    if (type != Type::Filled) return r;
    // Uses the clamped getter because the data binding targets fillAmount_ itself, not
    // SetFillAmount.
    float f = fillAmount();
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * f;
        // A 200 wide rectangle from -100 filled to 0.25 shows -100 to -50, or 50 to 100 with
        // origin 1; other origins act as 0.
        return fillOrigin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.height * f;
        return fillOrigin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
    }
    return r;
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.Inherits<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("bestFit", &Text::bestFit)
        .Operation("SetText", &Text::SetText);
}

}  // namespace vuvad
