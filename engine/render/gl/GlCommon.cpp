/*
 * Turns data held in memory into OpenGL objects: shader text into linked programs, engine pixels
 * and glyph pages into textures, and sprite vertices into draw calls. A sprite batch needs Init
 * once, then Begin to upload its vertices, Draw for ranges of them, and End. Glyph pages have no
 * texture until Upload has run, so that comes before Page. Uploads change shared context state,
 * namely the unpack alignment and the bound texture. Destructors delete GL objects and so need the
 * context to be current.
 */
#include "engine/render/gl/GlCommon.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace vuvad::gl {

namespace {

// The compiler's or linker's message about a shader or program.
std::string InfoLog(GLuint id, bool program) {
    GLint length = 0;
    (program ? glGetProgramiv : glGetShaderiv)(id, GL_INFO_LOG_LENGTH, &length);
    // GL counts the closing null in the length and reports 0 when there is no log; at least one
    // byte keeps the buffer valid.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    (program ? glGetProgramInfoLog : glGetShaderInfoLog)(id, length, nullptr, log.data());
    return log;
}

// Returns a shader the caller must delete, or 0 after deleting it here; `log` is written only on
// failure.
GLuint CompileStage(GLenum stage, const char* source, std::string& log) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Expects tightly packed RGBA rows, the first of them at v = 0, and leaves the new texture bound.
GLuint MakeTexture(int width, int height, const std::uint8_t* rgba, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minification filter reads mipmaps, so a texture with a single level would
        // be incomplete without this.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

}  // namespace

// ---- Program ----

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error) {
    std::string log;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        if (error) *error = std::string("shader '") + name + "' (vertex): " + log;
        return false;
    }
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        if (error) *error = std::string("shader '") + name + "' (fragment): " + log;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion; it goes away with the program, whether or
    // not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log = InfoLog(program, true);
        glDeleteProgram(program);
        if (error) *error = std::string("shader '") + name + "' (link): " + log;
        return false;
    }
    // The old program is replaced only after the new one has linked, so a failed rebuild leaves it
    // usable. Uniform locations belong to one program and must be looked up again after a
    // successful rebuild.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

// ---- TextureCache ----

TextureCache::TextureCache() {
    // Sampling white leaves the vertex colour unchanged, so untextured sprites can use the same
    // shader.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, white, false);
}

TextureCache::~TextureCache() {
    // Entries without usable pixels hold 0, not `white_`, so the shared white texture is deleted
    // just once, below.
    for (auto& [key, e] : entries_)
        if (e.id) glDeleteTextures(1, &e.id);
    if (white_) glDeleteTextures(1, &white_);
    if (softSpot_) glDeleteTextures(1, &softSpot_);
}

GLuint TextureCache::Get(const std::shared_ptr<Texture>& texture) {
    if (!texture) return white_;
    auto it = entries_.find(texture.get());
    // The address may belong to a new texture after the old one was freed.
    if (it != entries_.end() && it->second.source.lock() == texture) return it->second.id ? it->second.id : white_;
    // A stale entry has to go first: its GL texture would leak, and emplace does not overwrite an
    // existing key.
    if (it != entries_.end()) {
        if (it->second.id) glDeleteTextures(1, &it->second.id);
        entries_.erase(it);
    }
    Entry e;
    e.source = texture;
    const auto& pixels = texture->Pixels();
    const int w = texture->width(), h = texture->height();
    // Widening before multiplying avoids int overflow. A 2 x 2 texture needs at least 16 bytes.
    if (w > 0 && h > 0 && pixels.size() >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
        std::vector<std::uint8_t> flipped(pixels.size());
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        // Row y is taken from h - 1 - y: with three rows, output row 0 comes from source row 2.
        for (int y = 0; y < h; ++y)
            std::copy_n(&pixels[static_cast<std::size_t>(h - 1 - y) * row], row, &flipped[static_cast<std::size_t>(y) * row]);
        e.id = MakeTexture(w, h, flipped.data(), true);
    }
    // An entry is stored even when its id is 0, so unusable pixels are not examined again on each
    // call. Pixels changed later in the same Texture object are not picked up either.
    const GLuint id = e.id;
    entries_.emplace(texture.get(), std::move(e));
    return id ? id : white_;
}

// Built on first use and kept until the cache is destroyed.
GLuint TextureCache::softSpot() {
    if (softSpot_) return softSpot_;
    constexpr int kSize = 64;
    std::vector<std::uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Texel centres map to the range -1 to 1: x = 0 gives -0.984375 and x = 63 gives
            // 0.984375, so the spot is symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Corner texels lie further than 1 from the centre; the clamp makes them fully
            // transparent instead of letting the square below turn a negative value positive.
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            std::uint8_t* p = &rgba[static_cast<std::size_t>(y * kSize + x) * 4];
            // Colour stays white even where alpha is 0, so filtering does not darken the rim.
            p[0] = p[1] = p[2] = 255;
            // Squaring softens the edge: at distance 0.5, alpha is 0.25 * 255 = 63.75, stored as
            // 64.
            p[3] = static_cast<std::uint8_t>(std::lround(a * a * 255.0f));
        }
    softSpot_ = MakeTexture(kSize, kSize, rgba.data(), true);
    return softSpot_;
}

// Entries hold weak pointers and so never keep a texture alive; its GL copy stays until this runs
// or Get meets the same address again. Erase returns the next iterator, hence no increment in that
// branch.
void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- FontLibrary ----

const Font* FontLibrary::Get(const std::string& name, bool bold) {
    // The flag is set before loading, so a failure is neither retried nor logged again.
    if (!defaultTried_) {
        defaultTried_ = true;
        std::string error;
        default_ = Font::LoadDefault(&error);
        if (!default_) Log::Error("text cannot be drawn: " + error);
        else if (!(bold_ = Font::LoadDefaultBold(default_))) Log::Info("no bold CJK font; bold text is drawn regular");
    }
    if (name.empty()) return bold && bold_ ? bold_.get() : default_.get();
    // A null entry records a name that failed earlier, which avoids another disk search and
    // warning.
    if (auto it = named_.find(name); it != named_.end()) return it->second ? it->second.get() : default_.get();
    std::shared_ptr<Font> font;
    // This wording stands when no candidate file exists; otherwise LoadFile is given the string
    // for its own message.
    std::string problem = "is not under assets/fonts";
    for (const char* ext : {"", ".ttf", ".ttc", ".otf"}) {
        const std::filesystem::path candidate = Resources::Root() / "fonts" / (name + ext);
        // With an error code, a path that cannot be queried counts as not found instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        font = Font::LoadFile(candidate, 0, &problem);
        // The first existing file decides, even if it fails to load; later extensions are not
        // tried.
        break;
    }
    if (!font) Log::Warning("font '" + name + "' " + problem + "; using the default font");
    // What a named font lacks (Chinese, most often) comes from the default one.
    else if (default_) font->SetFallback(default_);
    // Entries are never erased, so the raw pointers handed out stay valid as long as the library.
    named_.emplace(name, font);
    return font ? font.get() : default_.get();
}

// ---- GlyphTextures ----

GlyphTextures::~GlyphTextures() {
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

void GlyphTextures::Upload() {
    auto& pages = atlas_.pages();
    const int size = atlas_.pageSize();
    // The atlas counts from 1 and this copy from 0, so the first Upload also takes this branch.
    // Existing textures are kept and refilled.
    if (generation_ != atlas_.generation()) {
        // The atlas was emptied: every page starts again from its pixels.
        generation_ = atlas_.generation();
        for (auto& p : pages) {
            p.dirtyTop = 0;
            p.dirtyBottom = size;
        }
    }
    // Glyph rows have one byte per texel and no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    while (textures_.size() < pages.size()) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // Null data reserves storage with undefined contents, which is why the whole page is
        // marked dirty below.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        textures_.push_back(id);
        pages[textures_.size() - 1].dirtyTop = 0;
        pages[textures_.size() - 1].dirtyBottom = size;
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto& p = pages[i];
        // Equal bounds mean nothing changed. With bounds 10 and 34 on a 1024 page, 24 rows are
        // sent, starting at byte 10240.
        if (p.dirtyTop >= p.dirtyBottom) continue;
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        // Rows go up as stored (top row first): glyph uvs count v downwards to match.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, p.dirtyTop, size, p.dirtyBottom - p.dirtyTop, GL_RED, GL_UNSIGNED_BYTE,
                        &p.pixels[static_cast<std::size_t>(p.dirtyTop) * static_cast<std::size_t>(size)]);
        p.dirtyTop = p.dirtyBottom = 0;
    }
}

// Gives 0 for page -1, used by glyphs without ink, and for pages not uploaded yet.
GLuint GlyphTextures::Page(int page) const {
    return page >= 0 && static_cast<std::size_t>(page) < textures_.size() ? textures_[static_cast<std::size_t>(page)] : 0;
}

// ---- SpritePass ----

namespace {

const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vColor = aColor;
    vUv = aUv;
}
)";

// A single-channel page samples as (r, 0, 0, 1), so for glyphs the red value is moved into alpha
// and the colour comes from the vertex alone.
const char* kSpriteFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = vColor * (uAlphaOnly > 0.5 ? vec4(1.0, 1.0, 1.0, t.r) : t);
}
)";

}  // namespace

SpritePass::~SpritePass() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SpritePass::Init(std::string* error) {
    if (!program_.Build("sprite", kSpriteVertex, kSpriteFragment, error)) return false;
    viewProjection_ = program_.Uniform("uViewProjection");
    texture_ = program_.Uniform("uTexture");
    alphaOnly_ = program_.Uniform("uAlphaOnly");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    // Each attribute pointer records the buffer bound at the time of the call, so this must come
    // before them. The vertex array then keeps the layout for every batch.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glBindVertexArray(0);
    return true;
}

void SpritePass::Begin(const Matrix4x4& viewProjection, const std::vector<SpriteVertex>& vertices) {
    glUseProgram(program_.id());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, viewProjection.data());
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Replaces the whole store, so earlier vertices are gone; the attribute layout still refers to
    // the same buffer name.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)), vertices.data(),
                 GL_STREAM_DRAW);
}

// `first` and `count` are in vertices, three to a triangle. The texture lands on unit 0, which
// Begin made active.
void SpritePass::Draw(GLuint texture, bool alphaOnly, std::size_t first, std::size_t count) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1f(alphaOnly_, alphaOnly ? 1.0f : 0.0f);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

void SpritePass::End() { glBindVertexArray(0); }

void UseAlphaBlending() {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over an opaque 1.0 gives 0.5 + 0.5 =
    // 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace vuvad::gl
