#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace vuvad {

// An image under assets/textures/ (NAME.png, or .jpg). Loading reads only the size; the pixels
// are decoded on first request, so headless runs never pay for them.
class Texture {
public:
    static constexpr const char* kAssetKind = "texture";

    Texture() = default;
    // An image made in memory: width x height RGBA8 pixels, top row first.
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::filesystem::path& file() const { return file_; }

    // RGBA8, top row first (GL wants the bottom row first: flip the rows or the v coordinate).
    // Empty when the file cannot be decoded (the reason is logged once).
    const std::vector<std::uint8_t>& Pixels() const;

    // Null (and *error) for a missing or unreadable image.
    static std::shared_ptr<Texture> Load(const std::string& name, std::string* error);

private:
    std::string name_;
    std::filesystem::path file_;
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool decoded_ = false;
};

template <class T>
class TypeBuilder;

// A picture for the UI: a texture and the part of it to show, in pixels from the bottom-left.
// Loading a sprite by name gives the whole texture of that name; textures/NAME.sprite.json, when
// present, adds its nine-slice `border`.
struct Sprite {
    static constexpr const char* kAssetKind = "sprite";
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // Pixels of the picture that a sliced image keeps unstretched: left, bottom, right, top.
    Vector4 border;

    bool hasBorder() const { return border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f; }

    static std::shared_ptr<Sprite> Load(const std::string& name, std::string* error);
    static void Describe(TypeBuilder<Sprite>& t);
};

}  // namespace vuvad
