/*
 * Draws one frame of the scene with OpenGL. FindLights runs first, then each camera in depth order
 * gets a View, an optional shadow pass, and a gathering pass that sorts visible meshes into opaque
 * groups and blended entries. Opaque meshes are drawn first, then the sky, fixed text, blended
 * meshes, lines and particles, and text that faces the camera. One instance buffer and one upload
 * list serve both the shadow and the mesh passes, so each pass fills them just before use, and
 * DrawBlended relies on what DrawOpaque uploaded. Uploaded geometry, deformed meshes and shadow
 * caster states live on between frames, while poses are worked out anew each frame.
 */
#include "engine/render/gl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <unordered_set>
#include <utility>

#include "engine/core/DrawnPose.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyGradient.h"
#include "engine/render/TextMesh3D.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/ui/Utf8.h"

namespace vuvad::gl {

namespace {

// Compiled once per set of SHADOWS, GLOSS and TEXTURED: the software rasteriser runs every line
// of a fragment shader for every pixel, branch or no branch, so each draw gets only what it uses.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iUvTransform;
uniform mat4 uViewProjection;
uniform float uWorldMapping;
uniform float uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
flat out vec4 vColor;
out vec3 vAmbient;
out vec3 vDirect;
#if SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
out vec3 vShadow;
#endif
#if GLOSS
out vec3 vNormal;
out vec3 vWorld;
#endif
#if TEXTURED
out vec2 vUv;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vec3 n = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    n /= max(length(n), 1e-6);
    // Ambient and diffuse light vary smoothly over low-poly faces: per vertex is enough.
    vAmbient = mix(vec3(1.0), mix(uAmbientGround, uAmbientSky, 0.5 + 0.5 * n.y), uLit);
    vDirect = uLightColor * (max(dot(n, uLightDirection), 0.0) * uLit);
#if SHADOWS
    // Looked up a little off the surface, so that a face does not shadow itself.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz;
#endif
#if GLOSS
    vNormal = n;
    vWorld = world.xyz;
#endif
    vColor = iColor;
#if TEXTURED
    vec2 uv = aUv;
    if (uWorldMapping > 0.0) {
        vec3 a = abs(n);
        uv = (a.y > 0.5 ? world.xz : a.x > 0.5 ? world.zy : world.xy) * uWorldMapping;
    }
    vUv = uv * iUvTransform.xy + iUvTransform.zw;
#endif
}
)";

// Shadow dims only the direct light, so a face in full shadow keeps its ambient part. With
// uShadowStrength 0.6 and a tap of 0, Shadow() gives 1 - 0.6 * (1 - 0) = 0.4 of the direct light.
// The highlight's exponent runs from 8 to 128 with uGloss, 68 at 0.5, so a glossier surface shows
// a smaller and brighter spot.
const char* kMeshFragment = R"(
flat in vec4 vColor;
in vec3 vAmbient;
in vec3 vDirect;
out vec4 fragColor;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
float Shadow() {
    // One filtered tap: four depth tests blended, a soft edge at the price the software
    // rasteriser can pay for every pixel.
    float s = texture(uShadowMap, vShadow);
    return 1.0 - uShadowStrength * (1.0 - s);
}
#endif
#if GLOSS
in vec3 vNormal;
in vec3 vWorld;
uniform float uGloss;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uEye;
#endif
void main() {
    vec4 c = vColor;
#if TEXTURED
    c *= texture(uTexture, vUv);
#endif
#if SHADOWS
    float shadow = Shadow();
#else
    float shadow = 1.0;
#endif
    vec3 rgb = c.rgb * (vAmbient + vDirect * shadow);
#if GLOSS
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(uLightDirection + v);
    float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 128.0, uGloss)) * uGloss * shadow;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.35 * uGloss;
    rgb += uLightColor * highlight + uAmbientSky * rim;
#endif
    fragColor = vec4(rgb, c.a);
}
)";

// Depth only, as the light sees the casters.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// Empty on purpose: the depth of each fragment is written without any shader output.
const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Frames between two calls of Sweep, about two seconds at 60 frames a second. A mesh that has gone
// keeps its GPU buffers until then.
constexpr int kSweepEveryFrames = 120;

// Glyph sizes baked for world text: the smallest at least as large as the text appears.
constexpr std::array<int, 11> kWorldGlyphSizes{12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};

// Matches parts of the shader's name, case included, so "UI" anywhere in it is enough. An unlit
// material gets no gloss and no shadows in AddMesh, and DrawShadowMap does not let it cast any.
bool IsUnlit(const std::string& shader) {
    return shader.find("Unlit") != std::string::npos || shader.find("UI") != std::string::npos ||
           shader.find("Sprite") != std::string::npos || shader.find("Particle") != std::string::npos;
}

// Used on a scale, it gives the factor by which a bounding sphere must grow to still hold the
// stretched mesh: a scale of (-3, 1, 2) gives 3.
float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Scale first, then rotation, then position, the same order in which PoseOf composes a child with
// its parent. Culling, sky hiding and text corners rely on it agreeing with the TRS matrix the
// meshes are drawn with.
Vector3 Apply(const Vector3& position, const Quaternion& rotation, const Vector3& scale, Vector3 local) {
    return position + rotation * Vector3::Scale(scale, local);
}

// The distinct corners of a closed mesh that lies behind every one of its faces, if it has at most
// `limit` of them; else none.
std::vector<Vector3> SolidConvexCorners(const Mesh& mesh, std::size_t limit) {
    // Vertices at exactly the same place are merged, because a mesh splits them wherever normals
    // or texture coordinates differ. A cube stored with 24 vertices comes out with 8 corners.
    std::vector<Vector3> corners;
    std::vector<std::size_t> corner(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3 v = mesh.vertices[i];
        auto it = std::find_if(corners.begin(), corners.end(), [&](Vector3 c) { return c.x == v.x && c.y == v.y && c.z == v.z; });
        if (it == corners.end()) {
            // Giving up at the first corner past the limit also keeps the linear search above
            // short: a mesh of thousands of distinct points costs no more than a few dozen
            // comparisons per vertex up to that point.
            if (corners.size() == limit) return {};
            corners.push_back(v);
            it = corners.end() - 1;
        }
        corner[i] = static_cast<std::size_t>(it - corners.begin());
    }
    // Closed: every edge between corners borders exactly two triangles, once each way.
    std::map<std::pair<std::size_t, std::size_t>, int> edges;
    // The largest coordinate sets the tolerance of the convexity test, so that it suits small and
    // large meshes alike. For a mesh reaching 2 units from its origin a corner may stand 0.0002 in
    // front of a face.
    float size = 0.0f;
    for (const Vector3& c : corners) size = std::max(size, MaxAbs(c));
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const std::size_t k[3] = {corner[static_cast<std::size_t>(mesh.triangles[t])],
                                  corner[static_cast<std::size_t>(mesh.triangles[t + 1])],
                                  corner[static_cast<std::size_t>(mesh.triangles[t + 2])]};
        // A triangle that has lost a corner to the merging has no area and no usable normal, and
        // its edges would upset the count.
        if (k[0] == k[1] || k[1] == k[2] || k[0] == k[2]) continue;
        for (int e = 0; e < 3; ++e) edges[{k[e], k[(e + 1) % 3]}]++;
        const Vector3 a = corners[k[0]];
        const Vector3 out = Vector3::Cross(corners[k[1]] - a, corners[k[2]] - a).normalized();
        // The normal follows the winding, so every corner has to lie on or behind each face. One
        // corner in front means a dent, or a mesh wound inside out, and the mesh does not qualify.
        for (const Vector3& c : corners)
            if (Vector3::Dot(out, c - a) > 1e-4f * size) return {};
    }
    if (edges.empty()) return {};
    // A cube's 12 triangles give 36 directed edges that pair up into 18. Take one triangle away
    // and three edges have no partner, so the open mesh is turned down: the sky could be seen
    // through it.
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) return {};
    }
    return corners;
}

void SetColor(float out[4], Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

}  // namespace

// Deletes GL objects, so the context they were made in must still be current. The zero test covers
// a renderer whose Init failed before the instance buffer was made.
SceneRenderer::~SceneRenderer() {
    for (auto& [key, e] : meshes_) FreeMesh(e.gpu);
    for (auto& [key, e] : skinned_) FreeMesh(e.gpu);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

// A shader, sprite or sky failure ends the start with false and the reason in `error`. A shadow
// map that cannot be made is only logged: shadowsSupported_ stays false, and Render then skips the
// shadow pass and no mesh picks a shadowed program.
bool SceneRenderer::Init(std::string* error) {
    for (int variant = 0; variant < kVariants; ++variant)
        if (!meshPrograms_[variant].Build(variant, error)) return false;
    if (!shadowProgram_.Build("shadow", kShadowVertex, kShadowFragment, error)) return false;
    if (!sprites_.Init(error)) return false;
    if (!sky_.Init(error)) return false;
    shadowViewProjection_ = shadowProgram_.Uniform("uLightViewProjection");
    std::string shadowError;
    shadowsSupported_ = shadowMap_.Init(&shadowError);
    if (!shadowsSupported_) Log::Warning("drawing without shadows: " + shadowError);
    glGenBuffers(1, &instanceBuffer_);
    return true;
}

// ---- geometry ----

void SceneRenderer::FreeMesh(GpuMesh& gpu) {
    // Resetting the struct matters as much as the deletes: UploadMesh takes a zero vao as the sign
    // that it must create the buffers and the attribute layout again.
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ebo) glDeleteBuffers(1, &gpu.ebo);
    gpu = GpuMesh{};
}

// Interleaves position, normal and texture coordinate as 8 floats, 32 bytes a vertex. `vertices`
// and `normals` replace the mesh's own when given, which is how SkinnedFor passes a deformed pose.
// A vertex without a normal gets up, one without a texture coordinate gets zero.
void SceneRenderer::UploadMesh(GpuMesh& gpu, const Mesh& mesh, const std::vector<Vector3>* vertices,
                               const std::vector<Vector3>* normals, bool dynamic) {
    const auto& pos = vertices ? *vertices : mesh.vertices;
    const auto& nrm = normals ? *normals : mesh.normals;
    std::vector<float> data;
    data.reserve(pos.size() * 8);
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const Vector3 n = i < nrm.size() ? nrm[i] : Vector3::up();
        const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2::zero();
        data.insert(data.end(), {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, uv.x, uv.y});
    }
    // Only the first upload sets the attribute layout and the indices. A later call on the same
    // GpuMesh replaces just the vertex data, so it must come from a mesh with the same triangles;
    // SkinnedFor frees the GpuMesh when the mesh changes.
    const bool fresh = gpu.vao == 0;
    if (fresh) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    glBindVertexArray(gpu.vao);
    // Has to be bound before the glVertexAttribPointer calls below, since each of them records the
    // buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (fresh) {
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        // Locations 3 to 11 are read once per instance, not per vertex. Only the divisor is fixed
        // here; where they read from changes with each draw, in SetupInstanceAttributes.
        for (GLuint a = 3; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        // The vertex array remembers this binding, so it must be made while gpu.vao is bound;
        // draws then need only bind the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        std::vector<GLuint> indices(mesh.triangles.begin(), mesh.triangles.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
        gpu.indexCount = static_cast<GLsizei>(indices.size());
    }
    glBindVertexArray(0);
    // The sphere reaches from the middle of the box to its corner: extents of (1, 2, 2) give a
    // radius of 3.
    const Bounds b = mesh.bounds();
    gpu.center = b.center;
    gpu.radius = b.extents.magnitude();
    // Only meshes that keep their shape can hide the sky by precomputed corners, and the test is
    // too slow to repeat on each deformation. At most 16 corners also keeps HideSky cheap.
    if (fresh && !dynamic) gpu.solidCorners = SolidConvexCorners(mesh, 16);
}

// Uploads a mesh on first use and hands out the cached copy after that. The cache goes by address,
// and the weak reference tells whether the mesh at that address is still the one uploaded. Returns
// null for a mesh that is missing, empty or refused.
SceneRenderer::GpuMesh* SceneRenderer::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh) return nullptr;
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && it->second.source.lock() == mesh) return it->second.gpu.indexCount ? &it->second.gpu : nullptr;
    // A new mesh has been allocated where an old one used to be. The old buffers go, and the flag
    // makes DrawShadowMap redraw its still layer, because caster states recognise a mesh by the
    // address of its GpuMesh alone.
    if (it != meshes_.end()) {
        FreeMesh(it->second.gpu);
        meshes_.erase(it);
        stillMeshesFreed_ = true;
    }
    // The entry is made before the mesh is checked. A refused or empty mesh so stays in the cache
    // with no indices, and the error is logged once instead of every frame.
    MeshEntry& e = meshes_[mesh.get()];
    e.source = mesh;
    if (std::string problem = mesh->Validate(); !problem.empty()) {
        Log::Error("mesh '" + mesh->name + "' is not drawn: " + problem);
        return nullptr;
    }
    if (mesh->triangles.empty()) return nullptr;
    UploadMesh(e.gpu, *mesh, nullptr, nullptr, false);
    return &e.gpu;
}

// Searches from the end of the list and takes the first level whose limit lies above the size
// given. With levels below 200 and then below 50, 30 pixels picks the last, 120 the first, and 300
// keeps `gpu`. A level that cannot be drawn is passed over for the one before it. A null mesh, as
// for skinned ones, has no levels.
SceneRenderer::GpuMesh* SceneRenderer::DetailFor(const Mesh* mesh, GpuMesh* gpu, float pixels) {
    if (!mesh) return gpu;
    for (auto it = mesh->coarser.rbegin(); it != mesh->coarser.rend(); ++it)
        if (pixels < it->belowPixels)
            if (GpuMesh* coarse = MeshFor(it->mesh)) return coarse;
    return gpu;
}

SceneRenderer::GpuMesh* SceneRenderer::SkinnedFor(const SkinnedMeshRenderer& renderer) {
    const std::shared_ptr<Mesh> mesh = renderer.sharedMesh();
    if (!mesh || mesh->triangles.empty()) return nullptr;
    const ObjectHandle h = renderer.handle();
    // Index in the high half, generation in the low one: a new renderer that takes over an old
    // slot gets an entry of its own rather than the geometry of the last owner.
    const std::uint64_t key = (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
    SkinnedEntry& e = skinned_[key];
    // Render clears this mark at the start of the frame and frees the entries that still lack it
    // at the end.
    e.seen = true;
    // The renderer shows another mesh than before, so the buffers with their fixed indices are of
    // no use. The check is made here, once per change of mesh, and its outcome kept in `refused`.
    if (e.mesh != mesh.get()) {
        FreeMesh(e.gpu);
        e.mesh = mesh.get();
        e.deformVersion = 0;
        const std::string problem = mesh->Validate();
        e.refused = !problem.empty();
        if (e.refused) Log::Error("skinned mesh '" + mesh->name + "' is not drawn: " + problem);
    }
    if (e.refused) return nullptr;
    // Baking and uploading happen only when the deformation has moved on. The shadow pass and
    // several cameras can ask within one frame and share the same upload.
    if (!e.gpu.vao || e.deformVersion != renderer.deformVersion()) {
        std::vector<Vector3> vertices, normals;
        renderer.BakeVertices(vertices, normals);
        UploadMesh(e.gpu, *mesh, &vertices, &normals, true);
        e.deformVersion = renderer.deformVersion();
    }
    return &e.gpu;
}

// Aims the instance attributes at the instances starting `byteOffset` into the buffer; a group
// that starts at instance 5 passes 5 * sizeof(Instance). The vertex array to draw and
// instanceBuffer_ must both be bound. Moving the pointers takes the place of a base instance,
// which OpenGL 3.3 draw calls do not offer.
void SceneRenderer::SetupInstanceAttributes(std::size_t byteOffset) {
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(byteOffset + offset); };
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + c * 3 * sizeof(float)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, uv)));
}

// ---- poses and views ----

// Composed the way Transform composes them (position, rotation, lossy scale), once per frame.
const SceneRenderer::Pose& SceneRenderer::PoseOf(const Transform& t) {
    // Each transform is composed once and then found in poses_, so siblings share the work done
    // for their parents. Render empties the map at the start of a frame; without that, objects
    // would be drawn where they stood before.
    if (auto it = poses_.find(&t); it != poses_.end()) return it->second;
    Pose pose;
    if (const Transform* parent = t.parent()) {
        const Pose& p = PoseOf(*parent);
        // The parent's scale stretches the child's offset too: under an unrotated parent at (10,
        // 0, 0) with scale 2, a child at local (1, 0, 0) lands at (12, 0, 0).
        pose.position = Apply(p.position, p.rotation, p.scale, t.localPosition());
        pose.rotation = p.rotation * t.localRotation();
        pose.scale = Vector3::Scale(p.scale, t.localScale());
    } else {
        pose.position = t.localPosition();
        pose.rotation = t.localRotation();
        pose.scale = t.localScale();
    }
    DrawnPose::Own(t, pose.position, pose.rotation);
    return poses_.emplace(&t, pose).first->second;
}

SceneRenderer::View SceneRenderer::MakeView(const Camera& camera, int /*width*/, int height) const {
    View v{};
    v.viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    // Half the vertical angle in radians: a field of view of 60 degrees gives tan 30, about 0.577.
    v.tanHalfFov = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    v.aspect = camera.aspect();
    v.nearPlane = camera.nearClipPlane;
    v.farPlane = camera.farClipPlane;
    const Transform& t = camera.transform();
    v.position = t.position();
    const Quaternion q = t.rotation();
    v.forward = q * Vector3::forward();
    v.right = q * Vector3::right();
    v.up = q * Vector3::up();
    const Matrix4x4& m = v.viewProjection;
    // Planes from the rows of the clip matrix: w ± x, w ± y, w ± z.
    for (int i = 0; i < 6; ++i) {
        // Planes 0 and 1 come from x, 2 and 3 from y, 4 and 5 from z. The plus sign gives the
        // left, bottom and near side, the minus sign the opposite one.
        const int axis = i / 2;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        float p[4];
        for (int c = 0; c < 4; ++c) p[c] = m(3, c) + sign * m(axis, c);
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // Scaled to a normal of length one, so that putting a point into the plane gives a
        // distance in world units that Visible can compare with a radius.
        for (int c = 0; c < 4; ++c) v.planes[i][c] = len > 0.0f ? p[c] / len : p[c];
    }
    for (int layer = 0; layer < 32; ++layer) v.cullDistance[layer] = camera.CullDistance(layer);
    v.cullingMask = camera.cullingMask;
    v.spherical = camera.layerCullSpherical;
    v.heightPixels = static_cast<float>(height);
    // Pixels covered by one unit at distance one; divide by the depth for anything further away.
    // 1080 pixels and 60 degrees give about 935, so a thing 2 units tall at depth 10 covers some
    // 187 pixels.
    v.pixelsPerUnitAtOne = static_cast<float>(height) / (2.0f * std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f));
    return v;
}

bool SceneRenderer::Visible(const View& view, int layer, Vector3 center, float radius) const {
    // A layer outside 0 to 31 is never visible, and testing it first keeps the shift within the
    // mask's bits.
    if (layer < 0 || layer >= 32 || !(view.cullingMask & (1 << layer))) return false;
    const Vector3 offset = center - view.position;
    // Measured to the centre, either straight from the eye or only along the view direction. The
    // second lets things at the edge of the screen vanish at the same depth as those in the
    // middle.
    const float distance = view.spherical ? offset.magnitude() : Vector3::Dot(offset, view.forward);
    if (distance > view.cullDistance[layer]) return false;
    // Dropped only when the whole sphere lies outside one plane: with radius 2, a centre 1.5
    // behind a plane stays and one 2.5 behind goes. A sphere near a corner of the view may pass
    // although nothing of it shows, which costs a draw but leaves no hole.
    for (const auto& p : view.planes)
        if (p[0] * center.x + p[1] * center.y + p[2] * center.z + p[3] < -radius) return false;
    return true;
}

// Adds up all ambient lights, but takes only the first light of another kind in the list; later
// ones have no effect. The result holds for the whole frame and every camera.
void SceneRenderer::FindLights() {
    bool directional = false;
    bool ambient = false;
    Vector3 ambientSum, groundSum;
    // Stays zero unless the chosen light casts shadows, and zero makes Render leave out the shadow
    // pass.
    shadowStrength_ = 0.0f;
    for (const auto& ref : EnabledList<Light>::Items()) {
        const Light* light = ref.get();
        if (!light) continue;
        const Vector3 c(light->color.r * light->intensity, light->color.g * light->intensity,
                        light->color.b * light->intensity);
        if (light->type == LightType::Ambient) {
            ambient = true;
            ambientSum += c;
            // A ground colour with zero alpha counts as not set, and the light's own colour serves
            // from below as well.
            const Color g = light->groundColor.a > 0.0f ? light->groundColor : light->color;
            groundSum += Vector3(g.r, g.g, g.b) * light->intensity;
        } else if (!directional) {
            directional = true;
            // Points towards the light, against the way it shines, because the shaders take the
            // dot product of this with the normal.
            lightDirection_ = -(light->transform().rotation() * Vector3::forward()).normalized();
            lightColor_ = c;
            if (light->shadows != LightShadows::None) shadowStrength_ = Mathf::Clamp01(light->shadowStrength);
        }
    }
    if (!directional) {
        // From above and behind the viewer's right shoulder, as a new scene's sun.
        lightDirection_ = -(Quaternion::Euler(50.0f, -30.0f, 0.0f) * Vector3::forward()).normalized();
        lightColor_ = Vector3(0.7f, 0.68f, 0.62f);
    }
    // Without an ambient light, a sky dim enough that a lit face does not wash out to white.
    ambient_ = ambient ? ambientSum : directional ? Vector3(0.3f, 0.31f, 0.34f) : Vector3(0.42f, 0.43f, 0.46f);
    // With no ambient light, ground and sky get the same colour, so the shader's blend between
    // them comes out even whichever way a face looks.
    ambientGround_ = ambient ? groundSum : ambient_;
}

// ---- meshes ----

void SceneRenderer::AddMesh(const View& view, const Renderer& renderer, const Mesh* mesh, GpuMesh* gpu) {
    // Culls one renderer, picks its level of detail, and files it as an opaque instance or a
    // blended entry; nothing is drawn yet. Render must already have set shadowsDrawn_ and
    // skyDrawn_ for this camera, and the shadow map must be fitted to it, since all three are used
    // below.
    const int layer = renderer.gameObject().layer();
    const std::shared_ptr<Material> shared = renderer.sharedMaterial();
    const Material* material = shared.get();
    const Pose& pose = PoseOf(renderer.transform());
    const Vector3 center = Apply(pose.position, pose.rotation, pose.scale, gpu->center);
    const float radius = gpu->radius * MaxAbs(pose.scale);
    if (!Visible(view, layer, center, radius)) return;
    const float depth = Vector3::Dot(center - view.position, view.forward);
    // Only when the eye's plane lies outside the sphere, which also keeps the division away from
    // zero and negative depths. The size passed is the sphere's diameter in pixels: radius 1 at
    // depth 20 with 935 pixels per unit gives about 94.
    if (depth > radius) gpu = DetailFor(mesh, gpu, 2.0f * radius * view.pixelsPerUnitAtOne / depth);

    Instance inst;
    const Matrix4x4 model = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
    std::copy(model.m.begin(), model.m.end(), inst.model);
    const Matrix4x4 rot = Matrix4x4::Rotate(pose.rotation);
    // Normals need the inverse of the scale to stay square to a stretched surface. With scale (2,
    // 1, 1) a normal of (0.71, 0.71, 0) turns into (0.35, 0.71, 0), which the vertex shader brings
    // back to length one. An axis flattened to zero gives 0 here instead of infinity.
    const float inv[3] = {pose.scale.x != 0.0f ? 1.0f / pose.scale.x : 0.0f, pose.scale.y != 0.0f ? 1.0f / pose.scale.y : 0.0f,
                          pose.scale.z != 0.0f ? 1.0f / pose.scale.z : 0.0f};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) inst.normal[c * 3 + r] = rot(r, c) * inv[c];

    Color color = material ? material->color : Color(0.9f, 0.9f, 0.9f, 1.0f);
    SetColor(inst.color, color);
    // Starts as an untextured, lit, unshadowed draw, which is also what a renderer without a
    // material gets. A negative product of the scales means an odd number of flipped axes: (-1, 1,
    // 1) is mirrored, (-1, -1, 1) is not.
    GroupKey key{gpu, shared_.textures.white(), false, true, pose.scale.x * pose.scale.y * pose.scale.z < 0.0f, false, 0.0f, 0.0f};
    inst.uv[0] = inst.uv[1] = 1.0f;
    inst.uv[2] = inst.uv[3] = 0.0f;
    bool transparent = false;
    if (material) {
        key.lit = !IsUnlit(material->shader);
        key.gloss = key.lit ? material->glossiness : 0.0f;
        if (material->mainTexture) {
            key.texture = shared_.textures.Get(material->mainTexture);
            key.textured = true;
            key.worldMapping = material->worldMapping;
            inst.uv[0] = material->mainTextureScale.x;
            inst.uv[1] = material->mainTextureScale.y;
            inst.uv[2] = material->mainTextureOffset.x;
            inst.uv[3] = material->mainTextureOffset.y;
        }
        transparent = material->isTransparent();
    }
    // Things outside the shadow map take the program without the lookup, which spares its cost for
    // each of their pixels.
    key.shadowed = shadowsDrawn_ && key.lit && shadowMap_.Covers(center, radius);
    // Blended things leave here, before the sky is told about them: the sky has to show through
    // them.
    if (transparent) {
        blended_.push_back({material->effectiveRenderQueue(), renderer.sortingOrder, depth, key, inst});
        return;
    }
    // Opaque draws with equal keys end up in one instanced call. The key holds everything that
    // cannot differ within a call; colour and texture placement travel with the instance instead.
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.key == key; });
    if (it == groups_.end()) {
        groups_.push_back({key, {}, {}});
        it = groups_.end() - 1;
    }
    // The two lists run in parallel: DrawOpaque sorts indices by the depths and uses them to pick
    // from the instances.
    it->instances.push_back(inst);
    it->depths.push_back(depth);
    if (skyDrawn_ && !gpu->solidCorners.empty()) HideSky(view, pose, *gpu);
}

void SceneRenderer::HideSky(const View& view, const Pose& pose, const GpuMesh& gpu) {
    // Projects the solid's corners to the screen and marks their hull as covered, so that the sky
    // need not be filled in there. The hull matches the drawn shape only because
    // SolidConvexCorners accepted the mesh. The margin is in units of a screen 2 units high: two
    // pixels of 1080 are 4 / 1080, about 0.0037.
    std::vector<Vector2> outline;
    outline.reserve(gpu.solidCorners.size());
    for (const Vector3& local : gpu.solidCorners) {
        const Vector3 world = Apply(pose.position, pose.rotation, pose.scale, local);
        const Matrix4x4& m = view.viewProjection;
        const float w = m(3, 0) * world.x + m(3, 1) * world.y + m(3, 2) * world.z + m(3, 3);
        // Cut by the near or far plane, it shows its inside or is not there: it hides nothing.
        if (!(w > view.nearPlane && w < view.farPlane)) return;
        outline.push_back({(m(0, 0) * world.x + m(0, 1) * world.y + m(0, 2) * world.z + m(0, 3)) / w,
                           (m(1, 0) * world.x + m(1, 1) * world.y + m(1, 2) * world.z + m(1, 3)) / w});
    }
    // Two pixels to spare, for the edges' rounding.
    sky_.hidden().CoverHull(std::move(outline), 4.0f / view.heightPixels);
}

bool SceneRenderer::MeshProgram::Build(int variant, std::string* error) {
    const bool shadows = variant & kShadowed, gloss = variant & kGlossy, textured = variant & kTextured;
    // The version has to come before everything else in a GLSL source, so it is put in front
    // together with the switches; the shared shader texts carry none of their own.
    const std::string defines = std::string("#version 330 core\n#define SHADOWS ") + (shadows ? "1" : "0") +
                                "\n#define GLOSS " + (gloss ? "1" : "0") + "\n#define TEXTURED " + (textured ? "1" : "0") + "\n";
    const std::string name =
        std::string("mesh") + (shadows ? "+shadows" : "") + (gloss ? "+gloss" : "") + (textured ? "+texture" : "");
    if (!program.Build(name.c_str(), (defines + kMeshVertex).c_str(), (defines + kMeshFragment).c_str(), error)) return false;
    // No variant uses all of these. OpenGL gives an absent uniform the location -1 and ignores
    // values set there, which lets SelectMeshProgram set the whole list for whichever variant it
    // picks.
    viewProjection = program.Uniform("uViewProjection");
    lightDirection = program.Uniform("uLightDirection");
    lightColor = program.Uniform("uLightColor");
    ambientSky = program.Uniform("uAmbientSky");
    ambientGround = program.Uniform("uAmbientGround");
    lit = program.Uniform("uLit");
    texture = program.Uniform("uTexture");
    glossiness = program.Uniform("uGloss");
    eye = program.Uniform("uEye");
    shadowMatrix = program.Uniform("uShadowMatrix");
    shadowOffset = program.Uniform("uShadowOffset");
    shadowMap = program.Uniform("uShadowMap");
    shadowStrength = program.Uniform("uShadowStrength");
    worldMapping = program.Uniform("uWorldMapping");
    return true;
}

void SceneRenderer::UseMeshProgram(const View& view) {
    // Begins a mesh pass. Only the address of the view is kept, so it must outlive the pass.
    // Forgetting the current program forces SelectMeshProgram to bind one again, as sky, sprites
    // or shadows may have used another in between. Texture unit 0 is left active because DrawGroup
    // binds the group's texture there.
    meshView_ = &view;
    currentMesh_ = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsSupported_ ? shadowMap_.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
}

void SceneRenderer::SelectMeshProgram(const GroupKey& key) {
    const int variant = (key.shadowed ? kShadowed : 0) | (key.gloss > 0.0f ? kGlossy : 0) | (key.textured ? kTextured : 0);
    const MeshProgram& p = meshPrograms_[variant];
    // The values below are the same for the whole pass, so they are set only on a change of
    // program. What differs between groups is set in DrawGroup.
    if (currentMesh_ == &p) return;
    currentMesh_ = &p;
    const View& view = *meshView_;
    glUseProgram(p.program.id());
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, view.viewProjection.data());
    glUniform3f(p.lightDirection, lightDirection_.x, lightDirection_.y, lightDirection_.z);
    glUniform3f(p.lightColor, lightColor_.x, lightColor_.y, lightColor_.z);
    glUniform3f(p.ambientSky, ambient_.x, ambient_.y, ambient_.z);
    glUniform3f(p.ambientGround, ambientGround_.x, ambientGround_.y, ambientGround_.z);
    glUniform3f(p.eye, view.position.x, view.position.y, view.position.z);
    glUniform1i(p.texture, 0);
    glUniform1i(p.shadowMap, 1);
    glUniform1f(p.shadowStrength, shadowStrength_);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadowMap_.textureMatrix().data());
    // One and a half shadow texels in world units: with texels of 0.04 the lookup starts 0.06 off
    // the surface.
    glUniform1f(p.shadowOffset, 1.5f * shadowMap_.texelSize());
}

// Draws `count` instances starting at `first`, both counted in instances within the last upload.
// UseMeshProgram must have been called for the pass. The program is selected before the three
// uniforms are set, since glUniform writes to whichever program is in use.
void SceneRenderer::DrawGroup(const GroupKey& key, std::size_t first, std::size_t count, RenderStats& stats) {
    glBindVertexArray(key.mesh->vao);
    SetupInstanceAttributes(first * sizeof(Instance));
    glBindTexture(GL_TEXTURE_2D, key.texture);
    SelectMeshProgram(key);
    glUniform1f(currentMesh_->lit, key.lit ? 1.0f : 0.0f);
    glUniform1f(currentMesh_->glossiness, key.gloss);
    glUniform1f(currentMesh_->worldMapping, key.worldMapping);
    // Clockwise is the front here. A mirrored scale turns the winding round on screen, and without
    // the switch back-face culling would drop the near side and show the inside.
    glFrontFace(key.mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, key.mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    stats.drawCalls++;
    stats.meshInstances += static_cast<int>(count);
    stats.meshTriangles += static_cast<long>(key.mesh->indexCount / 3) * static_cast<long>(count);
}

// Keeps casters in two layers: those that have stood still for a while stay drawn in a layer kept
// between frames, and only the moving ones are drawn each time. First it notes the state of each
// caster, then decides whether the still layer is out of date, then fills and draws the groups. It
// has to run before AddMesh, which asks the fitted map what it covers.
void SceneRenderer::DrawShadowMap(const View& view, int width, int height, RenderStats& stats) {
    bool redrawStill = shadowMap_.Fit(view.position, view.forward, view.right, view.up, view.tanHalfFov, view.aspect,
                                      view.nearPlane, view.farPlane, lightDirection_);
    // A freed mesh may have left its shadow in the still layer, or a new one may have taken its
    // address and pass for unchanged.
    redrawStill = redrawStill || stillMeshesFreed_;
    stillMeshesFreed_ = false;
    for (auto& [key, c] : casterStates_) c.seen = false;
    auto cast = [&](const Renderer& renderer, const Mesh* mesh, GpuMesh* gpu, bool deforms) {
        const Material* material = renderer.sharedMaterial().get();
        // A renderer without a material does cast. Transparent and unlit ones do not.
        if (material && (material->isTransparent() || IsUnlit(material->shader))) return;
        const int layer = renderer.gameObject().layer();
        if (layer < 0 || layer >= 32 || !(view.cullingMask & (1 << layer))) return;
        const Pose& pose = PoseOf(renderer.transform());
        const Vector3 center = Apply(pose.position, pose.rotation, pose.scale, gpu->center);
        const float radius = gpu->radius * MaxAbs(pose.scale);
        if (!shadowMap_.Reaches(center, radius)) return;
        // Detail goes by the size in shadow map texels, not screen pixels: radius 1 with texels of
        // 0.02 counts as 100. The shadow may therefore use another level than the mesh on screen.
        gpu = DetailFor(mesh, gpu, 2.0f * radius / shadowMap_.texelSize());
        const Matrix4x4 model = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
        const ObjectHandle h = renderer.handle();
        CasterState& c = casterStates_[(static_cast<std::uint64_t>(h.index) << 32) | h.generation];
        // Compared exactly, so the least movement or a change of level starts the count again. A
        // deforming mesh never counts as still, even when its transform rests.
        if (!deforms && c.mesh == gpu && std::equal(model.m.begin(), model.m.end(), c.model)) {
            ++c.stillFrames;
        } else {
            // It moved away from where the still layer shows it.
            if (c.inStill) redrawStill = true;
            c.stillFrames = 0;
            c.mesh = gpu;
            std::copy(model.m.begin(), model.m.end(), c.model);
        }
        c.seen = true;
    };
    for (const auto& ref : EnabledList<MeshRenderer>::Items())
        if (MeshRenderer* r = ref.get())
            if (GpuMesh* gpu = MeshFor(r->mesh)) cast(*r, r->mesh.get(), gpu, false);
    for (const auto& ref : EnabledList<SkinnedMeshRenderer>::Items())
        if (SkinnedMeshRenderer* r = ref.get())
            if (GpuMesh* gpu = SkinnedFor(*r)) cast(*r, nullptr, gpu, true);
    // What was not seen in this pass is forgotten, so a caster that comes back starts counting
    // afresh as a moving one.
    for (auto it = casterStates_.begin(); it != casterStates_.end();) {
        CasterState& c = it->second;
        if (!c.seen) {
            // Gone, hidden or out of reach: the still layer must lose it.
            if (c.inStill) redrawStill = true;
            it = casterStates_.erase(it);
            continue;
        }
        // One that has stood long enough joins the still layer at its next redraw, or makes one.
        if (!c.inStill && c.stillFrames >= kJoinStillAfter) redrawStill = true;
        ++it;
    }

    // Emptied but kept, to reuse their memory. DrawCasters later removes the groups that got no
    // instance, without touching the mesh they point to.
    for (CasterGroup& g : stillCasters_) g.instances.clear();
    for (CasterGroup& g : movingCasters_) g.instances.clear();
    for (auto& [key, c] : casterStates_) {
        // Membership changes only along with a redraw, so inStill tells what the kept layer really
        // shows. A caster already in a layer that is not redrawn goes into neither list; one
        // outside it goes to the moving casters. Nothing is drawn twice and nothing is left out.
        if (redrawStill) c.inStill = c.stillFrames >= kStillAfter;
        if (redrawStill && c.inStill) AddCaster(stillCasters_, c);
        if (!c.inStill) AddCaster(movingCasters_, c);
    }
    if (redrawStill) {
        shadowMap_.BeginStill();
        DrawCasters(stillCasters_, stats);
        shadowMap_.End(width, height);
    }
    bool moving = false;
    for (const CasterGroup& g : movingCasters_) moving = moving || !g.instances.empty();
    // With nothing moving, the still layer is sampled as it is, and the second pass is saved.
    if (!moving) {
        shadowMap_.SampleStill();
        return;
    }
    shadowMap_.BeginMoving();
    DrawCasters(movingCasters_, stats);
    shadowMap_.End(width, height);
}

void SceneRenderer::WaitUntilDrawn() {
    // A rasteriser that finishes a render target before it can be sampled would otherwise wait at
    // the first shadowed draw, and finish everything queued ahead of it first (the sky, a whole
    // screen): far longer than the few moving casters take now.
    GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Without a fence there is nothing to wait for; drawing goes on and only the gain in time is
    // lost.
    if (!drawn) return;
    glClientWaitSync(drawn, GL_SYNC_FLUSH_COMMANDS_BIT, 100'000'000);  // ns; a stuck driver does not hang the game
    glDeleteSync(drawn);
}

// Grouped by mesh alone, as the depth pass uses no material. Only the matrix is filled in: the
// shadow vertex shader reads no normal, colour or texture placement, so those stay zero.
void SceneRenderer::AddCaster(std::vector<CasterGroup>& groups, const CasterState& caster) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const CasterGroup& g) { return g.mesh == caster.mesh; });
    if (it == groups.end()) {
        groups.push_back({caster.mesh, {}});
        it = groups.end() - 1;
    }
    Instance inst{};
    std::copy(std::begin(caster.model), std::end(caster.model), inst.model);
    it->instances.push_back(inst);
}

void SceneRenderer::DrawCasters(std::vector<CasterGroup>& groups, RenderStats& stats) {
    // Meshes gone since the last frame leave their groups.
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const CasterGroup& g) { return g.instances.empty(); }),
                 groups.end());
    if (groups.empty()) return;
    // The list is shared with DrawOpaque, which clears it again. The groups go in one behind the
    // other, and `offset` below follows in the same order to find each group's first instance.
    upload_.clear();
    for (const CasterGroup& g : groups) upload_.insert(upload_.end(), g.instances.begin(), g.instances.end());
    glUseProgram(shadowProgram_.id());
    glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, shadowMap_.lightViewProjection().data());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Both sides: thin pieces and open meshes cast whichever way they face the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on faces that slant, so that rounding does
    // not make a lit surface shadow itself. It is switched off again below so that later passes
    // are not shifted.
    glPolygonOffset(1.5f, 4.0f);
    ShadowMap::KeepEdgesLit(true);
    std::size_t offset = 0;
    for (const CasterGroup& g : groups) {
        glBindVertexArray(g.mesh->vao);
        SetupInstanceAttributes(offset * sizeof(Instance));
        glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(g.instances.size()));
        offset += g.instances.size();
        stats.drawCalls++;
        stats.shadowCasters += static_cast<int>(g.instances.size());
    }
    ShadowMap::KeepEdgesLit(false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

void SceneRenderer::DrawOpaque(const View& view, RenderStats& stats) {
    // Every instance of the view goes up at once: the opaque groups, then the blended ones far to near.
    upload_.clear();
    // Near to far, so that the depth test rejects what is hidden before it is shaded: the software
    // rasteriser of a small machine is bound by the pixels it fills.
    for (Group& g : groups_) {
        // Sorts indices instead of the much larger instances: depths of 9, 2 and 5 give the order
        // 1, 2, 0. Near to far holds within a group only; the groups themselves stay in the order
        // in which they were first met.
        depthOrder_.resize(g.instances.size());
        for (std::uint32_t i = 0; i < depthOrder_.size(); ++i) depthOrder_[i] = i;
        std::sort(depthOrder_.begin(), depthOrder_.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return g.depths[a] < g.depths[b]; });
        for (std::uint32_t i : depthOrder_) upload_.push_back(g.instances[i]);
    }
    // Queue first, then the renderers' own order, then far to near.
    std::stable_sort(blended_.begin(), blended_.end(), [](const Blended& a, const Blended& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;
    });
    // Counted in instances: after 40 opaque ones, the first blended entry sits at 40. DrawBlended
    // uses this offset and uploads nothing, so the buffer must keep its contents until then.
    blendedOffset_ = upload_.size();
    for (const Blended& b : blended_) upload_.push_back(b.instance);
    if (upload_.empty()) return;

    // Comes before the upload because it binds instanceBuffer_, the buffer that glBufferData
    // fills.
    UseMeshProgram(view);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    std::size_t offset = 0;
    for (const Group& g : groups_) {
        DrawGroup(g.key, offset, g.instances.size(), stats);
        offset += g.instances.size();
    }
    // The last group may have been mirrored; what is drawn next expects clockwise fronts.
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

void SceneRenderer::DrawBlended(const View& view, RenderStats& stats) {
    if (blended_.empty()) return;
    // Set up again, since the sky and the text have been drawn since DrawOpaque and use programs
    // and bindings of their own.
    UseMeshProgram(view);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    UseAlphaBlending();
    // Tested against the opaque depth but not written, so that a pane does not cut away blended
    // things drawn after it.
    glDepthMask(GL_FALSE);
    // Only neighbours with equal keys share a call, because the sorted order has to stand: keys A,
    // A, B, A take three draws, not two.
    for (std::size_t i = 0; i < blended_.size();) {
        std::size_t j = i + 1;
        while (j < blended_.size() && blended_[j].key == blended_[i].key) ++j;
        DrawGroup(blended_[i].key, blendedOffset_ + i, j - i, stats);
        i = j;
    }
    // Needed beyond this pass too: glClear obeys the depth mask, and the next camera's depth would
    // otherwise not be cleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

// ---- blended sprites: lines, trails, text, particles ----

void SceneRenderer::AddSpriteQuad(GLuint texture, bool alphaOnly, const Vector3 corners[4], const float uv[4][2],
                                  const float color[4]) {
    // A quad joins the last batch only if it matches in both texture and kind. Batches are not
    // reordered, so quads are blended in the order they were added.
    if (spriteBatches_.empty() || spriteBatches_.back().texture != texture || spriteBatches_.back().alphaOnly != alphaOnly)
        spriteBatches_.push_back({texture, alphaOnly, spriteVertices_.size(), 0});
    // Corners run round the quad, which is split along the diagonal from 0 to 2; each quad so
    // takes 6 vertices.
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i : kOrder)
        spriteVertices_.push_back({corners[i].x, corners[i].y, corners[i].z, color[0], color[1], color[2], color[3],
                                   uv[i][0], uv[i][1]});
    spriteBatches_.back().count += 6;
}

namespace {

// The side vectors of a camera-facing strip through `points`.
std::vector<Vector3> StripSides(const std::vector<Vector3>& points, const std::vector<float>& widths, Vector3 eye,
                                Vector3 fallback) {
    std::vector<Vector3> sides(points.size());
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Taken from the point before to the point after, so that neighbouring segments meet in a
        // shared edge. At either end the point itself stands in for the missing neighbour.
        const Vector3 tangent = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        Vector3 side = Vector3::Cross(tangent, eye - points[i]);
        const float len = side.magnitude();
        // Points that coincide, or a strip running straight at the eye, leave no direction to
        // widen in, and dividing by the length would give no usable vector.
        side = len > 1e-6f ? side / len : fallback;
        sides[i] = side * (widths[i] * 0.5f);
    }
    return sides;
}

}  // namespace

void SceneRenderer::CollectLines(const View& view) {
    auto strip = [&](const std::vector<Vector3>& points, const std::vector<float>& widths, const std::vector<Color>& colors,
                     const Material* material) {
        // One point makes no segment, and `last` below would be zero and divide by it.
        if (points.size() < 2) return;
        const Color tint = material ? material->color : Color::white();
        const GLuint texture = material && material->mainTexture ? shared_.textures.Get(material->mainTexture)
                                                                 : shared_.textures.white();
        const auto sides = StripSides(points, widths, view.position, view.up);
        const float last = static_cast<float>(points.size() - 1);
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector3 corners[4] = {points[i] - sides[i], points[i] + sides[i], points[i + 1] + sides[i + 1],
                                        points[i + 1] - sides[i + 1]};
            // The texture is stretched once over the whole strip by point number, not by length:
            // with 5 points the first segment covers 0 to 0.25.
            const float u0 = static_cast<float>(i) / last, u1 = static_cast<float>(i + 1) / last;
            const float uv[4][2] = {{u0, 0.0f}, {u0, 1.0f}, {u1, 1.0f}, {u1, 0.0f}};
            // One colour per segment (its start): the strip is split into quads anyway.
            float color[4];
            // The middle between the colours at the segment's two ends, multiplied by the
            // material's colour.
            SetColor(color, Color::Lerp(colors[i], colors[i + 1], 0.5f) * tint);
            AddSpriteQuad(texture, false, corners, uv, color);
        }
    };

    std::vector<Vector3> points;
    std::vector<float> widths;
    std::vector<Color> colors;
    for (const auto& ref : EnabledList<LineRenderer>::Items()) {
        const LineRenderer* line = ref.get();
        if (!line || line->positionCount() < 2) continue;
        const int layer = line->gameObject().layer();
        if (layer < 0 || layer >= 32 || !(view.cullingMask & (1 << layer))) continue;
        points.clear();
        widths.clear();
        colors.clear();
        const int n = line->positionCount();
        for (int i = 0; i < n; ++i) points.push_back(line->GetWorldPosition(i));
        // The first point is repeated to close the ring. It is added before `last` is taken, so
        // width and colour reach their end values back at the start.
        if (line->loop) points.push_back(points.front());
        const float last = static_cast<float>(points.size() - 1);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float t = static_cast<float>(i) / last;
            widths.push_back(line->startWidth + (line->endWidth - line->startWidth) * t);
            colors.push_back(Color::Lerp(line->startColor, line->endColor, t));
        }
        strip(points, widths, colors, line->sharedMaterial().get());
    }

    const float now = Time::time();
    for (const auto& ref : EnabledList<TrailRenderer>::Items()) {
        const TrailRenderer* trail = ref.get();
        if (!trail) continue;
        const int layer = trail->gameObject().layer();
        if (layer < 0 || layer >= 32 || !(view.cullingMask & (1 << layer))) continue;
        points.clear();
        widths.clear();
        colors.clear();
        // With a trail time of 2 seconds, a point 0.5 seconds old gets t = 0.25, a quarter of the
        // way from the start width and colour to the end ones. A time of zero or less gives every
        // point the start values.
        auto add = [&](Vector3 p, float age) {
            // 0 at the object, 1 at the oldest point the trail keeps.
            const float t = trail->time > 0.0f ? std::clamp(age / trail->time, 0.0f, 1.0f) : 0.0f;
            points.push_back(p);
            widths.push_back(trail->startWidth + (trail->endWidth - trail->startWidth) * t);
            colors.push_back(Color::Lerp(trail->startColor, trail->endColor, t));
        };
        for (const auto& p : trail->points()) add(p.position, now - p.time);
        // Joins the strip to the object where it is drawn in this frame; recorded points alone
        // would leave a gap behind it.
        if (trail->emitting) add(PoseOf(trail->transform()).position, 0.0f);
        strip(points, widths, colors, trail->sharedMaterial().get());
    }
}

// Lays out each text, places and culls it, then adds a quad for every glyph and rim pass. Render
// calls it twice per camera: fixed text goes before the blended meshes, text that faces the camera
// after them, and `facingCamera` picks which.
void SceneRenderer::CollectText(const View& view, bool facingCamera, RenderStats& stats) {
    // The rim: the glyphs drawn dark at eight offsets around the place of the fill.
    static constexpr float kRim[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    for (const auto& ref : EnabledList<TextMesh3D>::Items()) {
        const TextMesh3D* text = ref.get();
        if (!text || text->faceCamera != facingCamera || text->text.empty() || text->color.a <= 0.0f) continue;
        const Font* font = shared_.fonts.Get(text->font, text->bold);
        if (!font) return;
        const float lineUnits = text->fontSize / 10.0f * text->characterSize;
        // Written as a negation so that a size that is not a number is skipped along with zero and
        // negative ones.
        if (!(lineUnits > 0.0f)) continue;
        // The layout wants the em size while the text is measured by line height. For a font whose
        // line is 1.25 em high, a line of 1 unit gives an em of 0.8.
        const float em = lineUnits / font->LineHeight(1.0f);

        TextStyle style;
        style.size = em;
        style.align = text->alignment == TextAlignment::Left     ? HorizontalAlign::Left
                      : text->alignment == TextAlignment::Right ? HorizontalAlign::Right
                                                                : HorizontalAlign::Center;
        const TextBlock block = LayoutText(*font, DecodeUtf8(text->text), style);
        if (block.glyphs.empty()) continue;

        const int anchor = static_cast<int>(text->anchor);
        // The anchor counts row by row in threes: 5 is column 2, row 1, so the text ends at the
        // object's position and is centred on it vertically.
        const int column = anchor % 3, row = anchor / 3;
        const float ox = column == 0 ? 0.0f : column == 1 ? -block.width * 0.5f : -block.width;
        const float oy = row == 0 ? -block.top : row == 1 ? -(block.top + block.bottom) * 0.5f : -block.bottom;

        // A copy, because the facing and the growth below belong to this view only and must not
        // reach the pose cached for the frame.
        Pose pose = PoseOf(text->transform());
        if (text->faceCamera) {
            // Upright and square to the view; the text's -z side (its front) towards the eye.
            const float size = MaxAbs(pose.scale);
            pose.position += (view.position - pose.position).normalized() * (text->standOff * size);
            pose.rotation = Quaternion::LookRotation(view.forward, view.up);
            pose.scale = Vector3(size, size, size);
        }
        const Vector3 center = Apply(pose.position, pose.rotation, pose.scale,
                                     Vector3(ox + block.width * 0.5f, oy + (block.top + block.bottom) * 0.5f, 0.0f));
        // Half the diagonal of the block: 4 by 3 units give 2.5 before scaling.
        float radius = 0.5f * std::sqrt(block.width * block.width + block.height() * block.height()) * MaxAbs(pose.scale);
        const float distance = std::max(Vector3::Dot(center - view.position, view.forward), 1e-3f);
        // Height of the em in pixels. The depth was kept at 0.001 or more above, so text at or
        // behind the eye does not divide by zero here.
        float onScreen = em * std::fabs(pose.scale.y) * view.pixelsPerUnitAtOne / distance;
        if (text->minScreenSize > 0.0f && onScreen > 0.0f && onScreen < text->minScreenSize) {
            // Grown about its centre, so a far label keeps its place.
            const float grow = text->minScreenSize / onScreen;
            pose.position = center + (pose.position - center) * grow;
            pose.scale *= grow;
            radius *= grow;
            onScreen = text->minScreenSize;
        }
        if (!Visible(view, text->gameObject().layer(), center, radius)) continue;
        // The sizes run upwards, so the first that is large enough wins: 30 pixels take the 32
        // glyphs. Text larger than the last size keeps 128 and is magnified.
        int pixelSize = kWorldGlyphSizes.back();
        for (int s : kWorldGlyphSizes)
            if (static_cast<float>(s) >= onScreen) {
                pixelSize = s;
                break;
            }

        // World units for one atlas pixel: an em of 0.8 drawn from 32 pixel glyphs gives 0.025.
        // Multiplying by it makes the text the same size whichever glyph size was picked.
        const float k = em / static_cast<float>(pixelSize);
        const float page = static_cast<float>(shared_.atlas.pageSize());
        const float rim = text->outlineWidth * lineUnits;
        // Eight rim passes and then the fill, which must come last to lie on top. Without a rim
        // the single pass is the fill.
        const int passes = rim > 0.0f ? 9 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const bool fill = pass == passes - 1;
            const float dx = fill ? 0.0f : kRim[pass][0] * rim, dy = fill ? 0.0f : kRim[pass][1] * rim;
            float color[4];
            // The rim takes on the text's alpha as well, so that both fade out together.
            SetColor(color, fill ? text->color : Color(text->outlineColor.r, text->outlineColor.g, text->outlineColor.b,
                                                       text->outlineColor.a * text->color.a));
            for (const PlacedGlyph& g : block.glyphs) {
                const AtlasGlyph* a = shared_.atlas.Find(*g.font, g.glyph, pixelSize);
                if (!a || a->page < 0) continue;
                const float x0 = ox + g.x + static_cast<float>(a->left) * k + dx;
                const float x1 = x0 + static_cast<float>(a->width) * k;
                // y1 is the upper edge and takes vTop: rows in the atlas count downwards, while
                // the text's y goes up.
                const float y1 = oy + g.baseline - static_cast<float>(a->top) * k + dy;
                const float y0 = y1 - static_cast<float>(a->height) * k;
                const Vector3 corners[4] = {Apply(pose.position, pose.rotation, pose.scale, {x0, y0, 0.0f}),
                                            Apply(pose.position, pose.rotation, pose.scale, {x0, y1, 0.0f}),
                                            Apply(pose.position, pose.rotation, pose.scale, {x1, y1, 0.0f}),
                                            Apply(pose.position, pose.rotation, pose.scale, {x1, y0, 0.0f})};
                const float u0 = static_cast<float>(a->x) / page, u1 = static_cast<float>(a->x + a->width) / page;
                const float vTop = static_cast<float>(a->y) / page, vBottom = static_cast<float>(a->y + a->height) / page;
                const float uv[4][2] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
                // Glyph pages are resolved to textures at draw time: the page number stands in for now.
                AddSpriteQuad(static_cast<GLuint>(a->page), true, corners, uv, color);
                // Counted in the fill pass only, so a rim does not make one glyph count nine
                // times.
                if (fill) stats.worldGlyphs++;
            }
        }
    }
}

void SceneRenderer::CollectParticles(const View& view) {
    for (const auto& ref : EnabledList<ParticleSystem>::Items()) {
        const ParticleSystem* effect = ref.get();
        if (!effect || effect->particleCount() == 0) continue;
        const int layer = effect->gameObject().layer();
        if (layer < 0 || layer >= 32 || !(view.cullingMask & (1 << layer))) continue;
        const Material* material = effect->material.get();
        const Color tint = material ? material->color : Color::white();
        // Without a texture of its own a particle is drawn as the soft spot, not as a hard white
        // square.
        const GLuint texture = material && material->mainTexture ? shared_.textures.Get(material->mainTexture)
                                                                 : shared_.textures.softSpot();
        static constexpr float kUv[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        for (const auto& p : effect->particles()) {
            const Vector3 c = effect->WorldPosition(p);
            // Built from the camera's own right and up, so each quad is parallel to the screen. A
            // size of 0.4 reaches 0.2 to each side of the centre.
            const Vector3 r = view.right * (p.size * 0.5f), u = view.up * (p.size * 0.5f);
            const Vector3 corners[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
            float color[4];
            SetColor(color, p.color * tint);
            AddSpriteQuad(texture, false, corners, kUv, color);
        }
    }
}

void SceneRenderer::DrawSprites(const View& view, RenderStats& stats) {
    if (spriteVertices_.empty()) return;
    // After the glyphs have been collected and before any page is looked up below, so that the
    // textures hold what this batch needs.
    shared_.glyphTextures.Upload();
    sprites_.Begin(view.viewProjection, spriteVertices_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Strips and fixed text can be seen from behind, where culling would make them vanish.
    glDisable(GL_CULL_FACE);
    UseAlphaBlending();
    for (const SpriteBatch& b : spriteBatches_) {
        // For text the batch holds a page number, not a texture name; alphaOnly tells which of the
        // two it is. A page that has no texture is skipped.
        const GLuint texture = b.alphaOnly ? shared_.glyphTextures.Page(static_cast<int>(b.texture)) : b.texture;
        if (!texture) continue;
        if (b.alphaOnly) {
            // Text lies on the faces it labels: pull it forward so it never fights their depth.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -4.0f);
        }
        sprites_.Draw(texture, b.alphaOnly, b.first, b.count);
        if (b.alphaOnly) glDisable(GL_POLYGON_OFFSET_FILL);
        stats.drawCalls++;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    sprites_.End();
}

// ---- the frame ----

void SceneRenderer::Sweep() {
    // Frees the buffers of meshes nobody owns any more. The flag has the next shadow pass redraw
    // its still layer, where such a mesh may still be drawn.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            FreeMesh(it->second.gpu);
            it = meshes_.erase(it);
            stillMeshesFreed_ = true;
        } else {
            ++it;
        }
    }
    shared_.textures.Sweep();
}

// Draws every live camera into the same target. The counts in `stats` are added to and not reset,
// so the caller passes in a fresh one for each frame.
void SceneRenderer::Render(int width, int height, const RenderOptions& options, RenderStats& stats) {
    poses_.clear();
    for (auto& [key, e] : skinned_) e.seen = false;
    FindLights();

    std::vector<Camera*> cameras;
    for (const auto& ref : Camera::allCameras())
        if (Camera* c = ref.get(); c && !c->IsPendingDestroy()) cameras.push_back(c);
    // The camera with the lowest depth comes first and later ones draw over it. Equal depths keep
    // their order in the list, so the result does not flicker between frames.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (cameras.empty()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Only the first camera clears the colour and gets a sky. The others clear just the depth,
    // which lays their picture over what is already there.
    bool first = true;
    for (Camera* camera : cameras) {
        const View view = MakeView(*camera, width, height);
        const SkyGradient* sky = nullptr;
        if (first)
            for (const auto& ref : EnabledList<SkyGradient>::Items())
                if ((sky = ref.get())) break;
        // The shadow map first: its copy of the still layer waits for whatever is queued to draw.
        shadowsDrawn_ = options.shadows && shadowsSupported_ && shadowStrength_ > 0.0f;
        if (shadowsDrawn_) {
            DrawShadowMap(view, width, height, stats);
            WaitUntilDrawn();
        }
        // The sky kept from the last frame fills the screen in place of the clear colour.
        const bool skyKept = sky && sky_.DrawKept(view.forward, view.right, view.up, view.tanHalfFov, view.aspect,
                                                  sky->zenith, sky->horizon, sky->ground, width, height);
        // A kept sky has already filled the colours, and clearing them here would wipe it out.
        if (first && !skyKept) {
            const Color bg = camera->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        first = false;
        stats.cameras++;
        stats.skyKept = stats.skyKept || skyKept;

        // A sky that must be drawn anew waits until after the opaque meshes. Its record of hidden
        // areas is emptied now, before AddMesh starts to fill it for this view.
        skyDrawn_ = sky != nullptr && !skyKept;
        if (skyDrawn_) sky_.hidden().Clear();
        for (Group& g : groups_) {
            g.instances.clear();
            g.depths.clear();
        }
        groups_.clear();
        blended_.clear();
        for (const auto& ref : EnabledList<MeshRenderer>::Items()) {
            MeshRenderer* r = ref.get();
            if (!r) continue;
            if (GpuMesh* gpu = MeshFor(r->mesh)) AddMesh(view, *r, r->mesh.get(), gpu);
        }
        for (const auto& ref : EnabledList<SkinnedMeshRenderer>::Items()) {
            SkinnedMeshRenderer* r = ref.get();
            if (!r) continue;
            if (GpuMesh* gpu = SkinnedFor(*r)) AddMesh(view, *r, nullptr, gpu);
        }
        // Goes first among the mesh passes: it fills the depth that the sky, text and blended
        // draws are tested against, and uploads the blended instances as well.
        DrawOpaque(view, stats);
        if (skyDrawn_)
            sky_.Draw(view.forward, view.right, view.up, view.tanHalfFov, view.aspect, sky->zenith, sky->horizon, sky->ground);
        // Text labels opaque things, so it goes before what is seen through glass.
        if (options.drawWorldText) {
            spriteVertices_.clear();
            spriteBatches_.clear();
            CollectText(view, false, stats);
            DrawSprites(view, stats);
        }
        DrawBlended(view, stats);
        // Lines and particles share one list and come after all blended meshes. They are not
        // sorted against those, nor by distance among themselves.
        spriteVertices_.clear();
        spriteBatches_.clear();
        CollectLines(view);
        CollectParticles(view);
        DrawSprites(view, stats);
        // Numbers that face the camera go over trails and shields.
        if (options.drawWorldText) {
            spriteVertices_.clear();
            spriteBatches_.clear();
            CollectText(view, true, stats);
            DrawSprites(view, stats);
        }
    }

    // Entries that no pass asked for in this frame belong to renderers that are gone, disabled or
    // without triangles. In a frame without cameras nothing asks, so all of them are freed and
    // built again when next drawn.
    for (auto it = skinned_.begin(); it != skinned_.end();) {
        if (!it->second.seen) {
            FreeMesh(it->second.gpu);
            it = skinned_.erase(it);
        } else {
            ++it;
        }
    }
    if (++frame_ % kSweepEveryFrames == 0) Sweep();
}

}  // namespace vuvad::gl
