/*
 * Keeps a surface's settings and its named shader properties, and loads the settings from a JSON
 * record. The names of the main colour and main texture lead to the public fields, so access by
 * name and by field always agree; other names go into one map per kind. Reading a name that was
 * not set gives a default and adds no entry. Describe registers public fields but not the maps.
 */
#include "engine/render/Material.h"

#include "engine/core/Resources.h"
#include "engine/render/AssetFile.h"

namespace vuvad {

// Any negative renderQueue defers to the flag. An explicit queue overrides it: a material flagged
// transparent with queue 2000 counts as opaque in isTransparent().
int Material::effectiveRenderQueue() const {
    if (renderQueue >= 0) return renderQueue;
    return transparent ? kTransparentQueue : kGeometryQueue;
}

bool Material::IsMainColor(std::string_view p) { return p == "_Color" || p == "_BaseColor"; }
bool Material::IsMainTexture(std::string_view p) { return p == "_MainTex" || p == "_BaseMap"; }

void Material::SetColor(std::string_view property, Color value) {
    if (IsMainColor(property)) color = value;
    else colors_.insert_or_assign(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    if (IsMainColor(property)) return color;
    auto it = colors_.find(property);
    return it != colors_.end() ? it->second : Color::clear();
}

void Material::SetFloat(std::string_view property, float value) { floats_.insert_or_assign(std::string(property), value); }

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : 0.0f;
}

// Tells a stored 0 from a name that was not set, which GetFloat cannot.
bool Material::HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

// Null when the name has no slot. The pointer survives later insertions, since std::map does not
// move its elements.
const Material::TextureSlot* Material::FindSlot(std::string_view property) const {
    auto it = textures_.find(property);
    return it != textures_.end() ? &it->second : nullptr;
}

// The slot is created on first use with offset 0 and scale 1, so texture, offset and scale can be
// set in any order.
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (IsMainTexture(property)) mainTexture = std::move(texture);
    else textures_[std::string(property)].texture = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    if (IsMainTexture(property)) return mainTexture;
    const TextureSlot* slot = FindSlot(property);
    // Null also when the slot exists only because an offset or scale was set.
    return slot ? slot->texture : nullptr;
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    if (IsMainTexture(property)) mainTextureOffset = offset;
    else textures_[std::string(property)].offset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    if (IsMainTexture(property)) return mainTextureOffset;
    const TextureSlot* slot = FindSlot(property);
    return slot ? slot->offset : Vector2::zero();
}

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
    if (IsMainTexture(property)) mainTextureScale = scale;
    else textures_[std::string(property)].scale = scale;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    if (IsMainTexture(property)) return mainTextureScale;
    const TextureSlot* slot = FindSlot(property);
    return slot ? slot->scale : Vector2::one();
}

// Each call reads the file again and returns a separate material. A name with ".." anywhere in it
// is refused, even "a..b"; on failure the result is null and error, if given, says why.
std::shared_ptr<Material> Material::Load(const std::string& name, std::string* error) {
    if (name.empty() || name.find("..") != std::string::npos) {
        if (error) *error = "bad material name '" + name + "'";
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    const std::string display = "materials/" + name + ".json";
    if (!render_detail::ReadRecordFile(Resources::Root() / display, display, *material, error)) return nullptr;
    // The name is not a registered field, so it comes from the argument.
    material->name = name;
    return material;
}

void Material::Describe(TypeBuilder<Material>& t) {
    t.Field("shader", &Material::shader)
        .Field("color", &Material::color)
        .Field("texture", &Material::mainTexture)
        .Field("mainTextureOffset", &Material::mainTextureOffset)
        .Field("mainTextureScale", &Material::mainTextureScale)
        .Field("transparent", &Material::transparent)
        .Field("renderQueue", &Material::renderQueue)
        .Field("glossiness", &Material::glossiness)
        .Range(0.0, 1.0)
        .Field("worldMapping", &Material::worldMapping)
        .Range(0.0, 100.0);
}

}  // namespace vuvad
