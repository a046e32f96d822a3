/*
 * Places itself on the generated city's spawn lane when one is built, then loads the car template
 * and spawns the vehicle at its own pose. Without a built city it keeps the pose it already has.
 */
#include "city/CityCarSpawn.h"

#include "city/CityGenerator.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"

using namespace platform;

void CityCarSpawn::Start() {
  // The scene may wake the generator after this object, so the lane is looked up here as well.
  if (const auto* city = gameObject().world().FindObjectOfType<CityGenerator>(); city && city->built)
    transform().SetPositionAndRotation(city->plan().spawnPosition + Vec3(0, 0.5f, 0),
                                       LookRotation(city->plan().spawnForward));
  Result<GameObject*> t = Resources::LoadTemplate(gameObject().world(), carTemplate);
  const MainCarControllerVV3* vehicle = t ? (*t)->GetComponent<MainCarControllerVV3>() : nullptr;
  // Covers both a failed load and a template without the controller; only the first has error text
  // to append.
  if (!vehicle) {
    Log::Error("City_Spawn: no vehicle template \"" + carTemplate + "\"" + (t ? "" : ": " + t.error().Text()));
    return;
  }
  MainCar::SpawnMainCar(vehicle, transform().position(), transform().rotation(), true, true, true);
}
