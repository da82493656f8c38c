#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlCommon.h"
#include "engine/render/gl/RenderTypes.h"
#include "engine/render/gl/ShadowMap.h"
#include "engine/render/gl/SkyPass.h"

namespace vuvad {
class Camera;
class Transform;
class Material;
class Renderer;
class SkinnedMeshRenderer;
}  // namespace vuvad

namespace vuvad::gl {

// Draws the 3D world through every enabled camera, in increasing camera depth: opaque meshes
// (grouped by mesh and texture, one instanced draw per group), the sky gradient behind them when
// the scene has one, 3D text, transparent meshes back to front, then lines, trails and particles
// blended over them. One directional light, with soft shadows from a depth map, and a hemisphere
// ambient light the meshes; without Light components a default pair keeps colours readable.
class SceneRenderer {
public:
    explicit SceneRenderer(SharedResources& shared) : shared_(shared) {}
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string* error);
    // Without an enabled camera the frame is cleared to black.
    void Render(int width, int height, const RenderOptions& options, RenderStats& stats);

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        Vector3 center;
        float radius = 0.0f;
        // The corners of a closed, convex mesh with few of them (a box): it hides all of its
        // outline on screen. Empty for other meshes.
        std::vector<Vector3> solidCorners;
    };
    struct MeshEntry {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    struct SkinnedEntry {
        std::uint64_t deformVersion = 0;
        const Mesh* mesh = nullptr;
        GpuMesh gpu;
        bool refused = false;
        bool seen = false;
    };
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float uv[4];
    };
    struct GroupKey {
        const GpuMesh* mesh;
        GLuint texture;
        bool textured, lit, mirrored;
        bool shadowed;  // lit and where the shadow map reaches
        float gloss;
        float worldMapping;
        bool operator==(const GroupKey&) const = default;
    };
    struct Group {
        GroupKey key;
        std::vector<Instance> instances;
        std::vector<float> depths;  // along the view, one per instance
    };
    struct Blended {
        int queue;
        int order;
        float distance;
        GroupKey key;
        Instance instance;
    };
    // One variant of the mesh shader and where its uniforms are.
    struct MeshProgram {
        Program program;
        GLint viewProjection = -1, lightDirection = -1, lightColor = -1, ambientSky = -1, ambientGround = -1, lit = -1,
              texture = -1, glossiness = -1, eye = -1, shadowMatrix = -1, shadowOffset = -1, shadowMap = -1,
              shadowStrength = -1, worldMapping = -1;
        bool Build(int variant, std::string* error);
    };
    static constexpr int kShadowed = 1, kGlossy = 2, kTextured = 4, kVariants = 8;  // the variants' bits
    struct CasterGroup {
        const GpuMesh* mesh;
        std::vector<Instance> instances;
    };
    // A shadow caster as the last shadow pass saw it. The mesh is only compared, never used: a
    // freed mesh redraws the still layer.
    struct CasterState {
        const GpuMesh* mesh = nullptr;
        float model[16] = {};
        int stillFrames = 0;  // passes in a row it stood as it stands
        bool inStill = false;  // drawn into the still layer
        bool seen = false;
    };
    // A caster that stood this many passes is drawn into the still layer when that is redrawn; after
    // kJoinStillAfter it has the layer redrawn.
    static constexpr int kStillAfter = 2, kJoinStillAfter = 20;
    struct SpriteBatch {
        GLuint texture;
        bool alphaOnly;
        std::size_t first, count;
    };
    struct View {
        Matrix4x4 viewProjection;
        float tanHalfFov, aspect, nearPlane, farPlane;
        Vector3 position, forward, right, up;
        float planes[6][4];
        float cullDistance[32];
        int cullingMask;
        bool spherical;
        float pixelsPerUnitAtOne;  // screen pixels of one world unit at distance 1
        float heightPixels;
    };

    const Pose& PoseOf(const Transform& t);
    GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh);
    // `gpu`, the upload of `mesh`, or the coarsest of its details that serves at `pixels` across.
    GpuMesh* DetailFor(const Mesh* mesh, GpuMesh* gpu, float pixels);
    GpuMesh* SkinnedFor(const SkinnedMeshRenderer& renderer);
    void UploadMesh(GpuMesh& gpu, const Mesh& mesh, const std::vector<Vector3>* vertices,
                    const std::vector<Vector3>* normals, bool dynamic);
    static void FreeMesh(GpuMesh& gpu);
    void SetupInstanceAttributes(std::size_t byteOffset);

    View MakeView(const Camera& camera, int width, int height) const;
    bool Visible(const View& view, int layer, Vector3 center, float radius) const;
    void AddMesh(const View& view, const Renderer& renderer, const Mesh* mesh, GpuMesh* gpu);
    // Marks the sky's cells that a solid mesh drawn at `pose` hides.
    void HideSky(const View& view, const Pose& pose, const GpuMesh& gpu);
    void UseMeshProgram(const View& view);
    void SelectMeshProgram(const GroupKey& key);
    void DrawShadowMap(const View& view, int width, int height, RenderStats& stats);
    // Until the GL has drawn everything given so far.
    static void WaitUntilDrawn();
    static void AddCaster(std::vector<CasterGroup>& groups, const CasterState& caster);
    void DrawCasters(std::vector<CasterGroup>& groups, RenderStats& stats);
    void DrawGroup(const GroupKey& key, std::size_t first, std::size_t count, RenderStats& stats);
    void DrawOpaque(const View& view, RenderStats& stats);
    void DrawBlended(const View& view, RenderStats& stats);
    void AddSpriteQuad(GLuint texture, bool alphaOnly, const Vector3 corners[4], const float uv[4][2],
                       const float color[4]);
    void CollectLines(const View& view);
    // The world texts that face the camera, or the others.
    void CollectText(const View& view, bool facingCamera, RenderStats& stats);
    void CollectParticles(const View& view);
    void DrawSprites(const View& view, RenderStats& stats);
    void FindLights();
    void Sweep();

    SharedResources& shared_;
    MeshProgram meshPrograms_[kVariants];
    const MeshProgram* currentMesh_ = nullptr;
    const View* meshView_ = nullptr;
    Program shadowProgram_;
    SpritePass sprites_;
    SkyPass sky_;
    ShadowMap shadowMap_;
    bool shadowsSupported_ = false;
    GLint shadowViewProjection_ = -1;
    GLuint instanceBuffer_ = 0;

    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<std::uint64_t, SkinnedEntry> skinned_;
    std::unordered_map<const Transform*, Pose> poses_;
    std::vector<Group> groups_;
    std::vector<Blended> blended_;
    std::vector<Instance> upload_;
    std::vector<CasterGroup> stillCasters_, movingCasters_;
    std::unordered_map<std::uint64_t, CasterState> casterStates_;
    bool stillMeshesFreed_ = false;
    std::vector<std::uint32_t> depthOrder_;  // scratch: a group's instances near to far
    std::size_t blendedOffset_ = 0;
    std::vector<SpriteVertex> spriteVertices_;
    std::vector<SpriteBatch> spriteBatches_;
    Vector3 lightDirection_;  // towards the light
    Vector3 lightColor_;
    Vector3 ambient_;        // from above
    Vector3 ambientGround_;  // from below
    float shadowStrength_ = 0.0f;  // of the frame's light; 0 when it casts none
    bool shadowsDrawn_ = false;    // for the current camera
    bool skyDrawn_ = false;        // for the current camera
    long frame_ = 0;
};

}  // namespace vuvad::gl
