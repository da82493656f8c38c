// The world through the cameras: meshes, materials, light, culling, 3D text and effects.
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkyGradient.h"
#include "engine/render/TextMesh3D.h"
#include "tests/window/RenderTestFixture.h"

namespace vuvad::test {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};

// Gives these tests a suite of their own, which is what the shared window and renderer are made
// for.
struct SceneRenderTest : RenderTest {};

TEST_F(SceneRenderTest, MeshesAreDepthTestedAndShowOnlyTheirFrontFaces) {
    MakeCamera();
    Shape(PrimitiveType::Cube, {0, 0, 5}, Flat(Color::red()));
    // Spans x from -0.4 to 1.6 with its near face at z = 7. The sample at x = 1.3 there passes the
    // red cube's near face at about x = 0.84, outside its half-width of 0.5, so blue must show.
    Shape(PrimitiveType::Cube, {0.6f, 0, 8}, Flat(Color::blue()), Vector3(2, 2, 2));  // behind the red one
    Shape(PrimitiveType::Quad, {-1.5f, 0.8f, 5}, Flat(Color::green()));              // faces the camera
    Shape(PrimitiveType::Quad, {-1.5f, -0.8f, 5}, Flat(Color::yellow()), Vector3::one(), {0, 180, 0});
    // Mirrored, and lit from behind the camera: its near face is bright, its far face would be dark.
    Shape(PrimitiveType::Cube, {1.5f, -0.8f, 5}, Flat(Color::white(), true), Vector3(-0.5f, 0.5f, 0.5f));
    // Left unturned, it shines along +z, the way the camera looks, so faces turned to the camera
    // are the bright ones.
    GameObject::Create("Sun")->AddComponent<Light>();
    Light* sky = GameObject::Create("Sky")->AddComponent<Light>();
    sky->type = LightType::Ambient;
    sky->color = Color(0.2f, 0.2f, 0.2f);

    const Picture p = Draw();
    EXPECT_EQ(p.At(ScreenOf({0, 0, 4.5f}).x, ScreenOf({0, 0, 4.5f}).y), kRed);
    const Vector2 blueOnly = ScreenOf({1.3f, 0.2f, 7});
    EXPECT_EQ(p.At(blueOnly.x, blueOnly.y), kBlue);
    const Vector2 facing = ScreenOf({-1.5f, 0.8f, 5}), away = ScreenOf({-1.5f, -0.8f, 5});
    EXPECT_EQ(p.At(facing.x, facing.y), kGreen);
    EXPECT_EQ(p.At(away.x, away.y), kBlack) << "a quad seen from behind is not drawn";
    // The cube is 0.5 deep around z = 5, so its near face is at 4.75. If mirroring flipped which
    // faces count as front, the far face would be seen here, with little more than the ambient
    // light.
    const Vector2 mirrored = ScreenOf({1.5f, -0.8f, 4.75f});
    EXPECT_GT(p.At(mirrored.x, mirrored.y).g, 200) << "a mirrored object still shows its outside";
    EXPECT_EQ(p.At(2, 2), kBlack);
}

TEST_F(SceneRenderTest, TheDirectionalLightBrightensTheFacesTurnedToIt) {
    struct Case {
        const char* name;
        bool directional;
        Vector3 lightEuler;  // the light shines along its forward axis
        int minimum, maximum;
    };
    // With the sun behind the ball, the side facing the camera has just the ambient light: 0.2 of
    // 255 is 51, the middle of 40 to 62.
    const Case cases[] = {
        {"lit from behind the camera", true, {0, 0, 0}, 230, 255},
        {"lit from behind the ball", true, {0, 180, 0}, 40, 62},
        {"no light: the default sun and sky", false, {}, 120, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the last case's scene, whose camera and lights would otherwise take part in this
        // one.
        engine.DestroyAllNow(true);
        MakeCamera();
        Shape(PrimitiveType::Sphere, {0, 0, 3}, Flat(Color::white(), true));
        if (c.directional) {
            GameObject* sun = GameObject::Create("Sun");
            sun->transform().SetEulerAngles(c.lightEuler);
            sun->AddComponent<Light>()->intensity = 1.0f;
            Light* sky = GameObject::Create("Sky")->AddComponent<Light>();
            sky->type = LightType::Ambient;
            sky->color = Color(0.2f, 0.2f, 0.2f);
        }
        const Rgb centre = Draw().At(kWidth / 2, kHeight / 2);
        EXPECT_GE(centre.g, c.minimum) << centre;
        EXPECT_LE(centre.g, c.maximum) << centre;
        // Compares red with blue, so a tint in the lighting shows even when the green value is in
        // range.
        EXPECT_NEAR(centre.r, centre.b, 16) << "white light keeps a white ball grey";
    }
}

TEST_F(SceneRenderTest, TheSunCastsSoftShadowsUnlessTheyAreSwitchedOff) {
    // A box over a floor, the sun high on its left: the shadow falls on the floor to its right.
    MakeCamera({0, 6, -2}, {60, 0, 0});
    Shape(PrimitiveType::Plane, {0, 0, 2}, Flat(Color::white(), true));
    Shape(PrimitiveType::Cube, {0, 1, 2}, Flat(Color::white(), true));
    GameObject* sun = GameObject::Create("Sun");
    // Turned to the right and 60 degrees down, so light moves about 0.58 to the right for each
    // unit it falls.
    sun->transform().SetEulerAngles({60, 90, 0});
    Light* light = sun->AddComponent<Light>();
    // The ray that lands at x = 0.9 is at about x = 0.32 at the box's centre height of 1, inside
    // its half-width of 0.5, so the point is shaded. The other point lies on the sunward side.
    const Vector2 under = ScreenOf({0.9f, 0, 2}), beside = ScreenOf({-1.5f, 0, 2});
    // Draws a new frame at each call, so the options and light settings changed between calls take
    // effect.
    auto shade = [&] {
        const Picture p = Draw();
        return std::pair{p.At(under.x, under.y).g, p.At(beside.x, beside.y).g};
    };
    auto [shadowed, lit] = shade();
    // Asks for a gap of more than 40 of 255 rather than exact values, which would tie the test to
    // the softening.
    EXPECT_LT(shadowed + 40, lit) << "the floor under the box is darker";
    EXPECT_GT(shadowed, 40) << "a soft shadow keeps some light";

    renderer_->options().shadows = false;
    std::tie(shadowed, lit) = shade();
    EXPECT_NEAR(shadowed, lit, 3) << "no shadows when switched off";

    // Shadows go back on in the renderer, so that the light's own setting is the one thing left to
    // remove them.
    renderer_->options().shadows = true;
    light->shadows = LightShadows::None;
    std::tie(shadowed, lit) = shade();
    EXPECT_NEAR(shadowed, lit, 3) << "a light that casts none";
}

TEST_F(SceneRenderTest, AShadowFollowsItsCasterWhetherItMovesStandsOrGoes) {
    // Casters that stand still are drawn once into a layer the shadow map keeps; this one moves,
    // stands long enough to join that layer, moves out of it and is switched off.
    MakeCamera({0, 6, -2}, {60, 0, 0});
    Shape(PrimitiveType::Plane, {0, 0, 2}, Flat(Color::white(), true), Vector3(2, 1, 2));
    MeshRenderer* box = Shape(PrimitiveType::Cube, {-2, 1, 2}, Flat(Color::white(), true));
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({60, 90, 0});
    sun->AddComponent<Light>();
    // The shadow falls on the floor to the right of the box.
    auto shaded = [&](const Picture& p, float boxX) {
        const Vector2 under = ScreenOf({boxX + 0.9f, 0, 2}), beside = ScreenOf({boxX - 1.5f, 0, 2});
        return p.At(under.x, under.y).g + 40 < p.At(beside.x, beside.y).g;
    };
    // Draws the same scene several times and returns the last picture, as the kept layer depends
    // on how many frames a caster has stood still.
    auto standFor = [&](int frames) {
        Picture p;
        for (int i = 0; i < frames; ++i) p = Draw();
        return p;
    };
    Picture p = standFor(1);
    EXPECT_TRUE(shaded(p, -2)) << "a new caster";
    p = standFor(40);
    EXPECT_TRUE(shaded(p, -2)) << "a caster kept in the still layer";
    // The shadow is still there while no caster was drawn for this frame, so it must come from the
    // kept layer.
    EXPECT_EQ(renderer_->stats().shadowCasters, 0) << "nothing moves: the kept layer is all it takes";

    box->transform().SetPosition({2, 1, 2});
    // One frame has to do both: draw the box at its new place and take it out of the kept layer,
    // or the old shadow would stay behind.
    p = standFor(1);
    EXPECT_TRUE(shaded(p, 2)) << "at its new place at once";
    EXPECT_FALSE(shaded(p, -2)) << "and gone from the old one";
    p = standFor(40);
    EXPECT_TRUE(shaded(p, 2)) << "standing at its new place";
    EXPECT_FALSE(shaded(p, -2));

    // The box has stood for 40 frames, so its shadow must leave the kept layer as well.
    box->set_enabled(false);
    p = standFor(1);
    EXPECT_FALSE(shaded(p, 2)) << "a caster switched off throws none";
}

TEST_F(SceneRenderTest, ShadowsReachFromCastersOutOfViewAndOntoReceiversWiderThanTheMap) {
    // The camera looks down at a floor; the box hangs above and behind it, out of view, and the
    // sun behind the box throws its shadow forward into the view.
    struct Case {
        const char* name;
        Vector3 floorPosition, floorScale;
    };
    const Case cases[] = {
        {"a floor under the view", {0, 0, 6}, {2, 1, 2}},
        // Its centre lies far outside the shadow map; its edge reaches into the view.
        {"a floor reaching in from far away", {0, 0, 220}, {2, 1, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.DestroyAllNow(true);
        MakeCamera({0, 4, 0}, {60, 0, 0});
        Shape(PrimitiveType::Plane, c.floorPosition, Flat(Color::white(), true), c.floorScale);
        Shape(PrimitiveType::Cube, {0, 5, 0}, Flat(Color::white(), true), Vector3(6, 1, 1));
        GameObject* sun = GameObject::Create("Sun");
        // At 45 degrees light moves one unit forward for each unit it falls, so the box at height
        // 5 and z = 0 shades the floor around z = 5. The ray that lands at z = 2 passes z = 0 at
        // height 2, well under the box, and stays lit.
        sun->transform().SetEulerAngles({45, 0, 0});  // shining forward and down
        sun->AddComponent<Light>();
        const Vector3 caster = Camera::main()->WorldToScreenPoint({0, 5, 0});
        // Guards the test itself: with the box in view, the case would no longer show that casters
        // outside it count. A negative z is behind the camera, and a y over kHeight is past the
        // top edge.
        ASSERT_TRUE(caster.z < 0.0f || caster.y > kHeight) << "the caster is in view";
        const Picture p = Draw();
        const Vector2 shaded = ScreenOf({0, 0, 5}), lit = ScreenOf({0, 0, 2});
        EXPECT_LT(p.At(shaded.x, shaded.y).g + 40, p.At(lit.x, lit.y).g);
    }
}

TEST_F(SceneRenderTest, FarSpheresDrawFewerTrianglesThanNearOnes) {
    MakeCamera();
    MeshRenderer* ball = Shape(PrimitiveType::Sphere, {0, 0, 1.5f}, Flat(Color::white(), true));
    const std::shared_ptr<Mesh> fine = ball->mesh;
    // The list is read with back() below, which must not be called on an empty vector.
    ASSERT_FALSE(fine->coarser.empty());
    // Three indices make a triangle. The ball is the one mesh in the scene, so the frame's total
    // can be compared with its count exactly.
    const long fineTriangles = static_cast<long>(fine->triangles.size() / 3);
    const long coarsest = static_cast<long>(fine->coarser.back().mesh->triangles.size() / 3);

    Draw();
    EXPECT_EQ(renderer_->stats().meshTriangles, fineTriangles);
    ball->transform().SetPosition({0, 0, 300});
    // Scaled by 15 at distance 300, the ball looks as big as an unscaled one at distance 20,
    // against 1.5 in the first frame.
    ball->transform().SetLocalScale({15, 15, 15});  // a few pixels across
    const Picture p = Draw();
    EXPECT_EQ(renderer_->stats().meshTriangles, coarsest);
    EXPECT_GT(p.At(kWidth / 2, kHeight / 2).g, 100) << "still drawn where it stands";
}

TEST_F(SceneRenderTest, TheSkyBlendsByTheHeightOfEachViewRay) {
    GameObject::Create("Sky")->AddComponent<SkyGradient>();
    // A second gradient that is not in the scene, used for its default colours, which the one in
    // the scene has too.
    const SkyGradient sky;
    // Height is the y of a ray of length 1, so it runs from -1 straight down to 1 straight up,
    // with 0 at the horizon colour. At -0.25 the power of 0.5 gives 0.5, halfway from horizon to
    // ground. Splitting by sign keeps pow from a negative base, which would give NaN.
    auto expected = [&](float height) {
        const Color c = height >= 0.0f ? Color::Lerp(sky.horizon, sky.zenith, std::pow(height, 0.7f))
                                       : Color::Lerp(sky.horizon, sky.ground, std::pow(-height, 0.5f));
        return Rgb::Of(c);
    };
    for (float pitch : {0.0f, -50.0f, 50.0f}) {  // level, looking up, looking down
        Camera* camera = MakeCamera(Vector3::zero(), {pitch, 20, 0});
        // The first frame after a turn draws the sky afresh; the next one copies the kept picture,
        // which must be the new view's.
        for (bool kept : {false, true}) {
            SCOPED_TRACE(std::to_string(pitch) + (kept ? ", kept" : ", afresh"));
            const Picture p = Draw();
            // Makes sure the pass tests the path it is meant to, since both should give the same
            // colours.
            EXPECT_EQ(renderer_->stats().skyKept, kept);
            for (float x : {2.0f, 97.0f, 160.0f, 301.0f})
                for (float y : {1.0f, 47.0f, 90.0f, 133.0f, 178.0f}) {
                    // The added half aims the ray through the middle of the pixel, where its
                    // colour is worked out, and not through its corner.
                    const float height = camera->ScreenPointToRay({x + 0.5f, y + 0.5f, 0}).direction.normalized().y;
                    EXPECT_TRUE(Near(p.At(x, y), expected(height), 9)) << "at " << x << ", " << y;
                }
        }
        // The sky object has to stay for the next pitch, so the scene is not cleared; this camera
        // is switched off to leave the view to the next one.
        camera->gameObject().SetActive(false);
    }
}

TEST_F(SceneRenderTest, TheSkyFillsEveryPixelThatSolidMeshesLeaveOpen) {
    // The sky is left out behind boxes; a black pixel is one it wrongly skipped.
    struct Case {
        const char* name;
        Vector3 position, scale, euler;
    };
    // The box around the eye spans z from -1 to 2, so the camera sees just its back faces, which
    // are not drawn, and the sky must fill the whole picture. The last box reaches past the far
    // plane at 70, which cuts it open.
    const Case cases[] = {
        {"a turned box in front", {0.3f, 0.2f, 4}, {2, 1.5f, 2}, {20, 35, 10}},
        {"a slab below the eye, reaching out of view", {0, -1, 32}, {30, 1, 60}, {0, 5, 0}},
        {"a box around the eye", {0, 0, 0.5f}, {3, 3, 3}, {0, 0, 0}},
        {"a box cut by the far plane", {0, 0, 60}, {8, 8, 40}, {0, 20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.DestroyAllNow(true);
        MakeCamera()->farClipPlane = 70.0f;
        GameObject::Create("Sky")->AddComponent<SkyGradient>();
        Shape(PrimitiveType::Cube, c.position, Flat(Color::red()), c.scale, c.euler);
        const Picture p = Draw();
        // Neither the red box nor the sky is black, so with a tolerance of 0 this counts the
        // pixels that nothing was drawn on.
        EXPECT_EQ(p.CountNear(Rect(0, 0, kWidth, kHeight), kBlack, 0), 0);
    }
}

TEST_F(SceneRenderTest, TexturesAreUprightOffsetAndBlended) {
    MakeCamera();
    // Top row red, green; bottom row blue, white.
    auto texture = std::make_shared<Texture>(
        "quadrants", 2, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    // The offset belongs to the material, so the two quads need one each although they share the
    // texture.
    auto plain = Flat(Color::white());
    plain->mainTexture = texture;
    auto shifted = Flat(Color::white());
    shifted->mainTexture = texture;
    shifted->mainTextureOffset = {0.5f, 0.0f};
    // Each quad is 1 wide, so this one runs from x = -1.1 to -0.1 and its columns are centred on
    // -0.85 and -0.35. The other has its columns at 0.35 and 0.85.
    Shape(PrimitiveType::Quad, {-0.6f, 0, 2}, plain);
    Shape(PrimitiveType::Quad, {0.6f, 0, 2}, shifted);
    Shape(PrimitiveType::Quad, {0, -1.1f, 2}, Flat(Color(1, 1, 1, 0.5f)), Vector3(0.6f, 0.6f, 1));

    const Picture p = Draw();
    auto at = [&](float x, float y) {
        const Vector2 s = ScreenOf({x, y, 2});
        return p.At(s.x, s.y);
    };
    EXPECT_TRUE(Near(at(-0.85f, 0.25f), kRed));
    EXPECT_TRUE(Near(at(-0.35f, 0.25f), kGreen));
    EXPECT_TRUE(Near(at(-0.85f, -0.25f), kBlue));
    EXPECT_TRUE(Near(at(-0.35f, -0.25f), Rgb{255, 255, 255}));
    // Half a texture's offset swaps the columns.
    EXPECT_TRUE(Near(at(0.35f, 0.25f), kGreen));
    EXPECT_TRUE(Near(at(0.85f, 0.25f), kRed));
    // Half-transparent white over black.
    const Rgb glass = at(0, -1.1f);
    EXPECT_NEAR(glass.g, 128, 3) << glass;
}

TEST_F(SceneRenderTest, GlassIsBlendedFarToNearUnlessItsOrderSaysOtherwise) {
    MakeCamera();
    // Half red over black gives 128 red. Over the blue that is already at 128, it leaves 64 of
    // that blue, hence 128, 0, 64. Drawn in the other order, the same sums give 64, 0, 128, so the
    // pixel tells which came last.
    MeshRenderer* nearRed = Shape(PrimitiveType::Quad, {0, 0, 2}, Flat(Color(1, 0, 0, 0.5f)));
    MeshRenderer* farBlue = Shape(PrimitiveType::Quad, {0, 0, 3}, Flat(Color(0, 0, 1, 0.5f)), Vector3(2, 2, 1));
    // The far blue first, the near red over it: half red over a quarter blue.
    EXPECT_TRUE(Near(Draw().At(kWidth / 2, kHeight / 2), Rgb{128, 0, 64}, 6));
    // A higher sorting order draws later, even though the blue quad is farther away.
    farBlue->sortingOrder = 1;
    EXPECT_TRUE(Near(Draw().At(kWidth / 2, kHeight / 2), Rgb{64, 0, 128}, 6));
    // The queue outranks the sorting order: blue still has order 1, yet red now comes last.
    nearRed->sharedMaterial()->renderQueue = 3100;
    EXPECT_TRUE(Near(Draw().At(kWidth / 2, kHeight / 2), Rgb{128, 0, 64}, 6)) << "a later queue draws last";
}

TEST_F(SceneRenderTest, CamerasSkipMaskedAndDistantLayers) {
    struct Case {
        const char* name;
        int layer;
        int mask;
        float layerDistance;  // 0: the far plane
        bool drawn;
    };
    // The mask has one bit per layer: -1 sets them all, ~(1 << 8) all but layer 8, and 1 << 8 that
    // one alone. The cube stands 5 away, so a layer distance of 4 drops it and one of 6 keeps it.
    const Case cases[] = {
        {"default layer, every layer drawn", 0, -1, 0.0f, true},
        {"layer masked out", 8, ~(1 << 8), 0.0f, false},
        {"only its layer drawn", 8, 1 << 8, 0.0f, true},
        {"beyond its layer's distance", 3, -1, 4.0f, false},
        {"within its layer's distance", 3, -1, 6.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.DestroyAllNow(true);
        Camera* camera = MakeCamera();
        camera->cullingMask = c.mask;
        // One entry for each of the 32 layers; those left at 0 go by the far plane.
        std::vector<float> distances(32, 0.0f);
        distances[static_cast<std::size_t>(c.layer)] = c.layerDistance;
        camera->set_layerCullDistances(distances);
        Shape(PrimitiveType::Cube, {0, 0, 5}, Flat(Color::red()))->gameObject().set_layer(c.layer);
        EXPECT_EQ(Draw().At(kWidth / 2, kHeight / 2), c.drawn ? kRed : kBlack);
    }
    // The last case left a red centre, so black here also shows that a frame without a camera is
    // cleared and does not keep the old picture.
    engine.DestroyAllNow(true);
    EXPECT_EQ(Draw().At(kWidth / 2, kHeight / 2), kBlack) << "no camera: a black frame";
}

TEST_F(SceneRenderTest, WorldTextStandsUprightFacingTheCamera) {
    MakeCamera();
    GameObject* label = GameObject::Create("Label");
    label->transform().SetPosition({0, 0, 3});
    auto* text = label->AddComponent<TextMesh3D>();
    // An L has no symmetry, so a mirrored or upside-down label would not pass for an upright one.
    text->text = "L";
    text->fontSize = 100;  // one unit per line
    text->characterSize = 0.1f;

    const Picture p = Draw();
    Rect ink;
    EXPECT_TRUE(LooksLikeUprightL(p, Rgb{255, 255, 255}, &ink));
    // Centred on the object, as the anchor asks.
    EXPECT_NEAR(ink.center().x, kWidth / 2, 6);
    EXPECT_NEAR(ink.center().y, kHeight / 2, 12);

    renderer_->options().drawWorldText = false;
    EXPECT_EQ(Draw().CountNear(Rect(0, 0, kWidth, kHeight), Rgb{255, 255, 255}, 300), 0);
}

TEST_F(SceneRenderTest, LinesTrailsAndParticlesAreDrawn) {
    InstallRender(engine);
    MakeCamera();
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-2, 0.8f, 5}, {2, 0.8f, 5}});
    line->startWidth = line->endWidth = 0.2f;
    line->startColor = line->endColor = Color::green();

    GameObject* runner = GameObject::Create("Runner");
    auto* trail = runner->AddComponent<TrailRenderer>();
    trail->startWidth = trail->endWidth = 0.2f;
    trail->startColor = trail->endColor = Color::red();
    trail->minVertexDistance = 0.05f;

    GameObject* puff = GameObject::Create("Puff");
    puff->transform().SetPosition({1.5f, -0.9f, 5});
    auto* effect = puff->AddComponent<ParticleSystem>();
    // With no speed the particles stay on top of each other at the emitter, where the test
    // samples. They come from the burst alone, as the rate is 0, and a lifetime of 10 seconds
    // outlasts the frames below.
    effect->startSpeed = 0.0f;
    effect->startSize = 0.6f;
    effect->startLifetime = 10.0f;
    effect->startColor = Color::blue();
    effect->rateOverTime = 0.0f;
    effect->burstCount = 20;
    effect->Play();

    // Moves from x = -2 to 1 in steps of 0.1, twice the trail's smallest vertex distance, so each
    // step is long enough to add a point.
    for (int i = 0; i <= 30; ++i) {
        runner->transform().SetPosition({-2.0f + 3.0f * static_cast<float>(i) / 30.0f, 0, 5});
        Frames(1);
    }
    ASSERT_GT(trail->positionCount(), 2);
    const Picture p = Draw();
    const Vector2 onLine = ScreenOf({0, 0.8f, 5}), offLine = ScreenOf({0, 1.3f, 5});
    EXPECT_EQ(p.At(onLine.x, onLine.y), kGreen);
    EXPECT_EQ(p.At(offLine.x, offLine.y), kBlack);
    // The first point is about the middle of the path; the second lies left of where the runner
    // started, so a trail drawn there would have a false beginning.
    const Vector2 onTrail = ScreenOf({-0.5f, 0, 5}), beforeTrail = ScreenOf({-2.6f, 0, 5});
    EXPECT_GT(p.At(onTrail.x, onTrail.y).r, 200);
    EXPECT_EQ(p.At(beforeTrail.x, beforeTrail.y), kBlack);
    const Vector2 spark = ScreenOf({1.5f, -0.9f, 5});
    EXPECT_GT(p.At(spark.x, spark.y).b, 200);
}

TEST_F(SceneRenderTest, SkinnedMeshesFollowTheirBlendShapeWeights) {
    MakeCamera();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "flag";
    // The order is bottom left, top left, top right, bottom right, which is clockwise as the
    // camera sees it. That makes this side the front, to match the normals that point back at the
    // camera.
    mesh->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    mesh->normals.assign(4, Vector3::back());
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    // One offset per vertex, in the same order: the two top corners rise by 1 and the bottom ones
    // stay.
    mesh->blendShapes.push_back({"raise", {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {}});
    GameObject* o = GameObject::Create("Flag");
    o->transform().SetPosition({0, -0.5f, 3});
    auto* skinned = o->AddComponent<SkinnedMeshRenderer>();
    skinned->set_sharedMesh(mesh);
    skinned->set_sharedMaterial(Flat(Color::red()));

    // The flag reaches from y = -1 to 0 at rest and up to 1 when fully raised, so y = 0.3 is
    // covered only while the shape is applied.
    const Vector2 raisedPart = ScreenOf({0, 0.3f, 3});
    EXPECT_EQ(Draw().At(raisedPart.x, raisedPart.y), kBlack);
    // Weights run to 100, which applies the offsets in full.
    skinned->SetBlendShapeWeight(0, 100.0f);
    EXPECT_EQ(Draw().At(raisedPart.x, raisedPart.y), kRed);
    // Going back to 0 must restore the rest shape, which fails if the offsets were added to the
    // mesh's own vertices.
    skinned->SetBlendShapeWeight(0, 0.0f);
    EXPECT_EQ(Draw().At(raisedPart.x, raisedPart.y), kBlack);
}

}  // namespace
}  // namespace vuvad::test
