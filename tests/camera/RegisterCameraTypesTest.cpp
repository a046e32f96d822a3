/*
 * Loads camera rigs from JSON the way the game's trees are loaded and checks the fields that
 * arrive. Build registers the types, drives the loader through its stages and clones the finished
 * template into the world; a failure at any stage gives nullptr and the loader's message. One test
 * reads a full rig back from the clone, the other expects a wrongly typed field to be named in the
 * error.
 */
#include <nlohmann/json.hpp>

#include "CameraTestWorld.h"
#include "camera/RegisterCameraTypes.h"
#include "platform/assets/TreeLoader.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace {

class RegisterCameraTypesTest : public CameraTestWorld {
 protected:
  // Builds `json` as a template and clones it into the scene; nullptr with the loader's message.
  GameObject* Build(const std::string& json, std::string& error) {
    // Registered before the loader starts, since the JSON refers to components by their type
    // names.
    RegisterCameraTypes();
    TreeLoader loader(world, "rig.json", nlohmann::json::parse(json), TreeLoader::Mode::Template);
    if (!loader.Begin()) {
      error = loader.error().Text();
      return nullptr;
    }
    // Loading goes in slices, so Step is repeated until the tree is built. A false result is an
    // error and ends the loop; it does not mean that more work is left.
    while (!loader.built())
      if (!loader.Step(100)) {
        error = loader.error().Text();
        return nullptr;
      }
    if (!loader.Finish()) {
      error = loader.error().Text();
      return nullptr;
    }
    // The tests get a clone and not the template itself, so they also cover references and lookups
    // that must be set up anew in the copy.
    return world.Instantiate(*loader.Release());
  }
};

TEST_F(RegisterCameraTypesTest, ARigLoadsFromATemplateWithItsLayout) {
  std::string error;
  GameObject* go = Build(R"({"name": "Rig",
      "components": [{"type": "MainCar_Camera", "pivot": {"ref": "Pivot"}, "TPSDistance": 8,
                      "cameraMode": "TOP", "occlusionLayerMask": 255, "TPSOffset": [0, 1, 0]}],
      "children": [{"name": "Pivot", "children": [{"name": "Camera",
                      "components": [{"type": "Camera", "fieldOfView": 55, "clearFlags": "SolidColor"}]}]}]})",
                         error);
  ASSERT_NE(go, nullptr) << error;
  auto* rig = go->GetComponent<MainCar_Camera>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->TPSDistance, 8.0f);
  EXPECT_EQ(rig->cameraMode, MainCar_Camera::CameraMode::TOP);
  EXPECT_EQ(rig->occlusionLayerMask, 255u);
  EXPECT_EQ(rig->TPSOffset, Vec3(0, 1, 0));
  // The JSON names the pivot by reference. After cloning it has to be the clone's child, because a
  // pointer left on the template's pivot would move the wrong object.
  EXPECT_EQ(rig->pivot.get(), &go->transform().Find("Pivot")->gameObject()) << "the clone's own pivot";
  ASSERT_TRUE(rig->thisCam) << "found below the pivot when the clone woke";
  EXPECT_EQ(rig->thisCam->fieldOfView, 55.0f);
}

TEST_F(RegisterCameraTypesTest, AMistypedFieldIsRefusedByName) {
  std::string error;
  LogCapture log;
  // A string stands where a number belongs; the whole rig has to be refused, not built with a
  // default distance.
  GameObject* go = Build(R"({"name": "Rig", "components": [{"type": "MainCar_Camera", "TPSDistance": "far"}]})", error);
  EXPECT_EQ(go, nullptr);
  EXPECT_NE(error.find("TPSDistance"), std::string::npos) << error;
}

}  // namespace
