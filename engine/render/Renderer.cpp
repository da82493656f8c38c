/*
 * Keeps each renderer's material slots, computes world bounds for plain meshes and deforms skinned
 * ones by blend-shape weights. Shared setters put assets into the slots, and material() or
 * materials() swaps them for private copies on demand. Skinned renderers never write to their
 * mesh: weights are applied to copies in BakeVertices, and deformVersion_ counts the changes that
 * make an earlier bake stale.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/EnabledList.h"

namespace vuvad {

// Accepts a list or a single material, which becomes a list of one; null leaves no slots. Loaded
// slots start as shared.
void FieldCodec<MaterialSlots>::Read(const Json& j, MaterialSlots& out, LoadContext& ctx) {
    std::vector<std::shared_ptr<Material>> list;
    if (j.is_array()) {
        FieldCodec<std::vector<std::shared_ptr<Material>>>::Read(j, list, ctx);
    } else if (!j.is_null()) {
        list.emplace_back();
        FieldCodec<std::shared_ptr<Material>>::Read(j, list.back(), ctx);
    }
    out.slots.clear();
    for (auto& m : list) out.slots.push_back({std::move(m), false});
}

// ---- Renderer ----

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    // Once material() has run, this returns the private copy, since the copy replaces the asset in
    // the slot.
    return materials_.slots.empty() ? nullptr : materials_.slots.front().material;
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.slots.empty()) materials_.slots.emplace_back();
    // Replaces the first slot only. Clearing ownCopy makes the next material() call copy again,
    // even if the caller hands back an earlier copy.
    materials_.slots.front() = {std::move(material), false};
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const {
    std::vector<std::shared_ptr<Material>> out;
    for (const auto& s : materials_.slots) out.push_back(s.material);
    return out;
}

void Renderer::set_sharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_.slots.clear();
    for (auto& m : materials) materials_.slots.push_back({std::move(m), false});
}

namespace {
// Turns a slot holding "Red" into a private "Red (Instance)"; an empty slot gets a default-built
// material. A slot that already owns its copy is left alone, so edits made through it persist.
void MakeOwnCopy(MaterialSlots::Slot& slot) {
    if (slot.ownCopy && slot.material) return;
    std::shared_ptr<Material> copy = slot.material ? std::make_shared<Material>(*slot.material) : std::make_shared<Material>();
    copy->name = (slot.material ? slot.material->name : std::string("Default-Material")) + " (Instance)";
    slot = {std::move(copy), true};
}
}  // namespace

std::shared_ptr<Material> Renderer::material() {
    if (materials_.slots.empty()) materials_.slots.emplace_back();
    MakeOwnCopy(materials_.slots.front());
    return materials_.slots.front().material;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    // By reference, so the copies stay in the renderer. Unlike material(), this adds no slot when
    // there are none.
    for (auto& s : materials_.slots) {
        MakeOwnCopy(s);
        out.push_back(s.material);
    }
    return out;
}

void Renderer::Describe(TypeBuilder<Renderer>& t) {
    // Both keys fill the same slots, and each read replaces them, so the two do not add up.
    t.Field("material", &Renderer::materials_)
        .Field("materials", &Renderer::materials_)
        .Field("shadowCastingMode", &Renderer::shadowCastingMode)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

// ---- MeshRenderer ----

void MeshRenderer::OnEffectiveEnabledChanged(bool enabled) { EnabledList<MeshRenderer>::Track(*this, enabled); }

Bounds MeshRenderer::bounds() const {
    const Vector3 origin = transform().position();
    if (!mesh || mesh->vertices.empty()) return Bounds(origin, Vector3::zero());
    const Bounds local = mesh->bounds();
    // Starts at the transformed centre, so the box does not stretch to the world origin.
    Bounds world(transform().TransformPoint(local.center), Vector3::zero());
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 e = local.extents;
        // The bits of corner pick the signs: 5 gives +x, -y, +z. All eight are needed because
        // rotation can make any of them the outermost; a unit cube turned 45 degrees about y grows
        // to about 1.41 in x and z.
        const Vector3 p = local.center + Vector3(corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y, corner & 4 ? e.z : -e.z);
        world.Encapsulate(transform().TransformPoint(p));
    }
    return world;
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) { t.Inherits<Renderer>().Field("mesh", &MeshRenderer::mesh); }

// ---- SkinnedMeshRenderer ----

void SkinnedMeshRenderer::OnEffectiveEnabledChanged(bool enabled) {
    EnabledList<SkinnedMeshRenderer>::Track(*this, enabled);
}

void SkinnedMeshRenderer::set_sharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // Weights are stored by shape index, which means nothing in another mesh.
    weights_.clear();
    ++deformVersion_;
}

bool SkinnedMeshRenderer::CheckIndex(int index, const char* what) const {
    // Without a mesh the count is 0, so every index is logged and refused.
    const int count = mesh_ ? mesh_->blendShapeCount() : 0;
    if (index >= 0 && index < count) return true;
    Log::Error(std::string(what) + ": blend shape index " + std::to_string(index) + " is out of range (the mesh of '" +
               gameObject().name() + "' has " + std::to_string(count) + ")");
    return false;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!CheckIndex(index, "SetBlendShapeWeight")) return;
    const auto i = static_cast<std::size_t>(index);
    if (weights_.size() <= i) weights_.resize(i + 1, 0.0f);
    // Setting the same weight again leaves the version alone and so causes no new upload.
    if (weights_[i] == weight) return;
    weights_[i] = weight;
    ++deformVersion_;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (!CheckIndex(index, "GetBlendShapeWeight")) return 0.0f;
    const auto i = static_cast<std::size_t>(index);
    return i < weights_.size() ? weights_[i] : 0.0f;
}

// Adds each shape's offsets scaled by weight / 100 to a copy of the mesh: weight 50 on an offset
// of (0, 2, 0) moves the vertex up by 1. Shapes add up independently, and without a mesh both
// outputs end up empty.
void SkinnedMeshRenderer::BakeVertices(std::vector<Vector3>& vertices, std::vector<Vector3>& normals) const {
    vertices.clear();
    normals.clear();
    if (!mesh_) return;
    vertices = mesh_->vertices;
    normals = mesh_->normals;
    bool bentNormals = false;
    // Weights can also come from data, so the list may be shorter or longer than the mesh's
    // shapes.
    const std::size_t shapes = std::min(weights_.size(), mesh_->blendShapes.size());
    for (std::size_t s = 0; s < shapes; ++s) {
        const float w = weights_[s] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& shape = mesh_->blendShapes[s];
        for (std::size_t v = 0; v < vertices.size() && v < shape.deltaVertices.size(); ++v)
            vertices[v] += shape.deltaVertices[v] * w;
        for (std::size_t v = 0; v < normals.size() && v < shape.deltaNormals.size(); ++v) {
            normals[v] += shape.deltaNormals[v] * w;
            bentNormals = true;
        }
    }
    // Added offsets change a normal's length, so it is restored; untouched normals stay exactly as
    // the mesh has them.
    if (bentNormals)
        for (Vector3& n : normals) n = n.normalized();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    out = mesh_ ? *mesh_ : Mesh{};
    // The shapes are already in the baked vertices; keeping them would let them be applied twice.
    out.blendShapes.clear();
    BakeVertices(out.vertices, out.normals);
}

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Inherits<Renderer>()
        .Field("sharedMesh", &SkinnedMeshRenderer::mesh_)
        .Field("blendShapeWeights", &SkinnedMeshRenderer::weights_);
}

}  // namespace vuvad
