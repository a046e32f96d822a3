/*
 * Copies the active player vehicle's state into public fields once a frame and turns the gauge
 * needles to match. Update finds the vehicle through the scene manager and stops unless the player
 * is in control; it then shows the gauges whose systems the vehicle has, copies the readings and
 * derives the needle angles. The settings only decide the speed unit.
 */
#include "ui/MainCar_DashboardInputs.h"

#include "platform/scene/GameObject.h"
#include "scene/MainCar_SceneManager.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

void ShowIf(GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}

// Keeps the needle's x and y Euler angles; z turns it clockwise by `angle`.
void Turn(GameObject* needle, float angle) {
  if (!needle) return;
  Transform& t = needle->transform();
  const Vec3 e = t.localEulerAngles();
  t.SetLocalEulerAngles(Vec3(e.x, e.y, -angle));
}

}  // namespace

// The instance is cached once found; until then each call looks again and the fallback settings
// stand in.
MainCar_Settings& MainCar_DashboardInputs::Settings() {
  if (!MainCarSettingsInstance) MainCarSettingsInstance = MainCar_Settings::Instance();
  return MainCarSettingsInstance ? *MainCarSettingsInstance : MainCar_Settings::Fallback();
}

void MainCar_DashboardInputs::Update() {
  MainCar_SceneManager* manager = MainCar_SceneManager::Instance();
  const MainCarControllerVV3* v = manager ? manager->activePlayerVehicle.get() : nullptr;
  if (!v || !v->canControl || v->externalController) return;

  ShowIf(NOSGauge.get(), v->useNOS);
  ShowIf(turboGauge.get(), v->useTurbo);
  ShowIf(heatGauge.get(), v->useEngineHeat);
  ShowIf(fuelGauge.get(), v->useFuelConsumption);

  RPM = v->engineRPM;
  KMH = v->speed;
  direction = v->direction;
  Gear = static_cast<float>(v->currentGear);
  changingGear = v->changingGear;
  NGear = v->NGear;
  ABS = v->ABSAct;
  ESP = v->ESPAct;
  Park = v->handbrakeInput > 0.1f;
  Headlights = v->lowBeamHeadLightsOn || v->highBeamHeadLightsOn;
  indicators = v->indicatorsOn;

  const bool mph = Settings().units == MainCar_Settings::Units::MPH;
  // 7000 rpm puts the needle at 140 degrees; 100 km/h gives 100 degrees, or 62 under MPH.
  RPMNeedleRotation = RPMAngle(v->engineRPM);
  KMHNeedleRotation = SpeedAngle(v->speed, mph);
  // These gauges sweep 270 degrees over their range: a boost of 15 out of 30 gives 135.
  BoostNeedleRotation = v->turboBoost / 30.0f * 270.0f;
  NoSNeedleRotation = v->NoS / 100.0f * 270.0f;
  heatNeedleRotation = v->engineHeat / 110.0f * 270.0f;
  // A tank without capacity reads as empty instead of dividing by zero.
  fuelNeedleRotation = v->fuelTankCapacity > 0.0f ? v->fuelTank / v->fuelTankCapacity * 270.0f : 0.0f;
  Turn(RPMNeedle.get(), RPMNeedleRotation);
  Turn(KMHNeedle.get(), KMHNeedleRotation);
  Turn(turboNeedle.get(), BoostNeedleRotation);
  Turn(NoSNeedle.get(), NoSNeedleRotation);
  Turn(heatNeedle.get(), heatNeedleRotation);
  Turn(fuelNeedle.get(), fuelNeedleRotation);
}
