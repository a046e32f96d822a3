/*
 * Writes a one-triangle glTF file to the test binary folder, loads it with Model::Load, and checks
 * both the mesh data and the drawn picture. TinyGltf first builds valid JSON with its geometry
 * embedded as base64, then applies text edits that can damage one field at a time. The data tests
 * load the result without opening a window, while the last test instantiates the model and samples
 * rendered pixels. The expected values follow from one rule: glTF's x axis is negated on load, for
 * vertices and node positions alike.
 */
#include <cstring>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "platform/render/Model.h"

namespace platform::testing {
namespace {

// Packs three bytes at a time into a 24-bit number and emits it as four 6-bit characters. A short
// last group is padded with '=': the 80-byte buffer used here gives 26 full groups plus two bytes,
// so the text has 108 characters and ends in one '='.
std::string Base64(const std::vector<uint8_t>& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    // Bytes past the end count as 0, so the last group never reads outside the input.
    const uint32_t n = (in[i] << 16) | ((i + 1 < in.size() ? in[i + 1] : 0) << 8) | (i + 2 < in.size() ? in[i + 2] : 0);
    out += k[(n >> 18) & 63];
    out += k[(n >> 12) & 63];
    out += i + 1 < in.size() ? k[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? k[n & 63] : '=';
  }
  return out;
}

// One red triangle facing -z in glTF's own axes, on a node moved 1 m along glTF's +x.
struct TinyGltf {
  // In this order the edges (0,1,0) and (1,0,0) have the cross product (0,0,-1), which agrees with
  // the normals below. The winding check in the first test relies on that.
  std::vector<float> positions{0, 0, 0, 0, 1, 0, 1, 0, 0};
  std::vector<float> normals{0, 0, -1, 0, 0, -1, 0, 0, -1};
  // glTF component type 5123 is an unsigned 16-bit integer, so the element type must stay uint16_t
  // to match the accessor in Clean.
  std::vector<uint16_t> indices{0, 1, 2};
  std::string extra;  // appended inside the primitive (to break it)
  bool withPositions = true;
  std::vector<std::pair<std::string, std::string>> edits;  // text replaced in the file (to break it)

  // Applies the edits in order, each to the first match only. A text that isn't found leaves the
  // JSON unchanged, so an edit has to repeat the spelling and spacing used in Clean exactly.
  std::string Json() const {
    std::string text = Clean();
    for (const auto& [from, to] : edits)
      if (const size_t at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  // The buffer holds positions at bytes 0-35, normals at 36-71 and indices at 72-77, with two zero
  // bytes of padding up to 80. The copy sizes are fixed, so the vectors must hold at least nine
  // floats, nine floats and three indices, and any change of layout must also be made in the
  // bufferViews and accessors below.
  std::string Clean() const {
    std::vector<uint8_t> bytes(36 + 36 + 8, 0);
    std::memcpy(bytes.data(), positions.data(), 36);
    std::memcpy(bytes.data() + 36, normals.data(), 36);
    std::memcpy(bytes.data() + 72, indices.data(), 6);
    // Without positions the attribute is left out while its accessor stays, so the file remains
    // well-formed JSON and only the primitive is incomplete.
    const std::string attrs = withPositions ? R"("POSITION": 0, "NORMAL": 1)" : R"("NORMAL": 1)";
    return R"({"asset": {"version": "2.0"},
      "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"name": "Tri", "mesh": 0, "translation": [1, 0, 0]}],
      "meshes": [{"name": "TriMesh", "primitives": [{"attributes": {)" +
           attrs + R"(}, "indices": 2, "material": 0)" + extra + R"(}]}],
      "materials": [{"name": "Red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1], "roughnessFactor": 0.25}}],
      "buffers": [{"byteLength": 80, "uri": "data:application/octet-stream;base64,)" +
           Base64(bytes) + R"("}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 72, "byteLength": 6}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
        {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
        {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
  }
  std::string Write(const std::string& name) const {
    const std::string path = std::string(CITYDRIVE_TEST_BINARY_DIR) + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the caller gets its path.
    std::ofstream(path) << Json();
    return path;
  }
};

// Mirroring one axis reverses the winding of each triangle, so the loader has to turn the index
// order as well as negate x.
TEST(RenderModelData, GltfIsMirroredIntoOurAxesWithFacesStillOutward) {
  const std::string path = TinyGltf{}.Write("tri.gltf");
  auto model = Model::Load(path);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->parts.size(), 1u);
  const Mesh& m = *model->parts[0].mesh;
  ASSERT_EQ(m.vertexCount(), 3);
  EXPECT_EQ(m.vertices()[2], Vec3(-1, 0, 0)) << "glTF +x is our -x";
  EXPECT_EQ(m.normals()[0], Vec3(0, 0, -1)) << "a normal without an x part is unchanged";
  const auto& t = m.triangles();
  // The face normal is computed from the loaded index order. With x negated but the old order
  // kept, the edges (0,1,0) and (-1,0,0) would give z = +1, and the face would point against its
  // normal.
  const Vec3 face = Cross(m.vertices()[t[1]] - m.vertices()[t[0]], m.vertices()[t[2]] - m.vertices()[t[0]]);
  EXPECT_LT(face.z, 0.0f) << "the winding still agrees with the normal";
  ASSERT_EQ(model->nodes.size(), 1u);
  EXPECT_EQ(model->nodes[0].position, Vec3(-1, 0, 0));
  ASSERT_EQ(model->parts[0].materials.size(), 1u);
  EXPECT_EQ(model->parts[0].materials[0]->color, Color::Red());
  // Smoothness is one minus glTF's roughness: 1 - 0.25 = 0.75.
  EXPECT_NEAR(model->parts[0].materials[0]->smoothness, 0.75f, 1e-6f);
}

// Runs each damaged file through the same three checks: no model comes back, the error names the
// path, and it contains the expected message.
TEST(RenderModelData, BrokenFilesAreRefusedWithTheFileAndProblemNamed) {
  struct Case {
    std::string name;
    std::function<std::string(const std::string&)> write;
    const char* message;
    const char* why;
  };
  // The description is captured by value, so each case carries its own copy and writes its file
  // only when the loop reaches it.
  auto write = [](const TinyGltf& g) { return [g](const std::string& n) { return g.Write(n); }; };
  TinyGltf badIndex;
  badIndex.indices = {0, 1, 5};
  TinyGltf noPositions;
  noPositions.withPositions = false;
  auto edited = [](std::string from, std::string to) {
    TinyGltf g;
    g.edits.emplace_back(std::move(from), std::move(to));
    return g;
  };
  // Each number below comes from the file and was once trusted: the reads ran past the buffer.
  const TinyGltf hugeCount =
      edited(R"("count": 3, "type": "SCALAR")", R"("count": 6148914691236517206, "type": "SCALAR")");
  // The accessor starts 4000 bytes into a view that is 36 bytes long.
  const TinyGltf farOffset = edited(R"({"bufferView": 0, )", R"({"bufferView": 0, "byteOffset": 4000, )");
  // With a stride of 200 the second normal would start at byte 200 of a 36-byte view.
  const TinyGltf wideStride =
      edited(R"("byteOffset": 36, "byteLength": 36})", R"("byteOffset": 36, "byteLength": 36, "byteStride": 200})");
  // The view would end at 72 + 600 = 672 in a buffer of 80 bytes.
  const TinyGltf longView = edited(R"("byteOffset": 72, "byteLength": 6})", R"("byteOffset": 72, "byteLength": 600})");
  // The file defines accessors 0 to 2, so 9 refers to nothing.
  const TinyGltf noAccessor = edited(R"("indices": 2)", R"("indices": 9)");
  // The base64 text that followed the old uri becomes the value of an unused key "x", which keeps
  // the JSON valid and leaves the path as the only thing to refuse.
  const TinyGltf escape =
      edited(R"("uri": "data:application/octet-stream;base64,)", R"("uri": "../../../../../../etc/passwd", "x": ")");
  const Case cases[] = {
      {"missing.gltf", [](const std::string& n) { return std::string(CITYDRIVE_TEST_BINARY_DIR) + "/" + n; }, "",
       "no such file"},
      {"garbage.gltf",
       [](const std::string& n) {
         const std::string p = std::string(CITYDRIVE_TEST_BINARY_DIR) + "/" + n;
         std::ofstream(p) << "{ not json";
         return p;
       },
       "", "not JSON"},
      {"badindex.gltf", write(badIndex), "index 5 is past its 3 vertices", "index out of range"},
      {"nopos.gltf", write(noPositions), "no POSITION", "a primitive without positions"},
      {"hugecount.gltf", write(hugeCount), "index accessor 2 reaches past the end of its buffer view",
       "a count whose byte size overflows"},
      {"faroffset.gltf", write(farOffset), "accessor 0 reaches past the end", "an accessor offset past its view"},
      {"widestride.gltf", write(wideStride), "accessor 1 reaches past the end", "a stride walking out of its view"},
      {"longview.gltf", write(longView), "", "a buffer view longer than its buffer"},
      {"noaccessor.gltf", write(noAccessor), "", "an index accessor that is not there"},
      {"escape.gltf", write(escape), "", "a buffer file outside the model's folder is not read"},
  };
  for (const Case& c : cases) {
    // A file left in the folder under this name would let the first case load something, so it is
    // removed before the path is used.
    std::filesystem::remove(std::string(CITYDRIVE_TEST_BINARY_DIR) + "/missing.gltf");
    const std::string path = c.write(c.name);
    // A fresh capture for each case keeps an earlier case's error from satisfying these checks.
    LogCapture log;
    EXPECT_EQ(Model::Load(path), nullptr) << c.why;
    EXPECT_TRUE(log.Contains(path, LogLevel::Error)) << c.why << ": the file is named";
    EXPECT_TRUE(log.Contains(c.message, LogLevel::Error)) << c.why;
  }
}

using RenderModel = RenderTest;

// The mirrored triangle has its right angle at x = 0 and its node sits at x = -1, so both the
// vertex and the node conversion must be right for the pixels to match.
TEST_F(RenderModel, InstantiatedModelDrawsWhereItsNodePutsIt) {
  auto model = Model::Load(TinyGltf{}.Write("tri_draw.gltf"));
  ASSERT_NE(model, nullptr);
  // The camera stands on the -z side, which is the side the triangle faces.
  Camera* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  GameObject* root = model->Instantiate(world);
  ASSERT_EQ(root->transform().childCount(), 1);
  // This test adds no light, so white ambient light is what makes the material's red visible.
  settings().ambientLight = Color(1, 1, 1);
  const PixelBuffer px = Frame();
  // The triangle spans x -2..-1 after the mirror; a point inside it near its right angle.
  const Vec3 in = cam->WorldToScreenPoint({-1.2f, 0.2f, 0});
  EXPECT_GT(px.AtScreen(in.x, in.y).r, 0.8f) << "front face toward the camera, red";
  // This is where the same point would be if x had not been negated, for the vertices and the
  // node.
  const Vec3 mirrored = cam->WorldToScreenPoint({1.2f, 0.2f, 0});
  EXPECT_TRUE(Near(px.AtScreen(mirrored.x, mirrored.y), Color::Black(), 0.02f)) << "nothing on the glTF side of x";
}

}  // namespace
}  // namespace platform::testing
