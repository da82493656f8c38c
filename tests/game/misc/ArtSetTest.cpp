// The rasterised art: every picture listed beside the vector files is there, at its size, with
// its nine-slice border, and shows something.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

struct ArtSetTest : ::testing::Test, vuvad::test::EngineFixture {
    // Member initialisers run before the constructor's body, so this keeps the old root before it
    // is replaced. The destructor puts it back.
    fs::path previous = vuvad::Resources::Root();
    nlohmann::json manifest;

    ArtSetTest() {
        vuvad::RegisterRenderTypes();
        vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
        std::ifstream in(fs::path(VUVAD_ASSETS_DIR) / "art" / "sprites.json");
        // Parsing without exceptions turns a missing or broken list into a discarded value, which
        // is not an object, so the first test can report it by path.
        manifest = nlohmann::json::parse(in, nullptr, false);
    }
    ~ArtSetTest() override { vuvad::Resources::SetRoot(previous); }
};

TEST_F(ArtSetTest, EveryListedPictureIsRasterisedAtItsSizeWithItsBorder) {
    // The order of the two checks matters: indexing a value that is not an object would throw.
    ASSERT_TRUE(manifest.is_object() && manifest["sprites"].is_array()) << "assets/art/sprites.json";
    for (const auto& e : manifest["sprites"]) {
        const std::string name = e.at("name");
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_regular_file(fs::path(VUVAD_ASSETS_DIR) / "art" / e.at("svg").get<std::string>()));
        std::string error;
        auto sprite = vuvad::Resources::Load<vuvad::Sprite>(name, &error);
        ASSERT_TRUE(sprite) << error;
        EXPECT_EQ(sprite->texture->width(), e.at("size")[0].get<int>());
        EXPECT_EQ(sprite->texture->height(), e.at("size")[1].get<int>());
        // The border is optional in the list. A picture without one must also load with none, so a
        // stray border fails too.
        const vuvad::Vector4 border = e.contains("border")
                                          ? vuvad::Vector4(e["border"][0], e["border"][1], e["border"][2], e["border"][3])
                                          : vuvad::Vector4::zero();
        EXPECT_EQ(sprite->border, border);

        const auto& px = sprite->texture->Pixels();
        int opaque = 0;
        // Four bytes make a pixel and the fourth is its alpha. For 64 x 64 the buffer holds 16384
        // bytes, so the limit is 409 and at least 410 pixels need an alpha above 128.
        for (std::size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 128;
        EXPECT_GT(opaque, static_cast<int>(px.size() / 4 / 10)) << "a tenth of the picture or more is drawn";
    }
}

// Folders the list draws from hold nothing it leaves out (other folders have scripts of their own).
TEST_F(ArtSetTest, EveryVectorFileInTheListedFoldersIsListed) {
    // Only folders that directly hold a listed file are searched, and not the folders inside them.
    // Both sides use generic_string(), so the separators match the list's on any platform.
    std::set<std::string> listed, folders;
    for (const auto& e : manifest["sprites"]) {
        const std::string svg = e.at("svg");
        listed.insert(svg);
        folders.insert(fs::path(svg).parent_path().generic_string());
    }
    const fs::path art = fs::path(VUVAD_ASSETS_DIR) / "art";
    for (const std::string& folder : folders) {
        for (const auto& f : fs::directory_iterator(art / folder)) {
            if (f.path().extension() != ".svg") continue;
            EXPECT_TRUE(listed.count(fs::relative(f.path(), art).generic_string())) << f.path().filename();
        }
    }
}

}  // namespace
