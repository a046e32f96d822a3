/*
 * Gives the render tests a fresh world with a hidden 640x360 renderer, plus helpers to fill it and
 * judge the pixels. SetUp opens the render module on the world; a test then adds cameras and
 * shapes, calls Frame() to advance and read back one image, and compares it through Near or Luma.
 * The quality level is static rather than part of the world, so it is reset on both sides of a
 * test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"

namespace platform::testing {

/// A headless world with a 640x360 render module. A missing GL context fails the test in SetUp
/// (never a silent skip).
class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  void SetUp() override {
    QualitySettings::SetLevel(QualitySettings::kDefaultLevel);
    RenderOptions o;
    o.window.width = kWidth;
    o.window.height = kHeight;
    o.window.hidden = true;
    o.vsync = false;
    // Open returns a reference, and the fixture keeps only a plain pointer to it, which it never
    // deletes.
    render = &RenderModule::Open(world, o);
    // A failed ASSERT leaves just this function. GoogleTest then skips the test body, but a
    // derived SetUp carries on unless it checks HasFatalFailure() itself.
    ASSERT_TRUE(render->ok()) << "The render tests need an OpenGL 3.3 context (SDL_VIDEODRIVER=offscreen with "
                                 "Mesa); it could not be made: "
                              << render->error();
    settings().skyColor = Color(0, 0, 0);
  }
  // Runs even if the test failed half way, so a level chosen by one test does not reach the next.
  void TearDown() override { QualitySettings::SetLevel(QualitySettings::kDefaultLevel); }

  RenderSettings& settings() { return RenderSettings::Of(world); }

  /// A camera at `pos` looking at `target`, clearing to black.
  Camera* AddCamera(const Vec3& pos, const Vec3& target, const std::string& name = "Camera") {
    GameObject* go = world.CreateObject(name);
    go->transform().SetPosition(pos);
    go->transform().LookAt(target);
    Camera* c = go->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color::Black();
    return c;
  }

  // The unlit default lets a test expect the material's own colour in the pixels; pass Lit where
  // lights should count.
  static std::shared_ptr<Material> Flat(const Color& c, ShaderKind shader = ShaderKind::Unlit) {
    auto m = std::make_shared<Material>("test", shader);
    m->color = c;
    // Without a specular highlight, a lit surface's brightness comes from diffuse light alone.
    m->specular = 0.0f;
    return m;
  }

  /// A primitive with one material.
  GameObject* AddShape(PrimitiveType type, const Vec3& pos, const Vec3& scale, std::shared_ptr<Material> material,
                       const std::string& name = "Shape") {
    GameObject* go = world.CreateObject(name);
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale(scale);
    go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(type));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
  }

  /// Runs one frame and reads it back.
  PixelBuffer Frame() {
    // Each read also moves the world on by 1/60 s, so effects that change with time advance
    // between two calls.
    world.Frame(1.0f / 60.0f);
    return render->ReadPixels();
  }

  // GoogleTest makes a new fixture object for each test, so objects created in one world are not
  // seen by the next test.
  World world;
  RenderModule* render = nullptr;
};

/// Channel-wise closeness of two colours (alpha ignored), in 0..1 units.
inline ::testing::AssertionResult Near(const Color& got, const Color& want, float tol) {
  // The limit is inclusive and holds for each channel separately; a NaN channel fails the
  // comparison.
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                       << ", " << want.g << ", " << want.b << ") within " << tol;
}

// The weights add up to 1, so white gives 1 and a grey gives its own channel value.
inline float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

}  // namespace platform::testing
