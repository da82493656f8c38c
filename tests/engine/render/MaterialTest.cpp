/*
 * Checks how materials, textures and sprites load from the test assets, and how renderers share or
 * copy materials. Loading by name gives a cached object, so an edit to a shared material shows
 * wherever it is used. A renderer holds that shared object until material() or materials() is
 * called, which swaps in a private copy that it keeps until a material is set again. Failed loads
 * return null and leave the reason in the caller's error string.
 */
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

using namespace vuvad;

namespace {

struct MaterialTest : ::testing::Test, rendertest::RenderFixture {
    // Base classes are built before members, so the engine exists before the asset root changes,
    // and the old root is restored before the engine is torn down.
    rendertest::ScopedAssetRoot assets;
    // A null material is accepted, which lets a case fill the slots later.
    MeshRenderer* MakeRenderer(std::shared_ptr<Material> material) {
        auto* r = GameObject::Create("R")->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(std::move(material));
        return r;
    }
};

TEST_F(MaterialTest, LoadsFieldsAndTextureByName) {
    std::string error;
    auto m = Resources::Load<Material>("BallRed", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "BallRed");
    EXPECT_EQ(m->shader, "Unlit");
    // Alpha is 128 of 255, about half, and the transparent flag and render queue checked below go
    // with it.
    EXPECT_EQ(m->color, Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(m->mainTextureOffset, Vector2(0.25f, 0.5f));
    EXPECT_EQ(m->mainTextureScale, Vector2(1, 1));
    EXPECT_TRUE(m->isTransparent());
    EXPECT_EQ(m->effectiveRenderQueue(), Material::kTransparentQueue);
    ASSERT_TRUE(m->mainTexture);
    EXPECT_EQ(m->mainTexture->width(), 4);
    EXPECT_EQ(m->mainTexture->height(), 2);
    // Cached: every user shares the one asset.
    EXPECT_EQ(Resources::Load<Material>("BallRed"), m);

    auto blue = Resources::Load<Material>("Blue");
    ASSERT_TRUE(blue);
    // This queue differs from kTransparentQueue on a material that is not transparent.
    EXPECT_EQ(blue->effectiveRenderQueue(), 2450);
    EXPECT_FALSE(blue->isTransparent());
    EXPECT_FALSE(blue->mainTexture);
}

TEST_F(MaterialTest, BrokenFilesFailWithTheirPlace) {
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"Nowhere", "no materials/Nowhere.json"},
        {"UnknownField", "materials/UnknownField.json: colour: unknown field 'colour'"},
        {"BadColour", "materials/BadColour.json: color: expected a colour"},
        {"MissingTexture", "materials/MissingTexture.json: texture: no texture 'nowhere'"},
        {"NotJson", "materials/NotJson.json"},
        {"../escape", "bad material name"},
    };
    // A fresh error string per case keeps one message from satisfying the next check. A missing
    // texture fails the whole material, and a name that climbs out of the folder is refused as a
    // name.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Resources::Load<Material>(c.name, &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(MaterialTest, TexturePixelsDecodeOnRequest) {
    auto t = Resources::Load<Texture>("numbers");
    ASSERT_TRUE(t);
    const auto& px = t->Pixels();
    // Four pixels wide, two high, four bytes a pixel: 32 bytes, with 16 to a row.
    ASSERT_EQ(px.size(), 4u * 2u * 4u);
    // Top row first: red, green...; the bottom row starts black.
    EXPECT_EQ((std::vector<std::uint8_t>(px.begin(), px.begin() + 8)), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));
    EXPECT_EQ(px[16], 0);
    // Byte 23 is 16 + 4 + 3, the alpha of the second pixel in the bottom row.
    EXPECT_EQ(px[23], 128);

    auto sprite = Resources::Load<Sprite>("numbers");
    ASSERT_TRUE(sprite);
    // The sprite refers to the same cached texture that was loaded above, and its rect covers the
    // whole picture.
    EXPECT_EQ(sprite->texture, t);
    EXPECT_EQ(sprite->rect.width, 4.0f);
    EXPECT_EQ(sprite->rect.height, 2.0f);

    std::string error;
    EXPECT_FALSE(Resources::Load<Texture>("broken", &error));
    EXPECT_NE(error.find("not an image"), std::string::npos) << error;
    EXPECT_FALSE(Resources::Load<Sprite>("absent", &error));
    EXPECT_NE(error.find("no textures/absent.png"), std::string::npos) << error;
}

TEST_F(MaterialTest, NamedPropertiesMapOntoTheMainSlots) {
    Material m;
    m.SetColor("_Color", Color::green());
    // _MainTex and _BaseMap reach the same slot, just as _Color and _BaseColor reach the same
    // colour. Other names keep values of their own.
    m.SetTextureOffset("_MainTex", {0.5f, 0.25f});
    m.SetTextureScale("_BaseMap", {2, 2});
    m.SetColor("_EmissionColor", Color::red());
    m.SetTextureOffset("_DetailTex", {1, 1});
    m.SetFloat("_Glossiness", 0.3f);
    EXPECT_EQ(m.color, Color::green());
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::green());
    EXPECT_EQ(m.mainTextureOffset, Vector2(0.5f, 0.25f));
    EXPECT_EQ(m.mainTextureScale, Vector2(2, 2));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::red());
    EXPECT_EQ(m.GetTextureOffset("_DetailTex"), Vector2(1, 1));
    // Only the offset was set for this name, so its scale reads as the default (1, 1).
    EXPECT_EQ(m.GetTextureScale("_DetailTex"), Vector2(1, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.3f);
    // A float that was not set is reported as absent.
    EXPECT_FALSE(m.HasFloat("_Metallic"));
}

TEST_F(MaterialTest, MaterialGivesEachRendererItsOwnCopy) {
    auto shared = Resources::Load<Material>("BallRed");
    MeshRenderer* body = MakeRenderer(shared);
    MeshRenderer* head = MakeRenderer(shared);

    std::shared_ptr<Material> own = body->material();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "BallRed (Instance)");
    // Writing through the copy must leave the asset at its loaded offset, or the other renderer's
    // picture would shift too.
    own->SetTextureOffset("_MainTex", {0.75f, 0});
    EXPECT_EQ(shared->mainTextureOffset, Vector2(0.25f, 0.5f));
    EXPECT_EQ(head->sharedMaterial(), shared);
    // The copy is made once, and from then on it is what the renderer draws with.
    EXPECT_EQ(body->material(), own);
    EXPECT_EQ(body->sharedMaterial(), own);
    EXPECT_EQ(body->material()->mainTextureOffset, Vector2(0.75f, 0));

    // Changing the shared asset reaches every renderer still drawing with it.
    shared->color = Color::blue();
    EXPECT_EQ(head->sharedMaterial()->color, Color::blue());
    // The copy was taken before the asset turned blue, so it keeps its old colour.
    EXPECT_NE(body->sharedMaterial()->color, Color::blue());

    // Setting a material drops the copy; the next material() copies the new one.
    body->set_sharedMaterial(shared);
    EXPECT_EQ(body->sharedMaterial(), shared);
    std::shared_ptr<Material> second = body->material();
    EXPECT_NE(second, own);
    EXPECT_NE(second, shared);
    // The new copy is taken from the asset as it is now, blue, and not as it was loaded.
    EXPECT_EQ(second->color, Color::blue());
}

TEST_F(MaterialTest, EverySlotAndTheDefault) {
    auto red = Resources::Load<Material>("BallRed");
    auto blue = Resources::Load<Material>("Blue");
    MeshRenderer* r = MakeRenderer(nullptr);
    r->set_sharedMaterials({red, blue});
    // Asking for the materials replaces all slots with copies in one go, in slot order. The shared
    // list then holds those copies, and a second call returns the same ones.
    auto own = r->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[1]->name, "Blue (Instance)");
    EXPECT_EQ(r->sharedMaterials()[0], own[0]);
    EXPECT_EQ(r->materials()[1], own[1]);

    MeshRenderer* bare = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
    EXPECT_FALSE(bare->sharedMaterial());
    // With no material set, material() makes a white one and gives the renderer its single slot,
    // so the result is not null.
    ASSERT_TRUE(bare->material());
    EXPECT_EQ(bare->material()->color, Color::white());
    EXPECT_EQ(bare->materialCount(), 1);
}

}  // namespace
