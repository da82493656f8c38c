/*
 * Finds images by name and puts off the costly part: Load reads just the dimensions and keeps the
 * path, and the first call to Pixels decodes the file into a cached buffer. Sprite::Load builds on
 * a texture, covers all of it with its rect, then lets an optional JSON record fill in the border.
 * Failures come back as null with a message, except a failed decode, which is logged.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/AssetFile.h"

namespace vuvad {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)), decoded_(true) {}

const std::vector<std::uint8_t>& Texture::Pixels() const {
    if (decoded_) return pixels_;
    // Set before decoding, so a file that fails is not tried or logged again on later calls.
    decoded_ = true;
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb expand grey or RGB files to RGBA.
    stbi_uc* data = stbi_load(file_.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("texture '" + name_ + "': cannot decode " + file_.filename().string() + ": " +
                   (stbi_failure_reason() ? stbi_failure_reason() : "unknown error"));
        return pixels_;
    }
    pixels_.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    stbi_image_free(data);
    return pixels_;
}

std::shared_ptr<Texture> Texture::Load(const std::string& name, std::string* error) {
    // Two dots in a row are refused anywhere in the name, so `a..b` fails as well as `../a`.
    if (name.empty() || name.find("..") != std::string::npos) {
        if (error) *error = "bad texture name '" + name + "'";
        return nullptr;
    }
    for (const char* ext : {".png", ".jpg", ".jpeg"}) {
        const auto path = Resources::Root() / "textures" / (name + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        int w = 0, h = 0, channels = 0;
        // The first extension that exists decides: a broken .png fails here even if a good .jpg
        // lies beside it.
        if (!stbi_info(path.string().c_str(), &w, &h, &channels)) {
            if (error) *error = "textures/" + path.filename().string() + " is not an image the engine reads";
            return nullptr;
        }
        auto texture = std::make_shared<Texture>();
        texture->name_ = name;
        texture->file_ = path;
        texture->width_ = w;
        texture->height_ = h;
        return texture;
    }
    if (error) *error = "no textures/" + name + ".png";
    return nullptr;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& name, std::string* error) {
    auto texture = Resources::Load<Texture>(name, error);
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = texture;
    sprite->rect = Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    const std::string display = "textures/" + name + ".sprite.json";
    std::error_code ec;
    if (std::filesystem::exists(Resources::Root() / display, ec)) {
        if (!render_detail::ReadRecordFile(Resources::Root() / display, display, *sprite, error)) return nullptr;
        const Vector4 b = sprite->border;
        // Opposite borders may meet but not overlap: on a picture 64 wide, left 32 and right 32
        // pass, while 40 and 30 are refused.
        if (b.x < 0.0f || b.y < 0.0f || b.z < 0.0f || b.w < 0.0f || b.x + b.z > sprite->rect.width ||
            b.y + b.w > sprite->rect.height) {
            if (error) *error = display + ": border does not fit the " + std::to_string(texture->width()) + " x " +
                                std::to_string(texture->height()) + " picture";
            return nullptr;
        }
    }
    return sprite;
}

void Sprite::Describe(TypeBuilder<Sprite>& t) { t.Field("border", &Sprite::border); }

}  // namespace vuvad
