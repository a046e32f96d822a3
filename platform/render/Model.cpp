/*
 * Reads a glTF file through tinygltf into textures, materials, parts and nodes, from which
 * Instantiate builds GameObjects. Load fills them in that order because each stage refers to
 * earlier ones by index. Geometry is mirrored in x on the way in, and positions, normals, winding
 * and node transforms must all follow the same mirror. Broken mesh data fails the whole load,
 * while an unusable image or an out-of-range material or node reference is dropped. The define
 * makes tinygltf's function bodies compile here, which may happen in only one source file of a
 * program.
 */
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include "platform/render/Model.h"

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

// The bytes one accessor covers, checked against what the file holds. Every number here comes from the file,
// so each sum and product is checked for overflow before it is compared with a buffer's size.
struct AccessorBytes {
  const unsigned char* data = nullptr;  // the first element
  // Bytes from one element to the next, larger than the element itself when attributes are
  // interleaved.
  size_t stride = 0;
  size_t count = 0;
};

// On overflow `out` holds the wrapped value, so the result must be tested before `out` is used.
// The || chains below do this by stopping at the first failure.
bool AddOk(size_t a, size_t b, size_t& out) { return !__builtin_add_overflow(a, b, &out); }
bool MulOk(size_t a, size_t b, size_t& out) { return !__builtin_mul_overflow(a, b, &out); }

// Checks from the outside in: the view must fit its buffer, then the accessor must fit its view.
// `out` is written only on success, and `why` only on failure.
bool AccessorRange(const tinygltf::Model& m, const tinygltf::Accessor& a, const std::string& name, size_t elemBytes,
                   AccessorBytes& out, std::string& why) {
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
    why = name + " has no buffer view";
    return false;
  }
  const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) {
    why = name + ": its buffer view names buffer " + std::to_string(view.buffer) + ", which does not exist";
    return false;
  }
  const auto& buf = m.buffers[static_cast<size_t>(view.buffer)];
  size_t viewEnd = 0;
  if (!AddOk(view.byteOffset, view.byteLength, viewEnd) || viewEnd > buf.data.size()) {
    why = name + ": its buffer view reaches past the end of its buffer";
    return false;
  }
  // A stride of zero means the elements are tightly packed.
  const size_t stride = view.byteStride ? view.byteStride : elemBytes;
  size_t span = 0, last = 0, end = 0;
  // The last element needs only its own bytes, not a full stride. Three 12-byte elements at stride
  // 16 and offset 4 give span 32, last 36 and end 48, so a 48-byte view is just enough. The count
  // test comes first because count - 1 would wrap for an empty accessor.
  if (a.count > 0 && (!MulOk(stride, a.count - 1, span) || !AddOk(a.byteOffset, span, last) ||
                      !AddOk(last, elemBytes, end) || end > view.byteLength)) {
    why = name + " reaches past the end of its buffer view";
    return false;
  }
  out.data = buf.data.data() + view.byteOffset + a.byteOffset;
  out.stride = stride;
  out.count = a.count;
  return true;
}

// Reads `comps` floats per element of an accessor, turning normalised integers into 0..1 floats.
bool ReadFloats(const tinygltf::Model& m, int accessorIndex, int comps, std::vector<float>& out, std::string& why) {
  const std::string name = "accessor " + std::to_string(accessorIndex);
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) {
    why = name + " does not exist";
    return false;
  }
  const auto& a = m.accessors[static_cast<size_t>(accessorIndex)];
  if (a.sparse.isSparse) {
    why = name + " is sparse, which is not supported";
    return false;
  }
  // More components than asked for are allowed and the extra ones skipped; fewer are an error.
  const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  if (have < comps) {
    why = name + " has " + std::to_string(have) + " components, needs " + std::to_string(comps);
    return false;
  }
  const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (compSize <= 0) {
    why = name + " has an unknown component type";
    return false;
  }
  AccessorBytes bytes;
  // The element size covers all components the file stores, not just the ones wanted, since that
  // is what a packed stride must step over.
  if (!AccessorRange(m, a, name, static_cast<size_t>(compSize * have), bytes, why)) return false;
  // Resized only after the range check, which ties the file's count to bytes that exist.
  out.resize(bytes.count * static_cast<size_t>(comps));
  for (size_t i = 0; i < bytes.count; ++i) {
    const unsigned char* p = bytes.data + bytes.stride * i;
    for (int c = 0; c < comps; ++c) {
      const unsigned char* q = p + compSize * c;
      float v = 0.0f;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
          // Copied rather than cast, because an offset from the file need not be aligned for a
          // float.
          std::memcpy(&v, q, 4);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          // A byte of 255 reads as 1.0 when normalised and as 255.0 otherwise.
          v = a.normalized ? q[0] / 255.0f : q[0];
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, q, 2);
          v = a.normalized ? s / 65535.0f : s;
          break;
        }
        default:
          // `out` already has its full size here, so callers must discard it when the result is
          // false.
          why = name + " has a component type this loader does not read";
          return false;
      }
      out[i * static_cast<size_t>(comps) + static_cast<size_t>(c)] = v;
    }
  }
  return true;
}

// Widens 8, 16 and 32 bit indices to 32 bit. The values are not compared with a vertex count; Load
// does that, as it knows the primitive they belong to.
bool ReadIndices(const tinygltf::Model& m, int accessorIndex, std::vector<uint32_t>& out, std::string& why) {
  const std::string name = "index accessor " + std::to_string(accessorIndex);
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) {
    why = name + " does not exist";
    return false;
  }
  const auto& a = m.accessors[static_cast<size_t>(accessorIndex)];
  if (a.sparse.isSparse) {
    why = name + " is sparse, which is not supported";
    return false;
  }
  // Zero marks every other type, such as signed or float, and is refused just below.
  const int size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                   : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                   : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                               : 0;
  if (size == 0) {
    why = name + " is not unsigned 8, 16 or 32 bit";
    return false;
  }
  AccessorBytes bytes;
  if (!AccessorRange(m, a, name, static_cast<size_t>(size), bytes, why)) return false;
  out.resize(bytes.count);
  for (size_t i = 0; i < bytes.count; ++i) {
    const unsigned char* q = bytes.data + bytes.stride * i;
    uint32_t v = 0;
    if (size == 1)
      v = q[0];
    else if (size == 2) {
      uint16_t s;
      std::memcpy(&s, q, 2);
      v = s;
    } else
      std::memcpy(&v, q, 4);
    out[i] = v;
  }
  return true;
}

// External buffers and images resolve only inside the model's own folder: a "uri" is data from the file and
// must not reach other files ("../../etc/passwd", an absolute path).
struct UriFence {
  // Must be canonical, as Inside compares it by path segments with a canonical file path.
  std::filesystem::path folder;
  bool Inside(const std::string& file) const {
    // C file functions stop at a NUL, so the name opened would differ from the name tested.
    if (file.find('\0') != std::string::npos) return false;
    std::error_code ec;
    // Resolves ".." and symbolic links, and also accepts a path whose last parts do not exist.
    const std::filesystem::path p = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    // With folder /models/car, the file /models/car/tex/a.bin becomes "tex/a.bin" and passes.
    // /models/carpet/a.bin becomes "../carpet/a.bin" and is refused, though a plain string prefix
    // would match it.
    const auto rel = p.lexically_relative(folder);
    return !rel.empty() && rel.is_relative() && *rel.begin() != "..";
  }
};

bool FencedExists(const std::string& file, void* user) {
  return static_cast<UriFence*>(user)->Inside(file) && tinygltf::FileExists(file, nullptr);
}

// Tests the path again, so a read is fenced whether or not FencedExists was asked before.
bool FencedRead(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
  if (!static_cast<UriFence*>(user)->Inside(file)) {
    if (err) *err += "\"" + file + "\" is outside the model's folder\n";
    return false;
  }
  return tinygltf::ReadWholeFile(out, err, file, nullptr);
}

// Turns an 8-bit image into RGBA. The result is nullptr for other depths, empty images or too few
// bytes; Load stores that nullptr so that texture indices still match the file's image indices.
std::shared_ptr<Texture> ConvertImage(const tinygltf::Image& img, const std::string& label) {
  if (img.width <= 0 || img.height <= 0 || img.image.empty() || img.bits != 8 || img.component < 1) return nullptr;
  const size_t n = static_cast<size_t>(img.width) * img.height;
  if (img.image.size() < n * static_cast<size_t>(img.component)) return nullptr;
  // Prefilled with 255, so an image without alpha comes out opaque. A one-component pixel of 90
  // becomes (90, 90, 90, 255).
  std::vector<uint8_t> rgba(n * 4, 255);
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < 4; ++c) {
      if (c < img.component)
        rgba[i * 4 + static_cast<size_t>(c)] =
            img.image[i * static_cast<size_t>(img.component) + static_cast<size_t>(c)];
      else if (c < 3)
        rgba[i * 4 + static_cast<size_t>(c)] = img.image[i * static_cast<size_t>(img.component)];
    }
  // glTF puts v = 0 at the top row; the rows stay in file order so v = 0 samples the top.
  auto tex = std::make_shared<Texture>();
  tex->SetPixels(img.width, img.height, std::move(rgba));
  tex->name = label;
  tex->filter = TextureFilter::Trilinear;
  return tex;
}

}  // namespace

// Every failure is logged and returns nullptr, and the partly filled model is released with its
// last pointer.
std::shared_ptr<Model> Model::Load(const std::string& path) {
  tinygltf::TinyGLTF loader;
  // The callbacks keep a pointer to this object, so it must live until loading is done.
  UriFence fence;
  {
    std::error_code ec;
    // Made absolute first because a bare "car.gltf" has an empty parent path.
    fence.folder = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec).parent_path(), ec);
  }
  loader.SetFsCallbacks(
      tinygltf::FsCallbacks{FencedExists, tinygltf::ExpandFilePath, FencedRead, tinygltf::WriteWholeFile, &fence});
  tinygltf::Model g;
  std::string err, warn;
  const std::string ext = std::filesystem::path(path).extension().string();
  const bool binary = ext == ".glb" || ext == ".GLB";
  const bool ok =
      binary ? loader.LoadBinaryFromFile(&g, &err, &warn, path) : loader.LoadASCIIFromFile(&g, &err, &warn, path);
  if (!warn.empty()) Log::Warning("glTF '" + path + "': " + warn);
  if (!ok) {
    Log::Error("Could not load glTF '" + path + "': " + (err.empty() ? "unknown error" : err));
    return nullptr;
  }

  auto model = std::make_shared<Model>();
  model->name = std::filesystem::path(path).stem().string();
  // Returns a null pointer so that callers can log and leave in one statement.
  auto fail = [&](const std::string& where, const std::string& why) {
    Log::Error("Could not load glTF '" + path + "': " + where + ": " + why + ".");
    return nullptr;
  };

  for (size_t i = 0; i < g.images.size(); ++i)
    model->textures.push_back(ConvertImage(g.images[i], model->name + " image " + std::to_string(i)));

  for (size_t i = 0; i < g.materials.size(); ++i) {
    const auto& gm = g.materials[i];
    auto mat = std::make_shared<Material>(gm.name.empty() ? model->name + " material " + std::to_string(i) : gm.name);
    const auto& pbr = gm.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
      mat->color = Color(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                         static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3]));
    // A material names a texture, and the texture names an image, so two lookups lead to the
    // converted image. If either index is out of range the material keeps its default texture.
    if (pbr.baseColorTexture.index >= 0 && pbr.baseColorTexture.index < static_cast<int>(g.textures.size())) {
      const int src = g.textures[static_cast<size_t>(pbr.baseColorTexture.index)].source;
      if (src >= 0 && src < static_cast<int>(model->textures.size()))
        mat->mainTexture = model->textures[static_cast<size_t>(src)];
    }
    if (gm.emissiveFactor.size() == 3)
      mat->emissionColor = Color(static_cast<float>(gm.emissiveFactor[0]), static_cast<float>(gm.emissiveFactor[1]),
                                 static_cast<float>(gm.emissiveFactor[2]));
    // Smoothness is roughness reversed: 0.3 becomes 0.7.
    mat->smoothness = Clamp01(1.0f - static_cast<float>(pbr.roughnessFactor));
    if (gm.alphaMode == "BLEND") mat->blendMode = BlendMode::AlphaBlend;
    if (gm.doubleSided) mat->cullMode = CullMode::Off;
    if (gm.extensions.count("KHR_materials_unlit")) mat->shader = ShaderKind::Unlit;
    model->materials.push_back(std::move(mat));
  }
  // Shared by all primitives without a valid material. It is not listed in model->materials, whose
  // indices stay those of the file.
  auto fallback = std::make_shared<Material>(model->name + " default");

  // Each glTF mesh becomes one part, and each of its triangle primitives one sub-mesh. The
  // primitives share one vertex array, so their indices have to be shifted as they are added.
  for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
    const auto& gmesh = g.meshes[mi];
    const std::string where = "mesh " + std::to_string(mi) + (gmesh.name.empty() ? "" : " '" + gmesh.name + "'");
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<Color> col;
    std::vector<std::vector<uint32_t>> subs;
    Part part;
    bool anyNormals = false, allNormals = true, anyUV = false, anyColor = false;
    for (size_t pi = 0; pi < gmesh.primitives.size(); ++pi) {
      const auto& prim = gmesh.primitives[pi];
      const std::string pw = where + " primitive " + std::to_string(pi);
      // An unset mode, -1, counts as a triangle list. Skipping happens before anything is
      // appended, which keeps sub-meshes and part materials in step.
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
        Log::Warning("glTF '" + path + "': " + pw + " is not a triangle list; skipped.");
        continue;
      }
      auto it = prim.attributes.find("POSITION");
      if (it == prim.attributes.end()) return fail(pw, "it has no POSITION attribute");
      std::string why;
      std::vector<float> f;
      if (!ReadFloats(g, it->second, 3, f, why)) return fail(pw, why);
      // If earlier primitives brought 24 vertices, this one's index 0 becomes 24.
      const auto base = static_cast<uint32_t>(pos.size());
      const size_t count = f.size() / 3;
      for (size_t k = 0; k < count; ++k) pos.emplace_back(-f[k * 3], f[k * 3 + 1], f[k * 3 + 2]);

      std::vector<float> nf, tf, cf;
      bool hasN = false, hasT = false, hasC = false;
      int colorComps = 4;
      if (auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end()) {
        if (!ReadFloats(g, n->second, 3, nf, why)) return fail(pw, why);
        // An attribute whose length differs from the positions is treated as absent. The same
        // holds for uvs and colours.
        hasN = nf.size() / 3 == count;
      }
      if (auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end()) {
        if (!ReadFloats(g, t->second, 2, tf, why)) return fail(pw, why);
        hasT = tf.size() / 2 == count;
      }
      if (auto c = prim.attributes.find("COLOR_0"); c != prim.attributes.end()) {
        // Needed here because the accessor's type is read before ReadFloats makes its own check.
        if (c->second < 0 || c->second >= static_cast<int>(g.accessors.size()))
          return fail(pw, "accessor " + std::to_string(c->second) + " does not exist");
        colorComps =
            tinygltf::GetNumComponentsInType(static_cast<uint32_t>(g.accessors[static_cast<size_t>(c->second)].type));
        // Colours come as RGB or RGBA. Fewer than three components still ask for three, which
        // ReadFloats then refuses.
        colorComps = colorComps >= 4 ? 4 : 3;
        if (!ReadFloats(g, c->second, colorComps, cf, why)) return fail(pw, why);
        hasC = cf.size() / static_cast<size_t>(colorComps) == count;
      }
      // A mesh may mix primitives with and without an attribute. One is enough to keep uvs or
      // colours, but normals are used only if all primitives have them.
      anyNormals |= hasN;
      allNormals &= hasN;
      anyUV |= hasT;
      anyColor |= hasC;
      // Placeholders fill in for missing attributes, so each array stays as long as `pos`; a
      // shorter one would be refused by the Mesh setters and would shift later primitives.
      for (size_t k = 0; k < count; ++k) {
        nrm.push_back(hasN ? Vec3(-nf[k * 3], nf[k * 3 + 1], nf[k * 3 + 2]) : Vec3(0.0f));
        uv.push_back(hasT ? Vec2(tf[k * 2], tf[k * 2 + 1]) : Vec2(0.0f));
        const size_t cc = static_cast<size_t>(colorComps);
        col.push_back(hasC ? Color(cf[k * cc], cf[k * cc + 1], cf[k * cc + 2], cc == 4 ? cf[k * cc + 3] : 1.0f)
                           : Color::White());
      }

      std::vector<uint32_t> idx;
      if (prim.indices >= 0) {
        if (!ReadIndices(g, prim.indices, idx, why)) return fail(pw, why);
      } else {
        // Without indices the vertices form triangles in the order stored, three at a time.
        idx.resize(count);
        for (size_t k = 0; k < count; ++k) idx[k] = static_cast<uint32_t>(k);
      }
      if (idx.size() % 3 != 0) return fail(pw, std::to_string(idx.size()) + " indices are not whole triangles");
      for (auto& v : idx) {
        // Tested before the base is added. Afterwards a bad index could land on another
        // primitive's vertices and go unnoticed.
        if (v >= count)
          return fail(pw, "index " + std::to_string(v) + " is past its " + std::to_string(count) + " vertices");
        v += base;
      }
      // The x mirror turns Cross(b - a, c - a) inward; swapping two corners turns it back out.
      for (size_t k = 0; k + 2 < idx.size(); k += 3) std::swap(idx[k + 1], idx[k + 2]);
      // Sub-mesh and material are pushed together, because the renderer pairs them by position.
      subs.push_back(std::move(idx));
      const bool hasMat = prim.material >= 0 && prim.material < static_cast<int>(model->materials.size());
      part.materials.push_back(hasMat ? model->materials[static_cast<size_t>(prim.material)] : fallback);
    }
    auto mesh = std::make_shared<Mesh>(gmesh.name.empty() ? model->name + " mesh " + std::to_string(mi) : gmesh.name);
    // Must precede the other setters, which compare their lengths and indices with the vertex
    // count.
    mesh->SetVertices(pos);
    if (anyUV) mesh->SetUVs(uv);
    if (anyColor) mesh->SetColors(col);
    // A mesh whose primitives were all skipped still gets one sub-mesh, with no triangles.
    mesh->SetSubMeshCount(static_cast<int>(std::max<size_t>(1, subs.size())));
    for (size_t s = 0; s < subs.size(); ++s) mesh->SetTriangles(subs[s], static_cast<int>(s));
    // A single primitive without normals would leave zero vectors in `nrm`, so all normals are
    // then computed from the triangles. That is why this follows SetTriangles.
    if (anyNormals && allNormals)
      mesh->SetNormals(nrm);
    else
      mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    part.mesh = std::move(mesh);
    model->parts.push_back(std::move(part));
  }

  // Sized up front so that node indices equal the file's, which the child lists and Node::parent
  // rely on.
  model->nodes.resize(g.nodes.size());
  for (size_t ni = 0; ni < g.nodes.size(); ++ni) {
    const auto& gn = g.nodes[ni];
    Node& n = model->nodes[ni];
    n.name = gn.name.empty() ? "Node " + std::to_string(ni) : gn.name;
    // Every glTF mesh produced a part, even an empty one, so mesh indices serve as part indices.
    // -1 means nothing to draw.
    n.part = gn.mesh >= 0 && gn.mesh < static_cast<int>(model->parts.size()) ? gn.mesh : -1;
    // A node given as a matrix has to be split into position, rotation and scale.
    if (gn.matrix.size() == 16) {
      Mat4 m(1.0f);
      // Values are stored column by column, so the translation sits at 12, 13 and 14.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(gn.matrix[static_cast<size_t>(c * 4 + r)]);
      const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
      // Mirroring on both sides restates the transform in mirrored space: a translation of (5,0,0)
      // becomes (-5,0,0). The mirror is its own inverse, so the inner pairs cancel when parent and
      // child matrices are multiplied.
      m = mirror * m * mirror;
      n.position = Vec3(m[3]);
      n.scale = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
      // The columns must have unit length before they can become a quaternion. The lower bound
      // avoids dividing by zero on an axis scaled flat.
      const glm::mat3 rot{Vec3(m[0]) / std::max(n.scale.x, 1e-8f), Vec3(m[1]) / std::max(n.scale.y, 1e-8f),
                          Vec3(m[2]) / std::max(n.scale.z, 1e-8f)};
      n.rotation = glm::normalize(glm::quat_cast(rot));
    } else {
      if (gn.translation.size() == 3)
        n.position = Vec3(-static_cast<float>(gn.translation[0]), static_cast<float>(gn.translation[1]),
                          static_cast<float>(gn.translation[2]));
      // A turn about x looks the same in the mirror, while turns about y and z run the other way.
      if (gn.rotation.size() == 4)  // glTF stores x, y, z, w; mirroring x negates the y and z parts
        n.rotation = Quat(static_cast<float>(gn.rotation[3]), static_cast<float>(gn.rotation[0]),
                          -static_cast<float>(gn.rotation[1]), -static_cast<float>(gn.rotation[2]));
      // Scale along the axes is unaffected by the mirror, so no sign changes.
      if (gn.scale.size() == 3)
        n.scale =
            Vec3(static_cast<float>(gn.scale[0]), static_cast<float>(gn.scale[1]), static_cast<float>(gn.scale[2]));
    }
  }
  // glTF lists children while Node stores its parent, so the links are turned round here. Child
  // indices out of range are ignored, and if two nodes claim one child the later one wins.
  for (size_t ni = 0; ni < g.nodes.size(); ++ni)
    for (int child : g.nodes[ni].children)
      if (child >= 0 && child < static_cast<int>(model->nodes.size()))
        model->nodes[static_cast<size_t>(child)].parent = static_cast<int>(ni);
  // A file with meshes but no nodes still shows its meshes, one root each.
  if (model->nodes.empty())
    for (size_t i = 0; i < model->parts.size(); ++i) {
      Node n;
      n.name = model->parts[i].mesh->name;
      n.part = static_cast<int>(i);
      model->nodes.push_back(n);
    }
  return model;
}

// Puts the nodes under a new root named after the model. The model is left unchanged, so it can be
// instantiated repeatedly, with the objects drawing the same meshes and materials.
GameObject* Model::Instantiate(World& world, Transform* parent) const {
  GameObject* root = world.CreateObject(name, parent);
  // Runs parallel to `nodes`; a null entry means not created yet.
  std::vector<GameObject*> made(nodes.size(), nullptr);
  // Parents before children: repeat passes until every node found its parent (trees are shallow).
  size_t placed = 0;
  // If node 0 is a child of node 1, the first pass skips 0 and creates 1, and the second creates
  // 0. The bound on passes ends the loop when nodes form a parent cycle, whose members can never
  // be placed.
  for (size_t pass = 0; pass <= nodes.size() && placed < nodes.size(); ++pass)
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (made[i]) continue;
      const Node& n = nodes[i];
      Transform* under = &root->transform();
      if (n.parent >= 0) {
        if (!made[static_cast<size_t>(n.parent)]) continue;
        under = &made[static_cast<size_t>(n.parent)]->transform();
      }
      GameObject* go = world.CreateObject(n.name, under);
      // Node values are relative to the parent, so they are set as local values once the object
      // hangs under it.
      go->transform().SetLocalPosition(n.position);
      go->transform().SetLocalRotation(n.rotation);
      go->transform().SetLocalScale(n.scale);
      if (n.part >= 0) {
        const Part& p = parts[static_cast<size_t>(n.part)];
        go->AddComponent<MeshFilter>(p.mesh);
        go->AddComponent<MeshRenderer>()->SetSharedMaterials(p.materials);
      }
      made[i] = go;
      ++placed;
    }
  return root;
}

}  // namespace platform
