/*
 * Makes meshes from built-in shapes, OBJ text and JSON records. Mesh::Load tries these in that
 * order, so a file named like a shape is not reached. The shape functions write through
 * MeshBuilder, which winds triangles by their normals, while ParseObj mirrors x and reverses the
 * winding itself. Files without complete normals get them from RecalculateNormals, and JSON meshes
 * must also pass Validate before they are returned.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/core/Resources.h"
#include "engine/render/AssetFile.h"

namespace vuvad {

// Matches case exactly; of several shapes with the same name the first wins, and -1 means none.
int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (std::size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // Starts from a real vertex, because a box started at the origin would always include the
    // origin. Blend shape offsets are not counted.
    Bounds b(vertices.front(), Vector3::zero());
    for (const Vector3& v : vertices) b.Encapsulate(v);
    return b;
}

// Sums the face normals at each vertex and then normalizes. The cross product is as long as twice
// the triangle's area, so large faces weigh more. Vertices at the same position but with different
// indices are not joined, which leaves a crease between them.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto a = static_cast<std::size_t>(triangles[t]), b = static_cast<std::size_t>(triangles[t + 1]),
                   c = static_cast<std::size_t>(triangles[t + 2]);
        // A negative index turns into a huge unsigned one, so this single test catches both ends.
        // Load calls this method before Validate, so bad indices can get here.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        const Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals) n = n.normalized();
}

// Returns the first problem found, or an empty string. Normals and uvs may be absent, but if
// present they need one entry per vertex.
std::string Mesh::Validate() const {
    const std::size_t n = vertices.size();
    if (!normals.empty() && normals.size() != n)
        return "has " + std::to_string(normals.size()) + " normals for " + std::to_string(n) + " vertices";
    if (!uv.empty() && uv.size() != n)
        return "has " + std::to_string(uv.size()) + " uvs for " + std::to_string(n) + " vertices";
    if (triangles.size() % 3 != 0) return "has a triangle list whose length is not a multiple of 3";
    // The message casts before subtracting because an unsigned count of 0 minus 1 would wrap; a
    // mesh without vertices reports 0..-1.
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= n)
            return "triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) + ", outside 0.." +
                   std::to_string(static_cast<long long>(n) - 1);
    // Position offsets are required for every vertex; normal offsets may be left out altogether.
    for (const BlendShape& s : blendShapes) {
        if (s.deltaVertices.size() != n || (!s.deltaNormals.empty() && s.deltaNormals.size() != n))
            return "blend shape '" + s.name + "' does not have one offset per vertex";
    }
    return {};
}

void BlendShape::Describe(TypeBuilder<BlendShape>& t) {
    t.Field("name", &BlendShape::name)
        .Field("deltaVertices", &BlendShape::deltaVertices)
        .Field("deltaNormals", &BlendShape::deltaNormals);
}

void Mesh::Describe(TypeBuilder<Mesh>& t) {
    t.Field("vertices", &Mesh::vertices)
        .Field("normals", &Mesh::normals)
        .Field("uv", &Mesh::uv)
        .Field("triangles", &Mesh::triangles)
        .Field("blendShapes", &Mesh::blendShapes);
}

// ---- built-in shapes ----

namespace {

constexpr int kSegments = 16;  // around
// Has to stay even: Capsule splits the sphere at kRings / 2, which is the equator only for an even
// count.
constexpr int kRings = 12;     // pole to pole

// Collects one shape. Vertex fills positions, normals and uvs together, so the three lists stay
// equally long, and returns the new index. Triangle reads those vertices back, so they must be
// added before the faces that use them.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>()) { mesh_->name = std::move(name); }

    int Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        mesh_->vertices.push_back(p);
        mesh_->normals.push_back(n);
        mesh_->uv.push_back(uv);
        return mesh_->vertexCount() - 1;
    }
    // Winds the triangle to face along its vertex normals; slivers at the poles are dropped.
    void Triangle(int a, int b, int c) {
        const auto& v = mesh_->vertices;
        const auto& n = mesh_->normals;
        const Vector3 face = Vector3::Cross(v[static_cast<std::size_t>(b)] - v[static_cast<std::size_t>(a)],
                                            v[static_cast<std::size_t>(c)] - v[static_cast<std::size_t>(a)]);
        // At a pole two corners of a quad coincide, so one of its triangles has no area. Rounding
        // can leave a tiny remainder there, hence a threshold and not a test for zero.
        if (face.sqrMagnitude() < 1e-12f) return;
        const Vector3 facing = n[static_cast<std::size_t>(a)] + n[static_cast<std::size_t>(b)] + n[static_cast<std::size_t>(c)];
        // Swapping two corners flips the face, so callers can pass corners in either direction
        // round as long as the vertex normals are right.
        if (Vector3::Dot(face, facing) < 0.0f) std::swap(b, c);
        mesh_->triangles.insert(mesh_->triangles.end(), {a, b, c});
    }
    // The corners must go round the edge in order, since the quad is cut along the diagonal from a
    // to c.
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Rows of (columns + 1) vertices, the last column repeating the first for the texture seam.
    void Stitch(int firstRow, int rows, int columns) {
        // With 16 columns a row holds 17 vertices, so row 1, column 0 joins 17, 18, 35 and 34.
        // `rows` counts rows of vertices, which makes one band fewer.
        const int stride = columns + 1;
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int a = firstRow + r * stride + c;
                Quad(a, a + 1, a + stride + 1, a + stride);
            }
    }
    // Hands the mesh over and leaves the builder empty, so it must be the last call.
    std::shared_ptr<Mesh> Done() { return std::move(mesh_); }

private:
    std::shared_ptr<Mesh> mesh_;
};

// Ring 0 is the +y pole and ring `rings` the -y pole. Ring 1 of 2 is therefore the equator, which
// Cylinder uses to get a plain circle.
Vector3 OnUnitSphere(int ring, int rings, int segment, int segments = kSegments) {
    const float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = 2.0f * kPi * static_cast<float>(segment) / static_cast<float>(segments);
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

// The radius is 0.5, so the unit direction serves as the normal unchanged. Segment `segments`
// repeats segment 0 with u = 1 in place of 0; without it the whole texture would be squeezed
// backwards into the last column.
std::shared_ptr<Mesh> Sphere(int segments, int rings) {
    MeshBuilder b("Sphere");
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const Vector3 n = OnUnitSphere(r, rings, s, segments);
            b.Vertex(n * 0.5f, n,
                     {static_cast<float>(s) / static_cast<float>(segments), 1.0f - static_cast<float>(r) / static_cast<float>(rings)});
        }
    b.Stitch(0, rings + 1, segments);
    return b.Done();
}

// Each step keeps its outline within about a pixel of a true circle at the sizes it is drawn:
// the bounding sphere is 1.7 times as wide as the ball.
std::shared_ptr<Mesh> Sphere() {
    // The coarser steps come from the two-argument overload, which does not fill `coarser`, so the
    // steps do not nest.
    std::shared_ptr<Mesh> sphere = Sphere(kSegments, kRings);
    sphere->coarser = {{Sphere(12, 8), 110.0f}, {Sphere(8, 6), 40.0f}, {Sphere(6, 4), 16.0f}};
    return sphere;
}

std::shared_ptr<Mesh> Capsule() {
    // Two half spheres pulled 0.5 apart; the equator ring appears twice, once per half.
    MeshBuilder b("Capsule");
    // Each half adds 7 rows, 14 in all. Stitch also joins the two equator rows, at y 0.5 and -0.5,
    // and that band is the straight side.
    int rows = 0;
    for (int half = 0; half < 2; ++half)
        for (int r = half * kRings / 2; r <= (half + 1) * kRings / 2; ++r, ++rows)
            for (int s = 0; s <= kSegments; ++s) {
                const Vector3 n = OnUnitSphere(r, kRings, s);
                const Vector3 p = n * 0.5f + Vector3(0.0f, half == 0 ? 0.5f : -0.5f, 0.0f);
                b.Vertex(p, n, {static_cast<float>(s) / kSegments, (p.y + 1.0f) * 0.5f});
            }
    b.Stitch(0, rows, kSegments);
    return b.Done();
}

std::shared_ptr<Mesh> Cylinder() {
    MeshBuilder b("Cylinder");
    for (int row = 0; row < 2; ++row)
        for (int s = 0; s <= kSegments; ++s) {
            const Vector3 n = OnUnitSphere(1, 2, s);  // on the equator
            b.Vertex(n * 0.5f + Vector3(0.0f, row == 0 ? 1.0f : -1.0f, 0.0f), n,
                     {static_cast<float>(s) / kSegments, row == 0 ? 1.0f : 0.0f});
        }
    b.Stitch(0, 2, kSegments);
    // The caps get rim vertices of their own: sharing those of the side would share their outward
    // normals and round off the edge in shading.
    for (float y : {1.0f, -1.0f}) {
        const Vector3 n(0.0f, y, 0.0f);
        const int centre = b.Vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        for (int s = 0; s < kSegments; ++s) {
            const Vector3 p = OnUnitSphere(1, 2, s) * 0.5f;
            b.Vertex({p.x, y, p.z}, n, {p.x + 0.5f, p.z + 0.5f});
        }
        // The remainder closes the fan: after segment 15 comes rim vertex 0. Both caps use the
        // same order, and Triangle turns whichever faces inwards.
        for (int s = 0; s < kSegments; ++s) b.Triangle(centre, centre + 1 + s, centre + 1 + (s + 1) % kSegments);
    }
    return b.Done();
}

// Each face has four vertices of its own, 24 in all, so normals stay flat and each side shows the
// full texture. The other two axes follow in cyclic order: for x, u runs along y and v along z.
std::shared_ptr<Mesh> Cube() {
    MeshBuilder b("Cube");
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[axis] * sign;
            const Vector3 u = axes[(axis + 1) % 3] * 0.5f, v = axes[(axis + 2) % 3] * 0.5f;
            const Vector3 c = n * 0.5f;
            const int first = b.Vertex(c - u - v, n, {0, 0});
            b.Vertex(c + u - v, n, {1, 0});
            b.Vertex(c + u + v, n, {1, 1});
            b.Vertex(c - u + v, n, {0, 1});
            b.Quad(first, first + 1, first + 2, first + 3);
        }
    return b.Done();
}

// Spans 10 by 10 units around the origin, facing up, as 2 by 2 cells: 9 vertices and 8 triangles.
std::shared_ptr<Mesh> Plane() {
    constexpr int kCells = 2;
    MeshBuilder b("Plane");
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            const float u = static_cast<float>(x) / kCells, v = static_cast<float>(z) / kCells;
            b.Vertex({u * 10.0f - 5.0f, 0.0f, v * 10.0f - 5.0f}, Vector3::up(), {u, v});
        }
    b.Stitch(0, kCells + 1, kCells);
    return b.Done();
}

// One unit square in the xy plane, facing -z.
std::shared_ptr<Mesh> Quad() {
    MeshBuilder b("Quad");
    const int first = b.Vertex({-0.5f, -0.5f, 0.0f}, Vector3::back(), {0, 0});
    b.Vertex({0.5f, -0.5f, 0.0f}, Vector3::back(), {1, 0});
    b.Vertex({0.5f, 0.5f, 0.0f}, Vector3::back(), {1, 1});
    b.Vertex({-0.5f, 0.5f, 0.0f}, Vector3::back(), {0, 1});
    b.Quad(first, first + 1, first + 2, first + 3);
    return b.Done();
}

// The sizes are compared first because std::equal here takes no end for b. The casts matter too:
// std::tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Builds a new mesh on every call; a value outside the enum gives null.
std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return Sphere();
        case PrimitiveType::Capsule: return Capsule();
        case PrimitiveType::Cylinder: return Cylinder();
        case PrimitiveType::Cube: return Cube();
        case PrimitiveType::Plane: return Plane();
        case PrimitiveType::Quad: return Quad();
    }
    return nullptr;
}

// Ignores case and takes "Box" for the cube. The position in the name list is cast to the enum, so
// the names must stay in the order of the enumerators.
std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name) {
    if (SameLetters(name, "Box")) return PrimitiveType::Cube;
    const auto& names = EnumNames<PrimitiveType>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameLetters(name, names[i])) return static_cast<PrimitiveType>(i);
    return std::nullopt;
}

// ---- files ----

namespace {

// Reads only as many numbers as asked for; anything after them on the line, such as a fourth
// coordinate, is ignored.
bool ParseFloats(std::istringstream& in, float* out, int count) {
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i])) return false;
    return true;
}

// "7", "7/2", "7//3", "7/2/3"; 1-based, negative counts back from the end. 0 when absent.
bool ParseCorner(std::string_view word, std::size_t counts[3], long long out[3]) {
    // 0 can mark an absent part because the indices given in a file start at 1 and a written 0 is
    // rejected below.
    out[0] = out[1] = out[2] = 0;
    for (int k = 0; k < 3; ++k) {
        const auto slash = word.find('/');
        std::string_view part = word.substr(0, slash);
        if (!part.empty()) {
            long long value = 0;
            auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
            if (ec != std::errc() || ptr != part.data() + part.size() || value == 0) return false;
            // `counts` holds what was read before this face. With 8 positions, -1 becomes 8 and -8
            // becomes 1, while -9 becomes 0 and fails the range check.
            if (value < 0) value += static_cast<long long>(counts[k]) + 1;
            if (value < 1 || value > static_cast<long long>(counts[k])) return false;
            out[k] = value;
        } else if (k == 0) {
            return false;
        }
        if (slash == std::string_view::npos) break;
        word.remove_prefix(slash + 1);
    }
    return true;
}

}  // namespace

// OBJ faces index positions, uvs and normals separately, but a mesh has one index for all three.
// Each distinct triple therefore becomes one vertex, found again through `corners`. Tags not
// handled below are skipped, and any malformed line that is handled ends the parse with null and
// its line number.
std::shared_ptr<Mesh> Mesh::ParseObj(std::string_view text, const std::string& name, std::string* error) {
    std::vector<Vector3> positions, fileNormals;
    std::vector<Vector2> uvs;
    std::map<std::tuple<long long, long long, long long>, int> corners;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    bool anyMissingNormal = false;
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "meshes/" + name + ".obj line " + std::to_string(lineNumber) + ": " + why;
        return nullptr;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::istringstream in(line);
        std::string tag;
        if (!(in >> tag) || tag[0] == '#') continue;
        float f[3];
        // The file's space is right-handed; mirroring x makes it ours.
        if (tag == "v") {
            if (!ParseFloats(in, f, 3)) return fail("a position needs three numbers");
            positions.emplace_back(-f[0], f[1], f[2]);
        } else if (tag == "vn") {
            if (!ParseFloats(in, f, 3)) return fail("a normal needs three numbers");
            fileNormals.emplace_back(-f[0], f[1], f[2]);
        } else if (tag == "vt") {
            if (!ParseFloats(in, f, 2)) return fail("a texture coordinate needs two numbers");
            uvs.emplace_back(f[0], f[1]);
        } else if (tag == "f") {
            std::size_t counts[3] = {positions.size(), uvs.size(), fileNormals.size()};
            std::vector<int> polygon;
            std::string word;
            while (in >> word) {
                long long idx[3];
                if (!ParseCorner(word, counts, idx)) return fail("bad face corner '" + word + "'");
                auto key = std::make_tuple(idx[0], idx[1], idx[2]);
                // The vertex count before the push is the index the new vertex will get. For a
                // triple seen before, nothing is inserted and `it` leads to the earlier vertex.
                auto [it, added] = corners.try_emplace(key, mesh->vertexCount());
                if (added) {
                    mesh->vertices.push_back(positions[static_cast<std::size_t>(idx[0] - 1)]);
                    // Missing uvs and normals are filled with zeros so that the lists keep the
                    // same length as the vertices.
                    mesh->uv.push_back(idx[1] ? uvs[static_cast<std::size_t>(idx[1] - 1)] : Vector2::zero());
                    mesh->normals.push_back(idx[2] ? fileNormals[static_cast<std::size_t>(idx[2] - 1)] : Vector3::zero());
                    anyMissingNormal = anyMissingNormal || idx[2] == 0;
                }
                polygon.push_back(it->second);
            }
            // Larger polygons are cut into a fan from the first corner, which suits convex ones:
            // corners 0, 1, 2, 3 give (0, 2, 1) and (0, 3, 2).
            if (polygon.size() < 3) return fail("a face needs at least three corners");
            // Mirroring turned the file's counter-clockwise fronts clockwise... from behind: reverse.
            for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
                mesh->triangles.insert(mesh->triangles.end(), {polygon[0], polygon[i + 1], polygon[i]});
        }
    }
    // Vertices come from face corners only, so a file that lists positions but no faces ends here
    // too.
    if (mesh->vertices.empty()) return fail("no faces");
    // A single corner without a normal replaces all normals, including those the file supplied.
    if (anyMissingNormal) mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Load(const std::string& name, std::string* error) {
    if (auto type = PrimitiveTypeFromName(name)) return CreatePrimitiveMesh(*type);
    if (name.empty() || name.find("..") != std::string::npos) {
        if (error) *error = "bad mesh name '" + name + "'";
        return nullptr;
    }
    const auto folder = Resources::Root() / "meshes";
    std::error_code ec;
    // The .obj wins when both files exist. Passing ec makes a file system error count as no such
    // file instead of throwing.
    if (std::filesystem::is_regular_file(folder / (name + ".obj"), ec)) {
        std::ifstream in(folder / (name + ".obj"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return ParseObj(text.str(), name, error);
    }
    auto mesh = std::make_shared<Mesh>();
    const std::string display = "meshes/" + name + ".json";
    if (!render_detail::ReadRecordFile(Resources::Root() / display, display, *mesh, error)) {
        // A missing file gets a message naming both formats that were tried; for a file that
        // exists, the reader's own message stays.
        if (error && !std::filesystem::exists(Resources::Root() / display, ec))
            *error = "no meshes/" + name + ".json or .obj";
        return nullptr;
    }
    mesh->name = name;
    // This may run on unchecked triangles, since RecalculateNormals skips those with bad indices;
    // Validate then reports them.
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    if (std::string problem = mesh->Validate(); !problem.empty()) {
        if (error) *error = display + ": the mesh " + problem;
        return nullptr;
    }
    return mesh;
}

}  // namespace vuvad
