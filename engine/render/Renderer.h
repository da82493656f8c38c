#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace vuvad {

// The materials of a renderer, one per slot. In data, "material" is one name and "materials" a list.
class MaterialSlots {
public:
    struct Slot {
        std::shared_ptr<Material> material;
        bool ownCopy = false;  // made by this renderer's material(); nobody else draws with it
    };
    std::vector<Slot> slots;
};

template <>
struct FieldCodec<MaterialSlots> {
    static const char* Name() { return "materials"; }
    static void Read(const Json& j, MaterialSlots& out, LoadContext& ctx);
};

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// Base of everything drawn with materials. sharedMaterial is the asset itself: changing it changes
// every renderer using it. material() gives this renderer its own copy on first use (a default white
// material when it had none) and keeps returning that copy until another material is set.
class Renderer : public Behaviour {
public:
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;  // kept for data; not drawn
    int sortingOrder = 0;  // among transparent renderers of the same queue

    std::shared_ptr<Material> sharedMaterial() const;
    void set_sharedMaterial(std::shared_ptr<Material> material);
    std::vector<std::shared_ptr<Material>> sharedMaterials() const;
    void set_sharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    int materialCount() const { return static_cast<int>(materials_.slots.size()); }

    std::shared_ptr<Material> material();
    void set_material(std::shared_ptr<Material> material) { set_sharedMaterial(std::move(material)); }
    std::vector<std::shared_ptr<Material>> materials();

    static void Describe(TypeBuilder<Renderer>& t);

protected:
    Renderer() = default;  // only its kinds are components

private:
    MaterialSlots materials_;
};
VUVAD_TYPE(Renderer, "Renderer");

// A mesh drawn with the renderer's materials (one per submesh; the engine's meshes have one).
// `mesh` in data is a built-in shape ("Sphere", "Cube", "Cylinder", "Capsule", "Plane", "Quad") or
// a mesh under assets/meshes/.
class MeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;

    // The mesh's box in world space (around the transformed box); empty at the object without a mesh.
    Bounds bounds() const;

    static void Describe(TypeBuilder<MeshRenderer>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;
};
VUVAD_TYPE(MeshRenderer, "MeshRenderer");

// A mesh deformed by blend-shape weights (0..100 per shape; other values extrapolate).
class SkinnedMeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
    void set_sharedMesh(std::shared_ptr<Mesh> mesh);

    // An index outside the mesh's shapes is logged and ignored (reads 0).
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    // Changes whenever the weights or the mesh change, so the front end re-uploads only then.
    std::uint64_t deformVersion() const { return deformVersion_; }
    // The deformed vertices and normals.
    void BakeVertices(std::vector<Vector3>& vertices, std::vector<Vector3>& normals) const;
    // A copy of the mesh in its deformed pose.
    void BakeMesh(Mesh& out) const;

    static void Describe(TypeBuilder<SkinnedMeshRenderer>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;

private:
    bool CheckIndex(int index, const char* what) const;
    std::shared_ptr<Mesh> mesh_;
    std::vector<float> weights_;  // may be shorter than the mesh's shape list: missing ones are 0
    std::uint64_t deformVersion_ = 1;
};
VUVAD_TYPE(SkinnedMeshRenderer, "SkinnedMeshRenderer");

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::ShadowCastingMode, "Off", "On", "TwoSided", "ShadowsOnly");
