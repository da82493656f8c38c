#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/Font.h"
#include "engine/render/gl/GlyphAtlas.h"

namespace vuvad::gl {

// A linked program and the uniform locations its users look up once.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // False with *error naming the program and the compiler's message.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error);
    GLuint id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// A coloured, textured vertex in any space: world effects and text, and the UI.
struct SpriteVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

// Draws batches of sprite triangles: one program, one stream buffer. Alpha-only textures (glyph
// pages) give coverage in their red channel.
class SpritePass {
public:
    SpritePass() = default;
    ~SpritePass();
    SpritePass(const SpritePass&) = delete;
    SpritePass& operator=(const SpritePass&) = delete;

    bool Init(std::string* error);
    // Binds the program and uploads the vertices for the following draws.
    void Begin(const Matrix4x4& viewProjection, const std::vector<SpriteVertex>& vertices);
    void Draw(GLuint texture, bool alphaOnly, std::size_t first, std::size_t count);
    void End();

private:
    Program program_;
    GLint viewProjection_ = -1, texture_ = -1, alphaOnly_ = -1;
    GLuint vao_ = 0, buffer_ = 0;
};

// GL textures of engine textures, uploaded once (bottom row first, as uv (0, 0) is bottom-left)
// and dropped once nothing else holds the texture.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The white texture for a null or undecodable texture.
    GLuint Get(const std::shared_ptr<Texture>& texture);
    GLuint white() const { return white_; }
    // A soft round spot, the default look of particles.
    GLuint softSpot();
    void Sweep();

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        GLuint id = 0;
    };
    std::unordered_map<const Texture*, Entry> entries_;
    GLuint white_ = 0;
    GLuint softSpot_ = 0;
};

// Fonts by the name text components give: empty for the default (CJK) font, else a file under
// assets/fonts/ (NAME, NAME.ttf, NAME.ttc or NAME.otf). A font that cannot be found is reported
// once and the default one is used instead. `bold` picks the default font's bold weight where the
// system has one; a named font is used as it is.
class FontLibrary {
public:
    // Null only when not even the default font opens (reported once).
    const Font* Get(const std::string& name, bool bold = false);

private:
    std::shared_ptr<Font> default_;
    std::shared_ptr<Font> bold_;
    bool defaultTried_ = false;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> named_;
};

// The glyph atlas with one GL texture per page, re-uploaded where glyphs were added.
class GlyphTextures {
public:
    explicit GlyphTextures(GlyphAtlas& atlas) : atlas_(atlas) {}
    ~GlyphTextures();
    GlyphTextures(const GlyphTextures&) = delete;
    GlyphTextures& operator=(const GlyphTextures&) = delete;

    // Brings the textures up to date with the atlas; call before drawing glyphs.
    void Upload();
    GLuint Page(int page) const;

private:
    GlyphAtlas& atlas_;
    std::vector<GLuint> textures_;
    std::uint32_t generation_ = 0;
};

// What the scene and UI passes share for one context.
struct SharedResources {
    TextureCache textures;
    FontLibrary fonts;
    GlyphAtlas atlas{1024, 4};
    GlyphTextures glyphTextures{atlas};
};

// Alpha blending for straight (not premultiplied) colours.
void UseAlphaBlending();

}  // namespace vuvad::gl
