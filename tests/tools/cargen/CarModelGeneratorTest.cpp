/*
 * Builds the generated car meshes and checks them as geometry: closed surfaces, faces pointing
 * outward, sizes that match the parameters, and a body that sits correctly over its wheels.
 * Generators come from CarGen by car name, and each builds its parts by part name, giving an error
 * text when it cannot. Examine() does the surface checks by counting triangle edges and summing a
 * signed volume. The last test needs no generator and checks how CarParams refuses bad JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"
#include "tools/cargen/CarGen.h"
#include "tools/cargen/CarModelGenerator.h"
#include "tools/cargen/CarParams.h"

using namespace platform;
using cargen::CarGen;
using cargen::CarModelGenerator;
using cargen::CarParams;

namespace {

// "Rims" is handled apart: it is tested for its wheels only, so the body checks skip it.
const char* const kCars[] = {"0_Car",           "1_Car",      "2_Car",       "3_Car",      "4_Car",
                             "TrafficSmallCar", "TrafficVan", "TrafficTaxi", "TrafficBus", "Rims"};

struct Shell {
  int openEdges = 0;         // welded edges not used by exactly two triangles
  int misorientedEdges = 0;  // edges both triangles walk the same way (a face turned inside out)
  double volume = 0.0;       // signed: positive when the faces point out
};

// Welds positions (1 mm) and walks the edges of the given sub-meshes.
Shell Examine(const Mesh& m, const std::vector<int>& submeshes) {
  // Vertices at the same place get the same number, whatever else differs between them; without
  // that, each seam in the vertex list would look like a hole. Positions are rounded to whole
  // millimetres, so x = 0.0124 becomes 12.
  std::map<std::tuple<long, long, long>, int> weld;
  std::vector<int> id(m.vertices().size());
  for (size_t i = 0; i < m.vertices().size(); ++i) {
    const Vec3& v = m.vertices()[i];
    const auto key = std::make_tuple(std::lround(v.x * 1000), std::lround(v.y * 1000), std::lround(v.z * 1000));
    // emplace keeps the number already there when the position is known. A new position gets the
    // current map size, so the numbers run 0, 1, 2 and so on.
    id[i] = weld.emplace(key, static_cast<int>(weld.size())).first->second;
  }
  // Counts how often each edge is walked in each direction, so (a, b) and (b, a) are separate
  // entries.
  std::map<std::pair<int, int>, int> directed;
  Shell s;
  for (int sub : submeshes) {
    const auto& t = m.GetTriangles(sub);
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vec3 a = m.vertices()[t[i]], b = m.vertices()[t[i + 1]], c = m.vertices()[t[i + 2]];
      // Adds the signed volume of the tetrahedron between the origin and this triangle. For a
      // closed surface the parts outside cancel, leaving the enclosed volume, negative if the
      // faces point inward. The corners (1,0,0), (0,1,0), (0,0,1) give a cross product of (1,1,1)
      // and so 1/6.
      s.volume += Dot(a, glm::cross(b - a, c - a)) / 6.0;
      const int w[3] = {id[t[i]], id[t[i + 1]], id[t[i + 2]]};
      // Such a triangle has no area but would add an edge from a point to itself or walk one edge
      // both ways, and the counts would be wrong.
      if (w[0] == w[1] || w[1] == w[2] || w[0] == w[2]) continue;  // collapsed at a pointed end
      for (int k = 0; k < 3; ++k) ++directed[{w[k], w[(k + 1) % 3]}];
    }
  }
  for (const auto& [e, n] : directed) {
    // Two well-matched neighbours walk their edge in opposite directions, 1 + 1 = 2. A border edge
    // gives 1 + 0 and counts as open. If one neighbour is flipped the sum is still 2 + 0 = 2, so
    // only the test for n > 1 finds it.
    const auto back = directed.find({e.second, e.first});
    const int opposite = back == directed.end() ? 0 : back->second;
    if (n + opposite != 2) ++s.openEdges;
    if (n > 1) ++s.misorientedEdges;
  }
  return s;
}

class CarModelGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { CarGen::Register(); }
  // Uses EXPECT because ASSERT works only in functions returning void. The result can therefore be
  // null, and callers have to check it before use.
  std::shared_ptr<const CarModelGenerator> Gen(const char* car) {
    std::string error;
    auto g = CarGen::ForCar(car, error);
    EXPECT_TRUE(g) << car << ": " << error;
    return g;
  }
};

TEST_F(CarModelGeneratorTest, BodyShellAndTyresAreClosedWithFacesOutward) {
  for (const char* car : kCars) {
    SCOPED_TRACE(car);
    auto gen = Gen(car);
    if (!gen) continue;
    std::string error;
    if (gen->params().type != "Rims") {
      auto body = gen->Build("Body", error);
      ASSERT_TRUE(body) << error;
      ASSERT_EQ(body->subMeshCount(), 3) << "paint, glass, trim";
      // Paint and glass together are the outer shell plus closed add-ons (mirror housings, bumpers, wing).
      const Shell shell = Examine(*body, {0, 1});
      EXPECT_EQ(shell.openEdges, 0) << "the shell is watertight, so dents never open holes";
      EXPECT_EQ(shell.misorientedEdges, 0) << "neighbouring faces agree on which side is out";
      // The box around the whole car sets the scale for the volume. A car of 4 x 2 x 1.5 m has a
      // box of 12 cubic metres, so its shell must enclose between 4.2 and 12.
      const float boxVolume = gen->params().length * gen->params().width * gen->params().height;
      EXPECT_GT(shell.volume, 0.35 * boxVolume) << "positive volume: the faces point out";
      EXPECT_LT(shell.volume, 1.0 * boxVolume);
      if (gen->params().interior) {
        EXPECT_GT(body->vertexCount(), 250 * gen->params().length) << "enough vertices near any contact for a dent";
      }
      EXPECT_TRUE(body->isReadable()) << "damage edits the vertices on the CPU";
    }
    // Each entry has to build a wheel for each rim design, not only for the one its parameters
    // choose.
    for (const std::string& rim : CarModelGenerator::RimNames()) {
      auto wheel = gen->Build("Wheel_" + rim, error);
      ASSERT_TRUE(wheel) << error;
      // Extents are half sizes and the axle lies along x. So y and z give the radius directly,
      // while x is compared with half the width.
      const Bounds& b = wheel->bounds();
      EXPECT_NEAR(b.extents.y, gen->params().wheelRadius, 0.01f) << rim << ": the tyre's radius is the wheel's";
      EXPECT_NEAR(b.extents.z, gen->params().wheelRadius, 0.01f) << rim;
      EXPECT_LE(b.extents.x, gen->params().wheelWidth * 0.5f + 0.01f) << rim << ": no wider than the tyre";
    }
  }
}

TEST_F(CarModelGeneratorTest, EveryNamedPartBuildsAndUnknownNamesAreRefused) {
  auto gen = Gen("4_Car");
  ASSERT_TRUE(gen);
  for (const std::string& part : gen->PartNames()) {
    std::string error;
    EXPECT_TRUE(gen->Build(part, error)) << part << ": " << error;
  }
  // A refusal must return nothing and also name the part in its message, so a misspelt name can be
  // traced.
  std::string error;
  EXPECT_FALSE(gen->Build("Spoiler", error));
  EXPECT_NE(error.find("has no part \"Spoiler\""), std::string::npos) << error;
  auto hatch = Gen("0_Car");
  ASSERT_TRUE(hatch);
  EXPECT_FALSE(hatch->Build("Glow_BarRed", error)) << "only the police car has a light bar";
}

TEST_F(CarModelGeneratorTest, TheShapeSitsOnItsWheels) {
  for (const char* car : kCars) {
    SCOPED_TRACE(car);
    auto gen = Gen(car);
    if (!gen || gen->params().type == "Rims") continue;
    const CarParams& p = gen->params();
    // The axles lie half a wheelbase before and behind the centre. With a centre of 0.1 and a
    // wheelbase of 2.6 they are at z = 1.4 and z = -1.2.
    const float zf = p.wheelbaseCenterZ + p.wheelbase * 0.5f, zr = p.wheelbaseCenterZ - p.wheelbase * 0.5f;
    for (float z : {zf, zr}) {
      // Centre height plus radius is the top of the tyre, and the underside of the body there must
      // be higher.
      EXPECT_GT(gen->Bottom(z), p.wheelCenterY + p.wheelRadius) << "the arch clears the tyre";
      EXPECT_GT(gen->HalfWidth(z), p.track * 0.5f) << "the wheel sits under the body";
    }
    // Height is sampled halfway along the roof, away from the slopes at its ends.
    const float mid = (p.roofFrontZ() + p.roofRearZ()) * 0.5f;
    EXPECT_NEAR(gen->Top(mid), p.roofY(), 0.02f) << "roof height as given";
    EXPECT_NEAR(gen->Bottom((zf + zr) * 0.5f), p.groundY + p.rideHeight, 1e-3f) << "ride height between the axles";
  }
}

TEST(CarParamsTest, BadParameterFilesNameTheField) {
  struct Case {
    const char* json;
    const char* mentions;
    const char* why;
  };
  // Fields a row leaves out keep their defaults, so the rows about a relation between two fields
  // give both, such as a beltline of 1.6 above a height of 1.4. Each message must hold the quoted
  // words, so a refusal for another reason does not pass.
  const Case cases[] = {
      {"[1, 2]", "not a JSON object", "the file must be an object"},
      {R"({"length": "long"})", "\"length\" must be a number", "numbers are numbers"},
      {R"({"width": 9})", "\"width\" is", "a 9 m wide car is out of range"},
      {R"({"rim": "Wire"})", "use FiveSpoke, Multispoke, Dish or Steel", "only the four rim designs exist"},
      {R"({"paint": [1, 0]})", "\"paint\" must be [r, g, b]", "colours have three or four channels"},
      {R"({"headLamp": [0.5, 0.6, 0.3]})", "\"headLamp\" must be an array of 4", "a lamp is x, y, w, h"},
      {R"({"beltHeight": 1.6, "height": 1.4})", "heights must rise", "the beltline is below the roof"},
      {R"({"length": 3.0, "roofLength": 2.5})", "must be shorter than length", "the runs fit the length"},
      {R"({"track": 1.7, "width": 1.5})", "wheels stand outside the body", "the wheels fit under the body"},
  };
  for (const Case& c : cases) {
    // A new object for each case, so values read from one bad file cannot affect the next.
    CarParams p;
    std::string error;
    EXPECT_FALSE(p.Parse(c.json, error)) << c.why;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.why << ": " << error;
  }
  CarParams ok;
  std::string error;
  EXPECT_TRUE(ok.Parse("{}", error)) << "defaults alone make a car: " << error;
}

}  // namespace
