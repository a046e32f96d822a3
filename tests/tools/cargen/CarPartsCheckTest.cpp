/*
 * Loads car templates from disk and checks the finished objects: draw and triangle cost, where
 * lamps and calipers sit, and what is refused when a part or mesh is lacking. The tests that break
 * assets do so in a private copy of the folders and point the process-wide resource root at it, so
 * the order of saving, switching and restoring that root matters. A load reports failure through
 * its result, and the tests then search the error text for the names of the parts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "camera/RegisterCameraTypes.h"
#include "platform/assets/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "tools/cargen/CarPartsCheck.h"
#include "traffic/RegisterTrafficTypes.h"
#include "vehicle/RegisterVehicleTypes.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The template, or nullptr with the load error's text in `error`.
GameObject* LoadTemplateOrError(World& world, std::string_view path, std::string* error) {
  // `error` is written only on failure. After a success it keeps whatever an earlier call left
  // there, so a null return is the sign of failure, not a non-empty string.
  Result<GameObject*> t = Resources::LoadTemplate(world, path);
  if (t) return *t;
  *error = t.error().Text();
  return nullptr;
}

struct Cost {
  int draws = 0;
  long long triangles = 0;
};

// What the renderer draws for a car in daylight: a draw per sub-mesh, dark lamp glows skipped.
Cost CostOf(GameObject& car) {
  // The sums start at zero, so a renderer skipped below adds neither draws nor triangles.
  Cost c;
  for (MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>(true)) {
    const Mesh* m = r->drawMesh();
    if (!m) continue;
    if (r->sharedMaterial() && r->sharedMaterial()->name == "LampGlow") continue;
    c.draws += m->subMeshCount();
    // GetTriangles gives vertex indices, three to a triangle: a box of 36 indices counts as 12.
    // The sum is 64-bit because it runs over every sub-mesh of every part.
    for (int s = 0; s < m->subMeshCount(); ++s) c.triangles += static_cast<long long>(m->GetTriangles(s).size() / 3);
  }
  return c;
}

class CarTemplates : public ::testing::Test {
 protected:
  // Registration comes before any load because the templates carry these component types. It runs
  // again for each test in the process, so the three calls must bear repetition.
  void SetUp() override {
    RegisterVehicleTypes();
    RegisterCameraTypes();
    RegisterTrafficTypes();  // traffic templates carry their driver
  }
  // Each test gets its own world. Within one test the templates loaded in a loop share it.
  World world;
};

TEST_F(CarTemplates, EveryCarLoadsWithItsPartsWithinTheDrawBudget) {
  struct Case {
    const char* path;
    int maxDraws;
    long long maxTriangles;
  };
  const Case cases[] = {{"0_Car", 16, 20000},
                        {"1_Car", 16, 20000},
                        {"2_Car", 16, 20000},
                        {"3_Car", 16, 20000},
                        {"4_Car", 16, 20000},
                        // Traffic is many and seen from farther off: half the budget.
                        {"Traffic/TrafficSmallCar", 8, 8000},
                        {"Traffic/TrafficVan", 8, 8000},
                        {"Traffic/TrafficTaxi", 8, 8000},
                        {"Traffic/TrafficBus", 8, 8000}};
  for (const Case& c : cases) {
    std::string error;
    GameObject* t = LoadTemplateOrError(world, c.path, &error);
    // Fatal, because CostOf needs a car. The budget checks below are non-fatal, so one heavy car
    // does not hide the figures of the next.
    ASSERT_NE(t, nullptr) << c.path << ": " << error;
    const Cost cost = CostOf(*t);
    EXPECT_LE(cost.draws, c.maxDraws) << c.path;
    EXPECT_LE(cost.triangles, c.maxTriangles) << c.path;
    // The lower bound catches placeholder geometry: at 12 triangles a box, it would take 167 boxes
    // to pass 2000.
    EXPECT_GT(cost.triangles, 2000) << c.path << ": a real model, not boxes";
  }
}

TEST_F(CarTemplates, LampsAnchorsAndNeedlesSitOnTheGeometryTheyBelongTo) {
  // Each lamp light must stand on its glowing lens, so light, flare and glass agree.
  const std::pair<const char*, const char*> lamps[] = {
      {"Lights/HeadLight_L", "Lights/Glow_Head"},        {"Lights/HeadLight_R", "Lights/Glow_Head"},
      {"Lights/BrakeLight_L", "Lights/Glow_Brake"},      {"Lights/BrakeLight_R", "Lights/Glow_Brake"},
      {"Lights/ReverseLight_L", "Lights/Glow_Reverse"},  {"Lights/ReverseLight_R", "Lights/Glow_Reverse"},
      {"Lights/Indicator_FL", "Lights/Glow_IndicatorL"}, {"Lights/Indicator_RL", "Lights/Glow_IndicatorL"},
      {"Lights/Indicator_FR", "Lights/Glow_IndicatorR"}, {"Lights/Indicator_RR", "Lights/Glow_IndicatorR"}};
  for (const char* path : {"0_Car", "1_Car", "2_Car", "3_Car", "4_Car"}) {
    SCOPED_TRACE(path);
    std::string error;
    GameObject* t = LoadTemplateOrError(world, path, &error);
    ASSERT_NE(t, nullptr) << error;
    for (const auto& [lamp, glow] : lamps) {
      Transform* l = t->transform().Find(lamp);
      Transform* g = t->transform().Find(glow);
      ASSERT_TRUE(l && g) << lamp;
      // These bounds are in the glow mesh's own space, while the lamp position is relative to
      // "Lights". Comparing them directly supposes that the glow object is not moved, turned or
      // scaled under "Lights".
      const Bounds& b = g->gameObject().GetComponent<MeshFilter>()->sharedMesh->bounds();
      const Vec3 p = l->localPosition();
      // Distance from a point to a box: each axis keeps only the part beyond the face, so a lamp
      // inside the bounds gives zero. One 0.02 m past the x face gives (0.02, 0, 0), length 0.02,
      // which passes the 0.05 m limit.
      const Vec3 outside = glm::max(glm::abs(p - b.center) - b.extents, Vec3(0.0f));
      EXPECT_LT(glm::length(outside), 0.05f) << lamp << " is off its lens";
      // Front lamps shine forward, rear ones back.
      EXPECT_EQ(p.z > 0.0f, Dot(l->forward(), t->transform().forward()) > 0.0f) << lamp;
    }
    // Calipers stand where their wheels are.
    for (const char* k : {"FL", "FR", "RL", "RR"}) {
      Transform* c = t->transform().Find(std::string("Calipers/Caliper") + k);
      Transform* m = t->transform().Find(std::string("Models/Model") + k);
      ASSERT_TRUE(c && m);
      // The two positions have different parents, so this supposes "Calipers" and "Models" share
      // one frame.
      EXPECT_LT(Distance(c->localPosition(), m->localPosition()), 1e-3f) << k;
    }
    EXPECT_LT(t->transform().Find("Exhaust")->localPosition().z, 0.0f) << "the exhaust is at the tail";
  }
}

// A copy of the assets in a per-process folder, so a test can break one template.
class BrokenTemplates : public CarTemplates {
 protected:
  // The old root is saved before SetRoot replaces it, and the switch comes last, when the copy is
  // complete. Clearing the folder first removes what an earlier process with the same id may have
  // left.
  void SetUp() override {
    CarTemplates::SetUp();
    previous_ = Resources::Root();
    root_ = fs::temp_directory_path() / ("cargen_parts_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(previous_ / "Resources", root_ / "Resources", fs::copy_options::recursive);
    fs::copy(previous_ / "CarGen", root_ / "CarGen", fs::copy_options::recursive);
    Resources::SetRoot(root_);
  }
  // The root goes back before the folder is deleted, so Resources does not point at a directory
  // that is gone, and later tests in the process read the real assets.
  void TearDown() override {
    Resources::SetRoot(previous_);
    fs::remove_all(root_);
  }
  // `path` is the template name without its extension, as passed to LoadTemplate. A missing or
  // malformed file makes parse throw, which ends the test.
  nlohmann::json Read(const char* path) {
    std::ifstream in(root_ / "Resources" / (std::string(path) + ".json"));
    return nlohmann::json::parse(in);
  }
  void Write(const char* path, const nlohmann::json& j) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next load reads the whole file.
    std::ofstream(root_ / "Resources" / (std::string(path) + ".json")) << j.dump(1);
  }
  static void Drop(nlohmann::json& node, const std::string& name) {
    auto& ch = node["children"];
    for (auto it = ch.begin(); it != ch.end(); ++it)
      if ((*it)["name"] == name) {
        // Erasing invalidates the iterator, so the loop must stop here. Only the first child of
        // that name goes.
        ch.erase(it);
        return;
      }
    FAIL() << "no child " << name;
  }
  // Returns a reference into the caller's document, so nested calls edit it in place: dropping
  // from Child(car, "Lights") changes `car` itself. With no match it records a failure and hands
  // back `node`, since a reference must refer to something.
  static nlohmann::json& Child(nlohmann::json& node, const std::string& name) {
    for (auto& c : node["children"])
      if (c["name"] == name) return c;
    ADD_FAILURE() << "no child " << name;
    return node;
  }
  fs::path previous_, root_;
};

TEST_F(BrokenTemplates, AMissingPartRefusesTheTemplateAndNamesEveryMissingPart) {
  nlohmann::json car = Read("0_Car");
  // Two parts at different depths go missing at once, so a check that stopped at the first gap
  // would fail one of the searches below.
  Drop(Child(car, "Lights"), "HeadLight_L");
  Drop(Child(Child(car, "Interior"), "Dials"), "RPM Needle");
  Write("0_Car", car);
  std::string error;
  EXPECT_EQ(LoadTemplateOrError(world, "0_Car", &error), nullptr);
  EXPECT_NE(error.find("0_Car.json"), std::string::npos) << "names the file: " << error;
  EXPECT_NE(error.find("\"Lights/HeadLight_L\""), std::string::npos) << error;
  EXPECT_NE(error.find("\"Interior/Dials/RPM Needle\""), std::string::npos) << error;

  nlohmann::json taxi = Read("Traffic/TrafficTaxi");
  Drop(taxi, "RayC2");
  Write("Traffic/TrafficTaxi", taxi);
  EXPECT_EQ(LoadTemplateOrError(world, "Traffic/TrafficTaxi", &error), nullptr);
  EXPECT_NE(error.find("\"RayC2\""), std::string::npos) << error;
}

TEST_F(BrokenTemplates, AMeshTheGeneratorCannotBuildRefusesTheTemplate) {
  // Only the generator's input is removed. The template's own JSON stays whole, so the refusal has
  // to come from the mesh that could not be built.
  fs::remove(root_ / "CarGen" / "3_Car.json");
  std::string error;
  EXPECT_EQ(LoadTemplateOrError(world, "3_Car", &error), nullptr);
  EXPECT_NE(error.find("has no mesh on \"Body\""), std::string::npos) << error;
  EXPECT_NE(LoadTemplateOrError(world, "1_Car", &error), nullptr) << "other cars still load: " << error;
}

TEST(CarPartsCheckTest, NonCarTemplatesAreLeftAlone) {
  World world;
  GameObject* root = world.CreateObject("Crate");
  std::string error;
  // The same bare object is passed both times. Only the path differs, so it is the path that
  // decides whether the car rules apply.
  EXPECT_TRUE(cargen::CarPartsCheck::Check("Props/Crate", *root, error)) << error;
  EXPECT_FALSE(cargen::CarPartsCheck::Check("5_Car", *root, error)) << "any N_Car is a player car";
}

}  // namespace
