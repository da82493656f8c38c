#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vuvad {

// Per-vertex offsets that a skinned renderer mixes in by weight (100 = the full offset).
struct BlendShape {
    std::string name;
    std::vector<Vector3> deltaVertices;
    std::vector<Vector3> deltaNormals;  // empty: normals unchanged

    static void Describe(TypeBuilder<BlendShape>& t);
};

class Mesh;

// A coarser copy of a mesh, drawn in its place once the mesh's bounding sphere spans fewer than
// `belowPixels` pixels on screen (or texels of a shadow map): far away, a few pixels cannot show
// the difference, and a software rasteriser pays for every triangle.
struct MeshDetail {
    std::shared_ptr<const Mesh> mesh;
    float belowPixels = 0.0f;
};

// Geometry in the object's own space. Triangles are index triples, clockwise when seen from the
// side they face: Cross(b - a, c - a) points out of the front (the GL front end sets GL_CW).
// uv (0, 0) is the bottom-left of a texture.
class Mesh {
public:
    static constexpr const char* kAssetKind = "mesh";

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    std::vector<BlendShape> blendShapes;
    // Finest first; empty for most meshes (the built-in sphere has them).
    std::vector<MeshDetail> coarser;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    // -1 when absent.
    int GetBlendShapeIndex(std::string_view shapeName) const;
    // The box around the vertices (zero at the origin for an empty mesh).
    Bounds bounds() const;
    // Smooth normals from the triangles, each face weighted by its area.
    void RecalculateNormals();
    // Empty when the arrays agree with each other; otherwise what is wrong.
    std::string Validate() const;

    static void Describe(TypeBuilder<Mesh>& t);

    // Built-in shapes by name ("Sphere", "Cube", ...; case-insensitive), else assets/meshes/NAME.json
    // (the fields above; missing normals are computed) or NAME.obj (positions, uvs, normals, faces;
    // turned from the file's right-handed space into ours by mirroring x).
    static std::shared_ptr<Mesh> Load(const std::string& name, std::string* error);
    static std::shared_ptr<Mesh> ParseObj(std::string_view text, const std::string& name, std::string* error);
};

// The built-in shapes the game's data names, low-poly, at their usual sizes: sphere of diameter 1,
// unit cube, cylinder and capsule 2 high and 1 wide (along y), plane 10 x 10 facing up, quad 1 x 1
// facing -z (towards a camera looking along +z).
enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type);
std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name);

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::PrimitiveType, "Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad");
