/*
 * Turns the object trees of the canvases into one list of coloured, textured triangles and draws
 * it in a single pass. Render walks each canvas, DrawImage and DrawText work out corners in local
 * units and map them to screen pixels, and Emit appends the vertices and groups them into batches.
 * Flush then draws the batches in the order they were collected, so later geometry covers earlier.
 * The vertex list, the batch list and the current clip are members shared by these steps, and
 * Render and DrawBanner each clear the lists before filling them. Init prepares the pass that
 * Flush uses, so it comes first.
 */
#include "engine/render/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/NineSlice.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace vuvad::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

// Rectangles that don't meet collapse to zero size instead of a negative one: spans 0..10 and
// 20..30 give x0 = 20 and x1 = 10, and the result is 20..20. Walk tests for that to drop the
// subtree.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Where a ray from `c` at `angle` (radians, counter-clockwise from +x) leaves the rectangle.
Vector2 RayExit(const Rect& r, Vector2 c, float angle) {
    // Takes the nearest of the walls the ray is heading for; a direction almost parallel to a wall
    // skips it, which avoids dividing by nearly zero. From corner (0, 0) of a 100 by 50 rectangle
    // at 45 degrees the walls lie at t = 141.4 and 70.7, so the ray leaves at (50, 50). The point
    // `c` must be inside the rectangle or on its edge.
    const float dx = std::cos(angle), dy = std::sin(angle);
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
    if (t > 1e29f) t = 0.0f;
    return {c.x + dx * t, c.y + dy * t};
}

// The start angle isn't kept within one turn (it can be 270 degrees), so differences from it have
// to be wrapped before they are compared.
struct Sector {
    Vector2 center;
    float start;  // radians
    float sweep;  // signed radians: negative turns clockwise
};

// The geometry of a radial fill (90, 180 or 360 degrees from one of its origins), as a centre,
// start angle and sweep.
Sector RadialSector(const Rect& r, Image::FillMethod method, int origin, bool clockwise, float amount) {
    const float dir = clockwise ? -1.0f : 1.0f;
    // The remainder of a negative number is negative in C++, so a second step brings it into 0..3
    // for the table lookups: -1 becomes 3.
    origin = ((origin % 4) + 4) % 4;
    Sector s{};
    if (method == Image::FillMethod::Radial360) {
        static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
        s.center = r.center();
        s.start = kStart[origin];
        // With origin 0, clockwise and amount 0.25, the sector starts at -90 degrees and sweeps
        // -90, from the bottom round to the left.
        s.sweep = dir * 360.0f * amount;
    } else if (method == Image::FillMethod::Radial180) {
        // The centre of the origin edge (bottom, left, top, right); the half disc faces inwards.
        static constexpr float kInward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
        const Vector2 edge[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()},
                                 {r.xMax(), r.center().y}};
        s.center = edge[origin];
        // Backs off a quarter turn from the inward direction, so the half disc begins along the
        // edge itself. For the bottom edge turning clockwise that is 90 + 90 = 180 degrees,
        // sweeping over the top towards 0.
        s.start = kInward[origin] - dir * 90.0f;
        s.sweep = dir * 180.0f * amount;
    } else {
        // A corner (bottom-left, top-left, top-right, bottom-right) and the lower of its two edges' angles.
        static constexpr float kLow[4] = {0.0f, -90.0f, 180.0f, 90.0f};
        const Vector2 corner[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        s.center = corner[origin];
        // A clockwise fill starts at the higher edge and turns down: 90 to 0 degrees for the
        // bottom-left corner, where a counter-clockwise one runs from 0 to 90.
        s.start = clockwise ? kLow[origin] + 90.0f : kLow[origin];
        s.sweep = dir * 90.0f * amount;
    }
    s.start *= kPi / 180.0f;
    s.sweep *= kPi / 180.0f;
    return s;
}

}  // namespace

bool UiRenderer::Init(std::string* error) { return pass_.Init(error); }

// Samples the transform at the origin and one unit along each axis; the differences are the axes
// of the mapping. Position, rotation and scale are all captured this way, and z is dropped.
UiRenderer::Mapping UiRenderer::MappingOf(const Transform& t) {
    const Vector3 o = t.TransformPoint(Vector3::zero());
    const Vector3 x = t.TransformPoint(Vector3::right());
    const Vector3 y = t.TransformPoint(Vector3::up());
    return {Vector2(o.x, o.y), Vector2(x.x - o.x, x.y - o.y), Vector2(y.x - o.x, y.y - o.y)};
}

std::shared_ptr<Sprite> UiRenderer::SpriteNamed(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    std::string error;
    auto sprite = Resources::Load<Sprite>(name, &error);
    if (!sprite) Log::Warning("sprite '" + name + "' cannot be drawn: " + (error.empty() ? "not found" : error));
    // A failed load is stored too, as a null pointer, so a bad name is tried and logged once
    // instead of every frame. Callers have to check the result for null.
    sprites_.emplace(name, sprite);
    return sprite;
}

// Appends a polygon as a triangle fan around its first corner. Corners must run in order around a
// convex outline; four of them give triangles 0-1-2 and 0-2-3, six vertices in all.
void UiRenderer::Emit(GLuint texture, int glyphPage, const Vector2 corners[], const Vector2 uvs[], int count, Color color) {
    if (count < 3) return;
    // Only the last batch can grow, which keeps the painting order: textures A, B, A make three
    // batches, not two. The clip rectangles are compared only when clipping is on, since otherwise
    // their value has no effect.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().glyphPage != glyphPage ||
        batches_.back().clipped != clipped_ || (clipped_ && !(batches_.back().clip == clip_)))
        batches_.push_back({texture, glyphPage, clipped_, clip_, vertices_.size(), 0});
    for (int i = 1; i + 1 < count; ++i)
        for (int k : {0, i, i + 1})
            vertices_.push_back({corners[k].x, corners[k].y, 0.0f, color.r, color.g, color.b, color.a, uvs[k].x, uvs[k].y});
    batches_.back().count += static_cast<std::size_t>(count - 2) * 3;
}

// Fills the map that Walk looks up by graphic, so it has to run before the walk of the same
// canvas. Without an explicit target a button tints the graphic on its own object, and if two
// buttons share a target the later one wins.
void UiRenderer::CollectTints(Transform& root) {
    for (Button* b : root.gameObject().GetComponentsInChildren<Button>(false)) {
        if (!b->isActiveAndEnabled()) continue;
        const Graphic* target = b->targetGraphic.get();
        if (!target) target = b->GetComponent<Graphic>();
        if (target) tints_[target] = b->CurrentTint();
    }
}

void UiRenderer::Render(int width, int height, const RenderOptions& options, RenderStats& stats) {
    vertices_.clear();
    batches_.clear();
    // Masks, images and texts read their rectangles during the walk, so layout is done for the
    // canvases beforehand.
    Canvas::LayoutAll();
    for (Canvas* canvas : Canvas::RootsInDrawOrder()) {
        tints_.clear();
        CollectTints(canvas->transform());
        Walk(canvas->transform(), false, Rect(), options, stats);
    }
    Flush(width, height, stats);
}

// The clip is passed by value: a mask narrows it for its own object and descendants, while
// siblings still get the parent's clip.
void UiRenderer::Walk(Transform& t, bool clipped, Rect clip, const RenderOptions& options, RenderStats& stats) {
    GameObject& o = t.gameObject();
    // Returning here, or at a disabled canvas below, leaves out the whole subtree. A disabled
    // graphic, by contrast, only hides itself and its children are still visited.
    if (!o.activeInHierarchy() || o.IsPendingDestroy()) return;
    if (auto* c = o.GetComponent<Canvas>(); c && !c->enabled()) return;
    if (auto* mask = o.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        if (auto* rt = o.GetComponent<RectTransform>()) {
            const Rect r = rt->ScreenRect();
            // Nested masks intersect. This happens before the object's own graphic is drawn, so a
            // mask clips that one as well.
            clip = clipped ? Intersect(clip, r) : r;
            clipped = true;
        }
    }
    if (clipped && (clip.width <= 0.0f || clip.height <= 0.0f)) return;
    if (Graphic* g = o.GetComponent<Graphic>(); g && g->isActiveAndEnabled() && !g->IsPendingDestroy()) {
        // Emit reads the clip from these members, so they must be set before any drawing call for
        // this graphic.
        clipped_ = clipped;
        clip_ = clip;
        Color color = g->color;
        if (auto it = tints_.find(g); it != tints_.end()) color = color * it->second;
        if (auto* image = dynamic_cast<Image*>(g)) DrawImage(*image, color, stats);
        else if (auto* text = dynamic_cast<Text*>(g); text && options.drawUiText) DrawText(*text, color, stats);
    }
    for (Transform* child : t.children()) Walk(*child, clipped, clip, options, stats);
}

void UiRenderer::DrawImage(const Image& image, Color color, RenderStats& stats) {
    if (color.a <= 0.0f) return;
    const RectTransform& rt = image.rectTransform();
    const Rect full = rt.rect();
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // the sizes are divisors further down.
    if (!(full.width > 0.0f) || !(full.height > 0.0f)) return;
    Rect r = full;
    // The white texture stays in place when there is no sprite or it can't be loaded, and the
    // image becomes a plain rectangle in its colour.
    GLuint texture = shared_.textures.white();
    Rect uv(0.0f, 0.0f, 1.0f, 1.0f);
    std::shared_ptr<Sprite> sliced;
    if (image.sprite) {
        if (auto sprite = SpriteNamed(image.sprite.name); sprite && sprite->texture) {
            if (image.type == Image::Type::Sliced && sprite->hasBorder()) sliced = sprite;
            texture = shared_.textures.Get(sprite->texture);
            const float tw = static_cast<float>(sprite->texture->width()), th = static_cast<float>(sprite->texture->height());
            Rect sr = sprite->rect;
            // An empty sprite rectangle stands for the whole texture.
            if (!(sr.width > 0.0f) || !(sr.height > 0.0f)) sr = Rect(0.0f, 0.0f, tw, th);
            // Pixels become texture fractions: x = 64 and width 32 in a texture 256 wide give 0.25
            // and 0.125.
            if (tw > 0.0f && th > 0.0f) uv = Rect(sr.x / tw, sr.y / th, sr.width / tw, sr.height / th);
            if (image.preserveAspect && !sliced && sr.height > 0.0f) {
                // Shrink to the picture's shape, keeping the pivot where it was.
                const float aspect = sr.width / sr.height;
                const Vector2 pivot = rt.pivot();
                // A square sprite in a 200 by 100 rectangle has aspect 1 against 2, so the width
                // drops to 100. With pivot.x at 0.5 the left edge moves in by 50, half of the
                // space given up.
                if (r.width / r.height > aspect) {
                    const float w = r.height * aspect;
                    r.x += (r.width - w) * pivot.x;
                    r.width = w;
                } else {
                    const float h = r.width / aspect;
                    r.y += (r.height - h) * pivot.y;
                    r.height = h;
                }
            }
        }
    }
    const Mapping map = MappingOf(image.transform());
    // Ties texture coordinates to positions within `r`, so a partial fill shows the matching part
    // of the picture instead of squeezing all of it in.
    auto uvAt = [&](Vector2 p) {
        return Vector2(uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height);
    };
    // Leaves the statistics alone, so the pieces of a sliced image count as one quad together.
    auto piece = [&](const Rect& q, const Rect& quv) {
        const Vector2 local[4] = {{q.xMin(), q.yMin()}, {q.xMin(), q.yMax()}, {q.xMax(), q.yMax()}, {q.xMax(), q.yMin()}};
        const Vector2 uvs[4] = {{quv.xMin(), quv.yMin()}, {quv.xMin(), quv.yMax()}, {quv.xMax(), quv.yMax()}, {quv.xMax(), quv.yMin()}};
        Vector2 corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = map(local[i].x, local[i].y);
        Emit(texture, -1, corners, uvs, 4, color);
    };
    auto quad = [&](const Rect& q) {
        if (!(q.width > 0.0f) || !(q.height > 0.0f)) return;
        piece(q, Rect::MinMaxRect(uvAt(q.min()).x, uvAt(q.min()).y, uvAt(q.max()).x, uvAt(q.max()).y));
        stats.uiQuads++;
    };

    if (sliced) {
        // Border pixels are canvas units: a sprite's pixels per unit match the canvas's reference.
        const float tw = static_cast<float>(sliced->texture->width()), th = static_cast<float>(sliced->texture->height());
        const Vector4 b = sliced->border;
        // The border is passed twice, in local units and as texture fractions: x and z divide by
        // the width, y and w by the height. 16 pixels in a texture 64 wide make 0.25.
        const SlicedPieces cut = SliceNine(r, b, uv, Vector4(b.x / tw, b.y / th, b.z / tw, b.w / th));
        for (int i = 0; i < cut.count; ++i) piece(cut.pieces[static_cast<std::size_t>(i)].rect, cut.pieces[static_cast<std::size_t>(i)].uv);
        stats.uiQuads++;
        return;
    }

    // A sliced image whose sprite has no border ends up here too and is drawn as one stretched
    // quad.
    if (image.type != Image::Type::Filled) {
        quad(r);
        return;
    }
    const float amount = image.fillAmount();
    if (amount <= 0.0f) return;
    if (image.fillMethod == Image::FillMethod::Horizontal || image.fillMethod == Image::FillMethod::Vertical) {
        // The model's filled part, as a fraction of its rectangle, laid on the drawn one.
        const Rect f = image.FilledRect();
        // Fractions are needed because preserved aspect can make `r` smaller than `full`. If 0..50
        // of a width of 200 is filled, that is 0 to 0.25, and a drawn rectangle at x = 50 with
        // width 100 gets 50..75.
        const float fx0 = (f.xMin() - full.x) / full.width, fx1 = (f.xMax() - full.x) / full.width;
        const float fy0 = (f.yMin() - full.y) / full.height, fy1 = (f.yMax() - full.y) / full.height;
        quad(Rect::MinMaxRect(r.x + fx0 * r.width, r.y + fy0 * r.height, r.x + fx1 * r.width, r.y + fy1 * r.height));
        return;
    }
    if (amount >= 1.0f) {
        quad(r);
        return;
    }
    const Sector s = RadialSector(r, image.fillMethod, image.fillOrigin, image.fillClockwise, amount);
    // The boundary points of the sector: where it starts, every corner inside it, where it ends.
    std::vector<std::pair<float, Vector2>> rim;  // (distance along the sweep, point)
    const float span = std::fabs(s.sweep);
    const float dir = s.sweep < 0.0f ? -1.0f : 1.0f;
    rim.push_back({0.0f, RayExit(r, s.center, s.start)});
    for (Vector2 corner : {r.min(), Vector2(r.xMin(), r.yMax()), r.max(), Vector2(r.xMax(), r.yMin())}) {
        const Vector2 d = corner - s.center;
        // A 90 degree fill has its centre on a corner, and that corner has no direction from the
        // centre.
        if (d.sqrMagnitude() < 1e-8f) continue;
        // Measures how far the sweep turns before it meets the corner, wrapped to 0..360 degrees.
        // Half a square from the bottom, counter-clockwise, has start -90 and span 180: bottom
        // right lies at 45 and top right at 135, both kept, while top left at 225 and bottom left
        // at 315 are dropped.
        float along = dir * (std::atan2(d.y, d.x) - s.start);
        along = std::fmod(along, 2.0f * kPi);
        if (along < 0.0f) along += 2.0f * kPi;
        // The small margin drops a corner that coincides with the start or end point, which would
        // only add a triangle without area.
        if (along > 1e-5f && along < span - 1e-5f) rim.push_back({along, corner});
    }
    rim.push_back({span, RayExit(r, s.center, s.start + s.sweep)});
    // Corners were added in a fixed order; sorted by distance, neighbouring points are joined by a
    // straight piece of the rectangle's edge, so each pair and the centre form one triangle.
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
        const Vector2 local[3] = {s.center, rim[i].second, rim[i + 1].second};
        Vector2 corners[3], uvs[3];
        for (int k = 0; k < 3; ++k) {
            corners[k] = map(local[k].x, local[k].y);
            uvs[k] = uvAt(local[k]);
        }
        Emit(texture, -1, corners, uvs, 3, color);
    }
    stats.uiQuads++;
}

void UiRenderer::DrawText(const Text& text, Color color, RenderStats& stats) {
    if (text.text.empty() || color.a <= 0.0f) return;
    const bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    const bool italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
    DrawTextAt(text.text, text.font, static_cast<float>(text.fontSize), static_cast<int>(text.alignment), text.lineSpacing,
               bold, italic, text.rectTransform().rect(), MappingOf(text.transform()), color, stats);
}

void UiRenderer::DrawTextAt(const std::string& utf8, const std::string& fontName, float fontSize, int alignment,
                            float lineSpacing, bool bold, bool italic, Rect rect, const Mapping& map, Color color,
                            RenderStats& stats) {
    if (utf8.empty() || !(fontSize > 0.0f)) return;
    const Font* font = shared_.fonts.Get(fontName, bold);
    if (!font) return;
    const float scale = map.ax.magnitude();  // screen pixels per local unit
    // Glyphs are baked at the size they have on screen: font size 14 at scale 1.5 gives 21 pixels.
    const int pixelSize = static_cast<int>(std::lround(fontSize * scale));
    if (pixelSize < 1) return;

    // Alignment counts row by row from the top left, three to a row: 4 is column 1, row 1, the
    // middle centre.
    const int column = alignment % 3, row = alignment / 3;
    TextStyle style;
    style.size = fontSize;
    style.lineSpacing = lineSpacing;
    style.wrapWidth = rect.width > 0.0f ? rect.width : 0.0f;
    style.align = column == 0 ? HorizontalAlign::Left : column == 1 ? HorizontalAlign::Center : HorizontalAlign::Right;
    // Layout gets the font size in local units and not the pixel size, so line breaks don't depend
    // on the canvas scale.
    const TextBlock block = LayoutText(*font, DecodeUtf8(utf8), style);

    float ox = rect.xMin();
    // With no width to wrap to, the layout has nothing to align within, so the block is placed by
    // its own width.
    if (style.wrapWidth <= 0.0f) ox = column == 0 ? rect.xMin() : column == 1 ? rect.center().x - block.width * 0.5f : rect.xMax() - block.width;
    // y points up, and block top and bottom are offsets from `oy`. With the centre at 100, top 10
    // and bottom -30, `oy` is 110 and the block spans 80 to 120, centred.
    const float oy = row == 0 ? rect.yMax() - block.top
                     : row == 1 ? rect.center().y - (block.top + block.bottom) * 0.5f
                                : rect.yMin() - block.bottom;
    const float k = fontSize / static_cast<float>(pixelSize);  // local units per baked pixel
    const float page = static_cast<float>(shared_.atlas.pageSize());
    for (const PlacedGlyph& g : block.glyphs) {
        const AtlasGlyph* a = shared_.atlas.Find(*g.font, g.glyph, pixelSize);
        // Positions come from the layout, so skipping a glyph leaves the others in place. A
        // negative page must not reach Emit, where it means an ordinary texture.
        if (!a || a->page < 0) continue;
        const float baseline = oy + g.baseline;
        const float x0 = ox + g.x + static_cast<float>(a->left) * k;
        const float x1 = x0 + static_cast<float>(a->width) * k;
        const float y1 = baseline - static_cast<float>(a->top) * k;
        const float y0 = y1 - static_cast<float>(a->height) * k;
        const float slant = italic ? 0.2f : 0.0f;
        // Shears around the baseline: a point 10 above it moves 2 to the right, one 5 below moves
        // 1 to the left.
        const Vector2 local[4] = {{x0 + (y0 - baseline) * slant, y0}, {x0 + (y1 - baseline) * slant, y1},
                                  {x1 + (y1 - baseline) * slant, y1}, {x1 + (y0 - baseline) * slant, y0}};
        Vector2 corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = map(local[i].x, local[i].y);
        if (map.axisAligned()) {
            // Whole pixels keep glyphs as sharp as they were baked.
            const Vector2 shift(std::round(corners[1].x) - corners[1].x, std::round(corners[1].y) - corners[1].y);
            // All four corners move by the same amount, taken from the top left one, so the glyph
            // keeps its size.
            for (Vector2& c : corners) c += shift;
        }
        const float u0 = static_cast<float>(a->x) / page, u1 = static_cast<float>(a->x + a->width) / page;
        const float vTop = static_cast<float>(a->y) / page, vBottom = static_cast<float>(a->y + a->height) / page;
        // The glyph's top row has the smaller v in the atlas, so it goes with the upper corners.
        const Vector2 uvs[4] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
        // Only the page number is recorded; Flush looks up the page's texture after uploading the
        // atlas.
        Emit(0, a->page, corners, uvs, 4, color);
        stats.uiGlyphs++;
    }
}

void UiRenderer::DrawBanner(const std::string& text, int width, int height, RenderStats& stats) {
    if (text.empty()) return;
    // Drops the geometry gathered so far, so the banner belongs after Render, which has already
    // drawn its own.
    vertices_.clear();
    batches_.clear();
    // Walk leaves the clip of the last graphic behind, which would otherwise cut the banner.
    clipped_ = false;
    const float h = 48.0f;
    const Rect band(0.0f, static_cast<float>(height) - h, static_cast<float>(width), h);
    const Vector2 corners[4] = {band.min(), {band.xMin(), band.yMax()}, band.max(), {band.xMax(), band.yMin()}};
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Emit(shared_.textures.white(), -1, corners, uvs, 4, Color(0.0f, 0.0f, 0.0f, 0.72f));
    // Local units are screen pixels here, with y up: on a screen 720 high the band covers 672 to
    // 720.
    const Mapping screen{Vector2::zero(), Vector2::right(), Vector2::up()};
    DrawTextAt(text, "", 24.0f, static_cast<int>(TextAnchor::MiddleCenter), 1.0f, false, false, band, screen,
               Color::white(), stats);
    Flush(width, height, stats);
}

void UiRenderer::Flush(int width, int height, RenderStats& stats) {
    if (vertices_.empty()) return;
    // Has to follow the atlas lookups made while collecting text and precede the first draw that
    // samples a page.
    shared_.glyphTextures.Upload();
    glViewport(0, 0, width, height);
    // Order alone decides what is on top, so depth is off. Culling is off because the winding
    // varies, for instance between clockwise and counter-clockwise fills.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    UseAlphaBlending();
    pass_.Begin(Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f), vertices_);
    for (const Batch& b : batches_) {
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Rounds outwards so that partly covered pixels stay visible: 10.4..20.2 becomes
            // 10..21, a width of 11. The projection and the scissor both count pixels from the
            // bottom left, so no flip is needed.
            const int x0 = static_cast<int>(std::floor(b.clip.xMin())), y0 = static_cast<int>(std::floor(b.clip.yMin()));
            const int x1 = static_cast<int>(std::ceil(b.clip.xMax())), y1 = static_cast<int>(std::ceil(b.clip.yMax()));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const GLuint texture = b.glyphPage >= 0 ? shared_.glyphTextures.Page(b.glyphPage) : b.texture;
        if (!texture) continue;
        pass_.Draw(texture, b.glyphPage >= 0, b.first, b.count);
        stats.drawCalls++;
    }
    // Scissor and blending are global state and would carry over into later drawing; a scissor
    // left on would limit glClear too.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    pass_.End();
}

}  // namespace vuvad::gl
