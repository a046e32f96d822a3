/*
 * Checks that a loaded car template holds the objects looked up by path, and that its mesh filters
 * have meshes. The template's own path decides whether it is a player car, a traffic car or
 * neither, and that picks the list of parts. Check gathers all the gaps before it answers, so one
 * message covers both missing objects and empty meshes.
 */
#include "tools/cargen/CarPartsCheck.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace cargen {
namespace {

// Exactly one digit is accepted: "3_Car" matches, while "12_Car" is six characters long and counts
// as no car. The size test comes first so that path[0] exists.
bool IsPlayerCar(std::string_view path) {
  return path.size() == 5 && path[0] >= '0' && path[0] <= '9' && path.substr(1) == "_Car";
}

// Searching backwards from position 0 can match only at the very start, which makes this a prefix
// test.
bool IsTrafficCar(std::string_view path) { return path.rfind("Traffic/", 0) == 0; }

}  // namespace

// Each entry is a slash-separated path of object names, used as a lookup key. Renaming an object
// in the templates means changing its entry here too.
std::vector<std::string> CarPartsCheck::PlayerParts(bool police) {
  std::vector<std::string> p{"COM",
                             "Body Model/Body",
                             "Body Model/Mirror Glass",
                             "Models/ModelFL/Wheel",
                             "Models/ModelFR/Wheel",
                             "Models/ModelRL/Wheel",
                             "Models/ModelRR/Wheel",
                             "Calipers/CaliperFL",
                             "Calipers/CaliperFR",
                             "Calipers/CaliperRL",
                             "Calipers/CaliperRR",
                             "Wheel Colliders/WheelFL",
                             "Wheel Colliders/WheelFR",
                             "Wheel Colliders/WheelRL",
                             "Wheel Colliders/WheelRR",
                             "Lights/HeadLight_L",
                             "Lights/HeadLight_R",
                             "Lights/BrakeLight_L",
                             "Lights/BrakeLight_R",
                             "Lights/ReverseLight_L",
                             "Lights/ReverseLight_R",
                             "Lights/Indicator_FL",
                             "Lights/Indicator_FR",
                             "Lights/Indicator_RL",
                             "Lights/Indicator_RR",
                             "Lights/Glow_Head",
                             "Lights/Glow_Brake",
                             "Lights/Glow_Reverse",
                             "Lights/Glow_IndicatorL",
                             "Lights/Glow_IndicatorR",
                             "Exhaust",
                             "Hood Camera",
                             "Wheel Camera",
                             "Interior/Steering Wheel",
                             "Interior/Dials/RPM Needle",
                             "Interior/Dials/Speed Needle",
                             "Interior/Mirror"};
  // These come on top of the common list, so a police car is held to everything an ordinary player
  // car needs.
  if (police)
    for (const char* s :
         {"Siren/Red Lights", "Siren/Blue Lights", "Siren/Glow_BarRed", "Siren/Glow_BarBlue", "Siren/Siren Speaker"})
      p.emplace_back(s);
  return p;
}

// The names follow a different scheme from the player car's: wheels are frontRight rather than FR,
// and the model path ends at the wheel itself. Keep the spelling as it is, "BreakLight" included,
// because these strings must equal the object names.
std::vector<std::string> CarPartsCheck::TrafficParts() {
  return {"Body Model/Body",
          "BreakLight",
          "LightLeft",
          "LightRight",
          "RayC1",
          "RayC2",
          "Models/frontRight",
          "Models/frontLeft",
          "Models/backRight",
          "Models/backLeft",
          "Wheel Colliders/frontRight",
          "Wheel Colliders/frontLeft",
          "Wheel Colliders/backRight",
          "Wheel Colliders/backLeft"};
}

// `error` is written only when the result is false.
bool CarPartsCheck::Check(std::string_view path, platform::GameObject& root, std::string& error) {
  const bool player = IsPlayerCar(path), traffic = IsTrafficCar(path);
  if (!player && !traffic) return true;
  // The "Siren" object itself marks a police car. A template without it is checked as an ordinary
  // player car, while one that has it but lacks, say, its speaker is reported.
  const bool police = player && root.transform().Find("Siren") != nullptr;
  const std::vector<std::string> parts = player ? PlayerParts(police) : TrafficParts();
  std::string missing;
  for (const std::string& p : parts)
    if (!root.transform().Find(p)) missing += (missing.empty() ? "" : ", ") + ("\"" + p + "\"");
  // A generated mesh that failed to build leaves its filter empty (the loader logged why).
  std::string empty;
  // The message gives the object's own name, not its path, so wheel models that are all called
  // "Wheel" read alike.
  for (platform::MeshFilter* f : root.GetComponentsInChildren<platform::MeshFilter>(true))
    if (!f->sharedMesh) empty += (empty.empty() ? "" : ", ") + ("\"" + f->gameObject().name + "\"");
  if (missing.empty() && empty.empty()) return true;
  error = std::string(player ? "car" : "traffic car") + " template \"" + std::string(path) + "\"";
  if (!missing.empty()) error += " lacks the parts " + missing;
  // The semicolon appears only when both kinds of fault are present, as in: car template "3_Car"
  // lacks the parts "COM"; has no mesh on "Body".
  if (!empty.empty()) error += std::string(missing.empty() ? "" : ";") + " has no mesh on " + empty;
  return false;
}

}  // namespace cargen
