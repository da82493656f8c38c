#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace vuvad {

// How a surface looks: a colour (its alpha is the surface's opacity), a main texture with offset
// and scale, and the draw order. Loaded from assets/materials/NAME.json, whose keys are the fields
// below ("texture" names a texture under assets/textures/). Copies are independent: a renderer's
// own material is a copy of the shared one.
class Material {
public:
    static constexpr const char* kAssetKind = "material";
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    std::string name;
    std::string shader = "Standard";  // a name the front end maps to one of its programs
    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureOffset{0.0f, 0.0f};
    Vector2 mainTextureScale{1.0f, 1.0f};
    bool transparent = false;
    int renderQueue = -1;  // -1: from the transparent flag
    // 0 is matt; towards 1 the highlight of the directional light grows smaller and brighter.
    float glossiness = 0.0f;
    // Above 0, the texture is laid in world space instead of by the mesh's uv, repeating this many
    // times a world unit, projected along the axis a face is most turned to: long strips and
    // stretched boxes keep an even grain.
    float worldMapping = 0.0f;

    // Queues from 2500 on draw after the opaque ones, back to front, blended.
    int effectiveRenderQueue() const;
    bool isTransparent() const { return effectiveRenderQueue() >= 2500; }

    // Named properties as shaders know them. "_Color" / "_BaseColor" is `color` and "_MainTex" /
    // "_BaseMap" the main texture; other names are kept for the front end.
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vector2 scale);
    Vector2 GetTextureScale(std::string_view property) const;

    static std::shared_ptr<Material> Load(const std::string& name, std::string* error);
    static void Describe(TypeBuilder<Material>& t);

private:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 offset{0.0f, 0.0f};
        Vector2 scale{1.0f, 1.0f};
    };
    static bool IsMainColor(std::string_view property);
    static bool IsMainTexture(std::string_view property);
    const TextureSlot* FindSlot(std::string_view property) const;

    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
};

}  // namespace vuvad
