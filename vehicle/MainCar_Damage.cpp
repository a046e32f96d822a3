/*
 * Dents body meshes on impact and eases them back on request, with all lasting data held in the
 * controller's fields. InitDamage prepares the mesh list, the undamaged vertices and the spark
 * pool. OnCollision filters an impact, stores its push in localVector for DeformMesh and clears
 * repaired, which lets Repair work again once repairNow is set. Meshes and their saved vertices
 * are paired by index, so the two lists must change together.
 */
#include "vehicle/MainCar_Damage.h"

#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/physics/Collision.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

// v / |v|, or zero when |v| is 1e-5 or less.
Vec3 SafeNormal(const Vec3& v) {
  const float length = Magnitude(v);
  return length > 1e-5f ? v / length : Vec3(0.0f);
}

// The linear part of a matrix, as a 3x3.
glm::mat3 Linear(const Mat4& m) { return glm::mat3(m); }

// Working copy of one mesh's vertices, reused across meshes and impacts so repairs do not allocate.
std::vector<Vec3>& Scratch() {
  // DeformMesh and Repair share this one buffer, so neither may call the other while using it, and
  // both belong on the same thread.
  static std::vector<Vec3> scratch;
  return scratch;
}

// Writes edited vertices back with normals and bounds that match them.
void Commit(Mesh& mesh, const std::vector<Vec3>& vertices) {
  // The vertices go in first because normals and bounds are computed from them.
  mesh.MarkDynamic();
  mesh.SetVertices(vertices);
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}

// True for a wheel model itself and for anything below it, which keeps wheels out of the
// automatically collected meshes.
bool UnderWheelModel(const MainCarControllerVV3& v, const Transform& t) {
  for (const auto* wheel :
       {&v.FrontLeftWheelTransform, &v.FrontRightWheelTransform, &v.RearLeftWheelTransform, &v.RearRightWheelTransform})
    if (const Transform* model = wheel->get(); model && (&t == model || t.IsChildOf(*model))) return true;
  return false;
}

}  // namespace

void MainCar_Damage::InitDamage(MainCarControllerVV3& v) {
  // A list filled beforehand is kept as it is; readability is checked again wherever vertices are
  // edited.
  if (v.deformableMeshFilters.empty()) {
    for (MeshFilter* filter : v.GetComponentsInChildren<MeshFilter>(true)) {
      if (!filter->sharedMesh || !filter->sharedMesh->isReadable()) continue;
      if (UnderWheelModel(v, filter->transform())) continue;
      v.deformableMeshFilters.emplace_back(filter);
    }
  }
  // Done before the spark setup, whose early return would otherwise leave a vehicle without sparks
  // lacking its undamaged shape.
  LoadOriginalMeshData(v);

  const std::string& sparks = v.contactSparkle();
  if (sparks.empty() || !v.allContactParticles) return;
  v.contactSparkeList.clear();
  for (int i = 0; i < v.maximumContactSparkle; ++i) {
    Ref<ParticleSystem> emitter = MainCar_Core::CloneEmitter(sparks, v.allContactParticles->transform());
    if (!emitter) break;  // the template has no emitter: said once by CloneEmitter
    v.contactSparkeList.push_back(emitter);
  }
}

// Takes the present shape as undamaged, so calling it after a dent makes that dent permanent. A
// missing filter or mesh leaves an empty entry, which keeps the indexes aligned.
void MainCar_Damage::LoadOriginalMeshData(MainCarControllerVV3& v) {
  v.originalMeshData.clear();
  v.originalMeshData.resize(v.deformableMeshFilters.size());
  for (size_t i = 0; i < v.deformableMeshFilters.size(); ++i) {
    MeshFilter* filter = v.deformableMeshFilters[i].get();
    // Each vehicle dents its own copy; the template's (or the shared primitive's) mesh stays whole.
    if (Mesh* mesh = filter ? filter->mesh() : nullptr) v.originalMeshData[i].meshVerts = mesh->vertices();
  }
}

void MainCar_Damage::OnCollision(MainCarControllerVV3& v, const Collision& collision) {
  if (collision.contacts.empty() || Magnitude(collision.relativeVelocity) < v.minimumCollisionForce) return;

  // Raised before the damage switch and layer filter, so listeners hear of the active player
  // vehicle's impacts even when nothing will dent.
  if (!MainCarControllerVV3::OnMainCarPlayerCollision.Empty() && MainCar::activePlayerVehicle().get() == &v)
    MainCarControllerVV3::OnMainCarPlayerCollision.Invoke(&v, collision);

  if (!v.useDamage) return;
  const int layer = collision.gameObject ? collision.gameObject->layer() : 0;
  // Layer 9 tests bit 9 of the filter, value 512. The mask with 31 keeps the shift within 32 bits,
  // and a collision without an object counts as layer 0.
  if ((v.damageFilter & (1u << static_cast<uint32_t>(layer & 31))) == 0) return;

  // Comes before the stricter test below, so a glancing scrape can spark without denting. Only the
  // first contact sparks.
  CollisionParticles(v, collision.contacts[0].point, collision.contacts[0].normal);

  // Impacts from above or below (a landing, a roof hit) count less than square ones.
  const Vec3 up = v.transform().up();
  const Vec3 n = collision.contacts[0].normal;
  // At 10 m/s, a normal at right angles to the vehicle's up keeps the full 10, a dot product of
  // 0.5 leaves 5, and a flat landing leaves 0.
  const Vec3 impact = collision.relativeVelocity * (1.0f - std::fabs(Dot(up, n)));
  const float e = Magnitude(impact);
  const Vec3 d = e > 1e-5f ? impact / e : Vec3(0.0f);
  const float cos = std::fabs(Dot(n, d));
  // The product is the speed along the contact normal: 10 m/s at 60 degrees from it counts as 5.
  // Below the threshold there is neither dent nor crash sound.
  if (e * cos < v.minimumCollisionForce) return;

  v.repaired = false;
  // Turned into vehicle axes because DeformMesh works there. With a multiplier of 1, a 10 m/s
  // impact gives a push of 0.2 before falloff.
  v.localVector = v.transform().InverseTransformDirection(impact) * v.damageMultiplier / 50.0f;
  if (v.originalMeshData.size() != v.deformableMeshFilters.size()) LoadOriginalMeshData(v);
  for (size_t i = 0; i < v.deformableMeshFilters.size(); ++i) {
    MeshFilter* filter = v.deformableMeshFilters[i].get();
    Mesh* mesh = filter ? filter->mesh() : nullptr;
    if (!mesh || !mesh->isReadable()) continue;
    DeformMesh(v, *mesh, v.originalMeshData[i].meshVerts, collision, cos, filter->transform(), v.rot);
  }

  MainCar_Settings& s = v.MainCarSettings();
  const auto& clips = s.crashClips;
  if (!clips.empty()) {
    const auto& clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
    // The source plays once and is removed with its clip's length, so crashSound refers to the
    // latest impact's sound only.
    v.crashSound = MainCar_Core::NewAudioSource(s.audioMixer.asset, v.gameObject(), "Crash Sound AudioSource", 5.0f,
                                                20.0f, s.maxCrashSoundVolume, clip.asset, false, true, true);
  }
}

void MainCar_Damage::DeformMesh(MainCarControllerVV3& v, Mesh& mesh, const std::vector<Vec3>& originalMesh,
                                const Collision& collision, float cos, const Transform& meshTransform,
                                const Quat& rot) {
  std::vector<Vec3>& x = Scratch();
  x.assign(mesh.vertices().begin(), mesh.vertices().end());
  // Without a matching vertex count the saved shape cannot be compared by index, and the
  // displacement limit is skipped.
  const bool hasOriginal = originalMesh.size() == x.size();

  // Mesh space to the vehicle's space and back: distances and pushes are in vehicle metres.
  const Mat4 toVehicle = v.transform().worldToLocalMatrix() * meshTransform.localToWorldMatrix();
  const glm::mat3 toVehicleLinear = Linear(toVehicle);
  const glm::mat3 toMeshLinear = glm::inverse(toVehicleLinear);
  // The offset applies to positions only; pushes are directions and use the 3x3 part alone.
  const Vec3 toVehicleOffset = Vec3(toVehicle[3]);
  const float radius = v.damageRadius;
  // Written as a negated test so that NaN is rejected along with zero, which would break the
  // division in the falloff.
  if (!(radius > 0.0f)) return;

  for (const ContactPoint& contact : collision.contacts) {
    const Vec3 p = v.transform().InverseTransformPoint(contact.point);
    for (size_t i = 0; i < x.size(); ++i) {
      // Read from the working copy, so a later contact sees the vertex where earlier contacts have
      // already pushed it.
      const Vec3 xv = toVehicleLinear * x[i] + toVehicleOffset;
      const float r = Magnitude(p - xv);
      if (!(r < radius)) continue;
      // The noise depends on the vertex position alone, so duplicate vertices along a seam move
      // together and the mesh does not tear open.
      const Vec3 noise =
          SafeNormal(Vec3(std::sin(1000.0f * x[i].y), std::sin(1000.0f * x[i].z), std::sin(100.0f * x[i].x)));
      // The push fades linearly: with a radius of 0.5, a vertex 0.125 away gets 75 percent. The
      // noise does not fade and adds up to 0.002 when randomizeVertices is 1.
      const Vec3 push =
          Rotate(rot, v.localVector * ((radius - r) / radius) * cos + noise * v.randomizeVertices / 500.0f);
      x[i] += toMeshLinear * push;
      // Measured from the undamaged shape, so repeated impacts cannot add up past the limit: with
      // 0.5 allowed, a displacement of 0.8 is shortened to 0.5 in the same direction. A limit of
      // zero turns this off.
      if (v.maximumDamage > 0.0f && hasOriginal) {
        const Vec3 moved = toVehicleLinear * (x[i] - originalMesh[i]);
        const float length = Magnitude(moved);
        if (length > v.maximumDamage) x[i] = originalMesh[i] + toMeshLinear * (moved / length * v.maximumDamage);
      }
    }
  }
  Commit(mesh, x);
}

void MainCar_Damage::CollisionParticles(MainCarControllerVV3& v, const Vec3& contactPoint, const Vec3& normal) {
  // Sprayed back off the surface that was hit and a little upwards, not into it.
  const Vec3 out = SafeNormal(normal + v.transform().up() * 0.5f);
  // For a normal at right angles to up, the spray rises about 27 degrees. A zero direction cannot
  // be looked along, so the vehicle's rotation stands in.
  const Quat spray = out == Vec3(0.0f) ? v.transform().rotation() : LookRotation(out, v.transform().up());
  for (const auto& ref : v.contactSparkeList) {
    ParticleSystem* emitter = ref.get();
    if (!emitter) continue;
    if (emitter->isPlaying()) break;
    // Placed before playing so the first particles appear at the contact; emission needs switching
    // on because CloneEmitter leaves it off.
    emitter->transform().SetPositionAndRotation(contactPoint, spray);
    emitter->emission.enabled = true;
    emitter->Play();
  }
}

void MainCar_Damage::Repair(MainCarControllerVV3& v) {
  if (!v.repairNow || v.repaired) return;
  // Assumed finished until some vertex is still at or beyond the tolerance. Meshes that are
  // skipped cannot hold the repair open.
  v.repaired = true;
  const float step = 2.0f * Time::deltaTime();
  const float tolerance = v.minimumVertDistanceForDamagedMesh;
  for (size_t m = 0; m < v.deformableMeshFilters.size() && m < v.originalMeshData.size(); ++m) {
    MeshFilter* filter = v.deformableMeshFilters[m].get();
    Mesh* mesh = filter ? filter->mesh() : nullptr;
    const std::vector<Vec3>& original = v.originalMeshData[m].meshVerts;
    if (!mesh || !mesh->isReadable() || original.size() != mesh->vertices().size()) continue;
    std::vector<Vec3>& x = Scratch();
    x.assign(mesh->vertices().begin(), mesh->vertices().end());
    for (size_t i = 0; i < x.size(); ++i) {
      // A frame of 0.02 s gives a step of 0.04, so a gap of 1 shrinks to 0.96. The approach slows
      // as it nears, which is why a tolerance ends it.
      x[i] += (original[i] - x[i]) * step;
      if (Magnitude(original[i] - x[i]) >= tolerance) v.repaired = false;
    }
    Commit(*mesh, x);
  }
  if (!v.repaired) return;
  // Within the tolerance everywhere: land exactly on the undamaged shape, so dents and repairs never
  // leave a residue that builds up.
  for (size_t m = 0; m < v.deformableMeshFilters.size() && m < v.originalMeshData.size(); ++m) {
    MeshFilter* filter = v.deformableMeshFilters[m].get();
    Mesh* mesh = filter ? filter->mesh() : nullptr;
    if (mesh && mesh->isReadable() && v.originalMeshData[m].meshVerts.size() == mesh->vertices().size())
      Commit(*mesh, v.originalMeshData[m].meshVerts);
  }
  // Cleared only once the exact shape is back, so the request lasts over as many frames as needed.
  // The repaired flag stays set until another dent.
  v.repairNow = false;
}
