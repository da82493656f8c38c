/*
 * Lets tests build a small scene, draw it with the real OpenGL renderer and check pixels of the
 * result. The window and renderer are static, made once for a suite, while SetUp puts back the
 * settings a test may have changed. A test normally makes a camera first, adds shapes, calls Draw
 * for a Picture and finds the pixel to look at with ScreenOf. ScreenOf goes through the main
 * camera, so it needs one to exist.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ui.h"
#include "tests/support/EngineFixture.h"
#include "tests/window/WindowTestSupport.h"

namespace vuvad::test {

// A small window and renderer shared by a suite, and an engine per test. Skips when this machine
// cannot make an OpenGL 3.3 context at all.
class RenderTest : public ::testing::Test, public EngineFixture {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    static void SetUpTestSuite() {
        gl::GlWindow::Settings s;
        s.width = kWidth;
        s.height = kHeight;
        s.resizable = false;
        s.vsync = false;
        // The renderer is tried only with a window open, as it needs that window's context. If it
        // fails, the window goes too, so a null renderer_ is enough to tell SetUp to skip, with
        // the reason in error_.
        window_ = gl::GlWindow::Open(s, &error_);
        if (window_) renderer_ = gl::GlRenderer::Create(&error_);
        if (!renderer_) window_.reset();
    }
    // The renderer goes first, while the context it draws with still exists.
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }

    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no OpenGL 3.3 context: " << error_;
        RegisterRenderTypes();
        RegisterUiTypes();
        Resources::SetRoot(VUVAD_TEST_DATA_DIR "/assets");
        Screen::SetSize(kWidth, kHeight);
        Canvas::SetScreenSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
        // The renderer outlives the test, so without this a test that turned shadows off would
        // leave them off for the next one.
        renderer_->options() = gl::RenderOptions{};
        renderer_->SetBanner(nullptr);
    }

    Picture Draw() {
        renderer_->RenderFrame(kWidth, kHeight);
        return Picture{kWidth, kHeight, gl::ReadFramebuffer(kWidth, kHeight)};
    }

    // At the origin looking along +z unless told otherwise.
    Camera* MakeCamera(Vector3 position = Vector3::zero(), Vector3 euler = Vector3::zero()) {
        GameObject* o = GameObject::Create("Camera");
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        Camera* c = o->AddComponent<Camera>();
        c->backgroundColor = Color::black();
        return c;
    }

    // Unlit by default, so a pixel can be compared with the colour itself. An alpha below 1 marks
    // the material as transparent.
    static std::shared_ptr<Material> Flat(Color c, bool lit = false) {
        auto m = std::make_shared<Material>();
        m->shader = lit ? "Standard" : "Unlit/Color";
        m->color = c;
        m->transparent = c.a < 1.0f;
        return m;
    }

    MeshRenderer* Shape(PrimitiveType type, Vector3 position, std::shared_ptr<Material> material,
                        Vector3 scale = Vector3::one(), Vector3 euler = Vector3::zero()) {
        GameObject* o = GameObject::Create("Shape");
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        o->transform().SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = CreatePrimitiveMesh(type);
        r->set_sharedMaterial(std::move(material));
        return r;
    }

    // Drops the depth, so a point behind the camera still gives coordinates; a test that cares
    // must look at z itself.
    Vector2 ScreenOf(Vector3 world) const {
        const Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    static std::unique_ptr<gl::GlWindow> window_;
    static std::unique_ptr<gl::GlRenderer> renderer_;
    static std::string error_;
};

// Being inline, these definitions can sit in a header that several source files include.
inline std::unique_ptr<gl::GlWindow> RenderTest::window_;
inline std::unique_ptr<gl::GlRenderer> RenderTest::renderer_;
inline std::string RenderTest::error_;

}  // namespace vuvad::test
