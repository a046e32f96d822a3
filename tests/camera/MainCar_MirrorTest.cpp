/*
 * Renders a small coloured scene off screen and reads the pixels back to prove that the mirror
 * flips its image, culls the right faces and draws only when it should. The fixture puts an
 * unflipped camera in the mirror's place, so the expected pixel positions come from that camera's
 * projection. Mirrors are put together on inactive objects and switched on last, so that they wake
 * with the camera, target and glass already set.
 */
#include <memory>

#include "CameraTestWorld.h"
#include "camera/MainCar_Mirror.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"

using namespace platform;

namespace {

constexpr int kW = 160;
constexpr int kH = 90;

// Alpha is not compared, and each colour channel may be off by 0.05 on the 0 to 1 scale.
bool Near(const Color& a, const Color& b, float tol = 0.05f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Behind a vehicle facing +z: a red box on its right (+x), a blue box on its left, and between them
// a single-sided green quad facing the vehicle. A rear-view mirror on the vehicle looks back at them;
// a plain camera in the same place draws the unmirrored view for comparison.
class MainCarMirror : public CameraTestWorld {
 protected:
  // The base has to set up the world first, since the render module is opened on it. If the
  // assertion on the module fails, the test body does not run.
  void SetUp() override {
    CameraTestWorld::SetUp();
    RenderOptions o;
    o.window.width = 320;
    o.window.height = 180;
    o.window.hidden = true;
    o.vsync = false;
    o.imgui = false;
    render = &RenderModule::Open(world, o);
    ASSERT_TRUE(render->ok()) << "the mirror test needs an OpenGL context (SDL_VIDEODRIVER=offscreen): "
                              << render->error();
    RenderSettings::Of(world).skyColor = Color::Black();
    Shape(PrimitiveType::Box, Vec3(1.5f, 1, -6), Color::Red());
    Shape(PrimitiveType::Box, Vec3(-1.5f, 1, -6), Color::Blue());
    Shape(PrimitiveType::Quad, Vec3(0, 1, -6), Color::Green())->transform().SetRotation(AngleAxis(180, kUp));
    car = &SpawnVehicle();
    plainImage = std::make_shared<RenderTexture>(kW, kH);
    plain = MirrorCamera(plainImage, "Plain");
    plain->gameObject().SetActive(true);
  }

  GameObject* Shape(PrimitiveType type, const Vec3& at, const Color& color) {
    GameObject* go = world.CreateObject("Shape");
    go->transform().SetPosition(at);
    go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(type));
    // Unlit, so that a pixel shows the material's own colour and can be compared with pure red,
    // green or blue.
    auto m = std::make_shared<Material>("flat", ShaderKind::Unlit);
    m->color = color;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    return go;
  }

  // A camera on the vehicle 1 m up looking back, drawing into `image`; left inactive for the caller.
  Camera* MirrorCamera(std::shared_ptr<RenderTexture> image, const char* name, Transform* parent = nullptr) {
    GameObject* go = world.CreateObject(name, parent ? parent : &car->transform());
    // Off before any component is added, so nothing wakes or draws until the caller has finished
    // the object.
    go->SetActive(false);
    go->transform().SetLocalPosition(Vec3(0, 1, 0));
    go->transform().SetLocalRotation(AngleAxis(180, kUp));
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    cam->targetTexture = std::move(image);
    return cam;
  }

  MainCar_Mirror* AddMirror(Transform* parent = nullptr) {
    mirrorImage = std::make_shared<RenderTexture>(kW, kH);
    Camera* cam = MirrorCamera(mirrorImage, "Mirror", parent);
    auto* m = cam->gameObject().AddComponent<MainCar_Mirror>();
    // Switched on only after the mirror has been added, so the mirror wakes on a camera that
    // already has its target texture.
    cam->gameObject().SetActive(true);
    return m;
  }

  RenderModule* render = nullptr;
  MainCarControllerVV3* car = nullptr;
  Camera* plain = nullptr;
  std::shared_ptr<RenderTexture> plainImage;
  std::shared_ptr<RenderTexture> mirrorImage;
};

TEST_F(MainCarMirror, DrawsTheViewBehindFlippedLeftToRight) {
  MainCar_Mirror* mirror = AddMirror();
  Frames(1);
  const PixelBuffer seen = render->ReadPixels(*plainImage);
  const PixelBuffer flipped = render->ReadPixels(*mirrorImage);
  ASSERT_FALSE(seen.empty());
  ASSERT_FALSE(flipped.empty());

  // The camera looks along -z, so its right is -x and the box at x = +1.5 falls left of the
  // centre. The box's middle is as high as the camera, so its y is about 0.5 and the row read is
  // near 45.
  const Vec3 red = plain->WorldToViewportPoint(Vec3(1.5f, 1, -6));
  ASSERT_LT(red.x, 0.4f) << "looking back, the vehicle's right is on the plain camera's left";
  const float y = red.y * kH;
  EXPECT_TRUE(Near(seen.AverageAtScreen(red.x * kW, y, 1), Color::Red()));
  EXPECT_TRUE(Near(seen.AverageAtScreen((1 - red.x) * kW, y, 1), Color::Blue()));
  // Flipping turns x into 1 - x: a box seen at 0.3 in the plain image has to show at 0.7 in the
  // mirror.
  EXPECT_TRUE(Near(flipped.AverageAtScreen((1 - red.x) * kW, y, 1), Color::Red()))
      << "the mirror shows red on the right";
  EXPECT_TRUE(Near(flipped.AverageAtScreen(red.x * kW, y, 1), Color::Blue()));

  EXPECT_TRUE(Near(flipped.AverageAtScreen(kW / 2.0f, y, 1), Color::Green()))
      << "faces culled the other way round while the flipped camera draws, so the quad's front still shows";
  EXPECT_FALSE(mirror->cam->invertCulling) << "restored after drawing";
  EXPECT_EQ(mirror->cam->depth, 1.0f) << "drawn on top from the end of its first frame";
}

TEST_F(MainCarMirror, AClonedVehiclesMirrorIsFlippedOnceNotTwice) {
  AddMirror();
  // The plain view is not read here. Its camera object is still used below for projecting a point,
  // which needs no drawing.
  plain->gameObject().SetActive(false);
  // The original mirror is already awake, so the clone copies a camera that has been flipped.
  // Flipping it again would cancel out and show the plain image.
  GameObject* clone = world.Instantiate(car->gameObject());
  car->canControl = false;  // only the clone's mirror draws into the shared image
  Frames(2);
  auto* cloneMirror = clone->GetComponentInChildren<MainCar_Mirror>();
  ASSERT_NE(cloneMirror, nullptr);
  // The reference must point to the clone's own controller; one to the original, which is out of
  // control from here on, would keep the clone's mirror off.
  EXPECT_EQ(cloneMirror->carController.get(), clone->GetComponent<MainCarControllerVV3>());
  const PixelBuffer image = render->ReadPixels(*mirrorImage);
  const Vec3 red = plain->WorldToViewportPoint(Vec3(1.5f, 1, -6));
  EXPECT_TRUE(Near(image.AverageAtScreen((1 - red.x) * kW, red.y * kH, 1), Color::Red()))
      << "the copied flip is reset before the clone flips its own camera";
}

TEST_F(MainCarMirror, DrawsOnlyWhileTheVehicleIsUnderControl) {
  // Set before the mirror exists, so it never has a frame under control and its texture stays
  // empty until control returns.
  car->canControl = false;
  MainCar_Mirror* mirror = AddMirror();
  Frames(2);
  EXPECT_FALSE(mirror->cam->enabled());
  EXPECT_TRUE(render->ReadPixels(*mirrorImage).empty()) << "a parked vehicle's mirror draws nothing";
  car->canControl = true;
  Frames(2);
  EXPECT_TRUE(mirror->cam->enabled());
  EXPECT_FALSE(render->ReadPixels(*mirrorImage).empty());
}

TEST_F(MainCarMirror, OutsideAVehicleItWarnsAndStaysOff) {
  LogCapture log;
  GameObject* loose = world.CreateObject("Loose");
  // Below an object without a vehicle the mirror has no controller to ask, so it has to stay off
  // even though its object is active.
  MainCar_Mirror* mirror = AddMirror(&loose->transform());
  EXPECT_TRUE(log.Contains("is not below a vehicle", LogLevel::Warning));
  Frames(1);
  EXPECT_FALSE(mirror->cam->enabled());
}

}  // namespace

// A mirror with glass on the car: its camera draws into a texture the glass shows, while a viewer sits
// close (hood and driver views), not in the chase view, and not at all at the lowest quality level.
TEST_F(MainCarMirror, WithGlassItDrawsIntoTheGlassOnlyForAViewerInsideTheCar) {
  GameObject* glass = world.CreateObject("Mirror Glass", &car->transform());
  glass->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Quad));
  auto* surface = glass->AddComponent<MeshRenderer>();
  surface->SetSharedMaterial(std::make_shared<Material>("MirrorGlass", ShaderKind::Unlit));
  GameObject* viewerObj = world.CreateObject("Viewer");
  auto* viewer = viewerObj->AddComponent<Camera>();
  // The tag is what makes Camera::main() return this viewer, as the loop asserts before each case.
  viewerObj->tag = "MainCamera";
  // Captures surface by reference, so the second call, made after surface is reassigned, ties its
  // mirror to the second glass.
  auto addWithGlass = [&] {
    // No texture is passed in: the mirror has to make its own and show it on the glass.
    Camera* cam = MirrorCamera(nullptr, "Glass Mirror");
    auto* m = cam->gameObject().AddComponent<MainCar_Mirror>();
    m->surface = surface;
    cam->gameObject().SetActive(true);
    return m;
  };
  struct Case {
    Vec3 viewerAt;
    bool draws;
    const char* why;
  };
  const Case cases[] = {{Vec3(0, 1.2f, 0.3f), true, "driver's seat: the mirror is seen"},
                        {Vec3(0, 2.5f, -6.0f), false, "chase view: too far to see the glass, no scene pass"}};
  MainCar_Mirror* mirror = addWithGlass();
  ASSERT_TRUE(mirror->cam->targetTexture) << "the camera draws into its own texture";
  EXPECT_EQ(surface->sharedMaterial()->mainRenderTexture, mirror->cam->targetTexture) << "which the glass shows";
  for (const Case& c : cases) {
    // The cases are in the car's space. The mirror camera sits at (0, 1, 0), which puts the
    // driver's viewer about 0.36 m from it and the chase viewer about 6.2 m.
    viewerObj->transform().SetPosition(car->transform().TransformPoint(c.viewerAt));
    ASSERT_EQ(Camera::main(), viewer);
    Frames(2);
    EXPECT_EQ(mirror->cam->enabled(), c.draws) << c.why;
  }
  // The quality level is shared by the whole process, so it is saved here and put back at the end
  // for the tests that follow.
  const int level = QualitySettings::level();
  QualitySettings::SetLevel(0);
  GameObject* glass2 = world.CreateObject("Plain Glass", &car->transform());
  glass2->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Quad));
  surface = glass2->AddComponent<MeshRenderer>();
  MainCar_Mirror* cheap = addWithGlass();
  // Back in the driver's seat, where the first mirror did draw, so distance cannot be what keeps
  // this one off.
  viewerObj->transform().SetPosition(car->transform().TransformPoint(cases[0].viewerAt));
  Frames(2);
  EXPECT_FALSE(cheap->cam->targetTexture) << "the lowest level makes no mirror image";
  EXPECT_FALSE(cheap->cam->enabled()) << "and draws no mirror pass";
  QualitySettings::SetLevel(level);
}
