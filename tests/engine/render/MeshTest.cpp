/*
 * Checks mesh geometry: the built-in primitives, JSON and OBJ loading, and blend shape
 * deformation. Most cases rest on one winding rule, that the cross product of a triangle's first
 * two edges points out of its visible side. FaceNormal applies that rule, and the cases compare
 * its result with stored normals, the shape's centre or the projected screen position. The
 * deformation case works on a skinned renderer and confirms that the mesh it shares is left as
 * loaded.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/RenderFixture.h"

using namespace vuvad;
using rendertest::ExpectNear;

namespace {

struct MeshTest : ::testing::Test, rendertest::RenderFixture {
    rendertest::ScopedAssetRoot assets;
};

// Here t indexes the triangles array and must be the first corner of a triangle, so a multiple of
// 3. The result is not normalized: its length is twice the triangle's area, and a zero length
// marks a degenerate triangle.
Vector3 FaceNormal(const Mesh& m, std::size_t t) {
    const Vector3 a = m.vertices[static_cast<std::size_t>(m.triangles[t])];
    return Vector3::Cross(m.vertices[static_cast<std::size_t>(m.triangles[t + 1])] - a,
                          m.vertices[static_cast<std::size_t>(m.triangles[t + 2])] - a);
}

TEST_F(MeshTest, PrimitivesHaveTheirSizesAndFaceOutwards) {
    struct Case {
        const char* name;
        Vector3 size;
    } cases[] = {{"Sphere", {1, 1, 1}},  {"Cube", {1, 1, 1}},   {"Cylinder", {1, 2, 1}},
                 {"Capsule", {1, 2, 1}}, {"Plane", {10, 0, 10}}, {"Quad", {1, 1, 0}}};
    // Plane and Quad have a zero extent on one axis. The size and centre checks together place the
    // six shapes symmetrically about the origin.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Resources::Load<Mesh>(c.name);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Validate(), "");
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        ASSERT_EQ(m->uv.size(), m->vertices.size());
        ExpectNear(m->bounds().size(), c.size);
        ExpectNear(m->bounds().center, Vector3::zero());
        EXPECT_LT(m->triangles.size() / 3, 600u);  // low-poly for software rendering
        for (std::size_t t = 0; t < m->triangles.size(); t += 3) {
            const Vector3 face = FaceNormal(*m, t);
            ASSERT_GT(face.magnitude(), 1e-6f) << "degenerate triangle " << t / 3;
            for (int k = 0; k < 3; ++k) {
                const Vector3 n = m->normals[static_cast<std::size_t>(m->triangles[t + static_cast<std::size_t>(k)])];
                EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
                // The stored normals may be smoothed and need not match the face normal. A
                // positive dot product only asks that both lie on the same side.
                ASSERT_GT(Vector3::Dot(face, n), 0.0f) << "triangle " << t / 3 << " winds against its normals";
            }
        }
    }
    // Closed shapes: the faces point away from the centre.
    for (const char* name : {"Sphere", "Cube", "Cylinder", "Capsule"}) {
        auto m = Resources::Load<Mesh>(name);
        // From a centre at the origin, a corner's position is also the direction outwards. Plane
        // and Quad are left out because they lie flat through the centre, where this product would
        // be zero.
        for (std::size_t t = 0; t < m->triangles.size(); t += 3)
            ASSERT_GT(Vector3::Dot(FaceNormal(*m, t), m->vertices[static_cast<std::size_t>(m->triangles[t])]), 0.0f) << name;
    }
}

// The winding the GL front end's GL_CW relies on: whatever faces the camera is clockwise on screen.
TEST_F(MeshTest, FrontFacesAreClockwiseOnScreen) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->transform().SetPosition({0.3f, 0.2f, -5});
    for (const char* name : {"Quad", "Sphere", "Cube"}) {
        auto m = Resources::Load<Mesh>(name);
        int facing = 0;
        for (std::size_t t = 0; t < m->triangles.size(); t += 3) {
            Vector3 s[3], w[3];
            for (std::size_t k = 0; k < 3; ++k) {
                // Vertices are used as world positions without a transform, as if the mesh sat at
                // the origin in front of the camera.
                w[k] = m->vertices[static_cast<std::size_t>(m->triangles[t + k])];
                s[k] = cam->WorldToScreenPoint(w[k]);
            }
            // The sign tells which side of the triangle's plane the camera is on, so one corner is
            // enough.
            const bool towardsCamera = Vector3::Dot(FaceNormal(*m, t), cam->transform().position() - w[0]) > 0.0f;
            // Twice the signed area on screen. With y pointing up, a negative value means the
            // corners run clockwise.
            const float signedArea = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
            EXPECT_EQ(signedArea < 0.0f, towardsCamera) << name << " triangle " << t / 3;
            facing += towardsCamera;
        }
        // Without a triangle that faces the camera the comparison above would say nothing about
        // front faces.
        EXPECT_GT(facing, 0) << name;
    }
}

TEST_F(MeshTest, PrimitiveNamesIgnoreCase) {
    EXPECT_EQ(PrimitiveTypeFromName("sphere"), PrimitiveType::Sphere);
    // Box is accepted as another name for the cube.
    EXPECT_EQ(PrimitiveTypeFromName("Box"), PrimitiveType::Cube);
    EXPECT_EQ(PrimitiveTypeFromName("QUAD"), PrimitiveType::Quad);
    // The whole name has to match; a known name with extra letters gives no type.
    EXPECT_EQ(PrimitiveTypeFromName("Spheres"), std::nullopt);
}

TEST_F(MeshTest, LoadsJsonMeshesAndRefusesInconsistentOnes) {
    std::string error;
    auto stick = Resources::Load<Mesh>("Stick", &error);
    ASSERT_TRUE(stick) << error;
    EXPECT_EQ(stick->vertexCount(), 3);
    EXPECT_EQ(stick->GetBlendShapeIndex("Wide"), 1);
    // An unknown shape name gives -1, not an error.
    EXPECT_EQ(stick->GetBlendShapeIndex("Tall"), -1);
    ASSERT_EQ(stick->normals.size(), 3u);  // computed from the triangle
    ExpectNear(stick->normals[1], Vector3::back());

    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"BadIndex", "triangle index 2 is 3, outside 0..2"},
        {"ShortShape", "blend shape 'S' does not have one offset per vertex"},
        {"Absent", "no meshes/Absent.json or .obj"},
    };
    // The first message reads as position 2 of the triangle list holding the value 3, where three
    // vertices allow only 0 to 2.
    for (const Case& c : cases) {
        EXPECT_FALSE(Resources::Load<Mesh>(c.name, &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(MeshTest, ObjFilesAreMirroredIntoOurSpace) {
    std::string error;
    auto panel = Resources::Load<Mesh>("Panel", &error);
    ASSERT_TRUE(panel) << error;
    ASSERT_EQ(panel->vertexCount(), 4);
    ASSERT_EQ(panel->triangles.size(), 6u);
    // Mirroring negates x, which would turn the faces round, so the corner order has to be
    // reversed as well.
    ExpectNear(panel->vertices[1], {-1, 0, 0});
    EXPECT_EQ(panel->uv[2], Vector2(1, 1));
    // Facing +z in the file, it still faces +z, and winds to match.
    for (std::size_t t = 0; t < 6; t += 3) EXPECT_GT(FaceNormal(*panel, t).z, 0.0f);
    ExpectNear(panel->normals[0], Vector3::forward());

    // Mirrored, the corners are (0, 0, 0), (-1, 0, 0) and (0, 1, 0). In file order their cross
    // product points to -z; with two corners swapped it points to +z, as the file meant.
    auto fromText = Mesh::ParseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "t", &error);
    ASSERT_TRUE(fromText);
    ExpectNear(fromText->normals[0], Vector3::forward());  // computed when the file has none
    // OBJ indices count from 1, so with three vertices corner 9 does not exist. The message counts
    // lines from 1 too.
    EXPECT_FALSE(Mesh::ParseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "t", &error));
    EXPECT_NE(error.find("line 4: bad face corner '9'"), std::string::npos) << error;
}

TEST_F(MeshTest, BlendShapesDeformByWeight) {
    auto* skin = GameObject::Create("Stickman")->AddComponent<SkinnedMeshRenderer>();
    skin->set_sharedMesh(Resources::Load<Mesh>("Stick"));
    // The version acts as a change marker: it moves when a weight really changes and stays put
    // when the same weight is set again.
    const auto start = skin->deformVersion();
    skin->SetBlendShapeWeight(0, 50.0f);
    skin->SetBlendShapeWeight(1, 100.0f);
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 50.0f);
    EXPECT_NE(skin->deformVersion(), start);
    const auto after = skin->deformVersion();
    skin->SetBlendShapeWeight(1, 100.0f);
    EXPECT_EQ(skin->deformVersion(), after);  // unchanged weight: nothing to upload

    std::vector<Vector3> vertices, normals;
    skin->BakeVertices(vertices, normals);
    // Weights are in percent and shapes add up over the rest position, here (0, 1, 0) for this
    // vertex.
    ExpectNear(vertices[1], {0, 2, 0});
    ExpectNear(vertices[2], {5, 0, 0});
    Mesh baked;
    skin->BakeMesh(baked);
    // The deformation is now part of the vertices, so the baked mesh carries no shapes.
    EXPECT_EQ(baked.blendShapeCount(), 0);
    ExpectNear(baked.vertices[1], {0, 2, 0});
    EXPECT_EQ(baked.triangles, skin->sharedMesh()->triangles);
    ExpectNear(skin->sharedMesh()->vertices[1], {0, 1, 0});  // the shared mesh is untouched

    LogCapture log;
    skin->SetBlendShapeWeight(2, 100.0f);
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(-1), 0.0f);
    // One error comes from setting index 2 and one from reading index -1, which also returns 0.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("blend shape index 2 is out of range"));

    // Setting a mesh clears the weights, even for a mesh loaded under the same name.
    skin->set_sharedMesh(Resources::Load<Mesh>("Stick"));
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 0.0f);
}

}  // namespace
