/*
 * Describes the traffic components, records and the car status enum to the platform's type
 * registry, pairing a text name with a member pointer for each registered field. One function does
 * all the work on the registry singleton. The registered fields are mostly settings and object
 * references; working state that the traffic code derives while running, such as lane links and
 * entry reservations, is left out. Renaming a C++ member leaves the text name as it is, so the two
 * can differ without harm to authored data.
 */
#include "traffic/RegisterTrafficTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/physics/WheelCollider.h"
#include "traffic/BramletWaypointsContainer.h"
#include "traffic/DataSpawn.h"
#include "traffic/TFShiftHand.h"
#include "traffic/TFShiftHand2.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLights.h"
#include "traffic/TrafficLights2.h"
#include "traffic/TrafficSystem.h"

using namespace platform;
using namespace Bramlet;

void RegisterTrafficTypes() {
  TypeRegistry& r = TypeRegistry::Get();

  // What scenes and templates author; links, reservations and the table are rebuilt at start.
  using W = BramletWaypointsContainer;
  // width and widthToUse are both registered because they differ in meaning: the first is a plain
  // distance whose sign is dropped, the second carries the sign that places the lane left or
  // right.
  r.Component<W>("BramletWaypointsContainer")
      .Field("trafficSystem", &W::trafficSystem)
      .Field("oneway", &W::oneway)
      .Field("doubleLine", &W::doubleLine)
      .Field("width", &W::width)
      .Field("doNotConnectTo", &W::doNotConnectTo)
      .Field("limitNodeDistance", &W::limitNodeDistance)
      .Field("widthToUse", &W::widthToUse)
      .Field("rightHand", &W::rightHand)
      .Field("bloked", &W::bloked)
      .Field("nodeBegin", &W::nodeBegin)
      .Field("nodeEnd", &W::nodeEnd)
      .Field("oldPosition", &W::oldPosition);

  using S = TrafficSystem;
  // The running vehicle count nVehicles is left out: cars lower it as they remove themselves, so
  // it is live state and not a setting.
  r.Component<S>("TrafficSystem")
      .Field("player", &S::player)
      .Field("trafficLightHand", &S::trafficLightHand)
      .Field("IaCars", &S::IaCars)
      .Field("maxVehiclesWithPlayer", &S::maxVehiclesWithPlayer)
      .Field("around", &S::around);

  // atualWayScript is a field here, whereas for TrafficCar it is left out because Init looks it up
  // from atualWay.
  r.Component<DataSpawn>("DataSpawn")
      .Field("sideAtual", &DataSpawn::sideAtual)
      .Field("atualWay", &DataSpawn::atualWay)
      .Field("atualWayScript", &DataSpawn::atualWayScript);

  // Each text is paired with its enumerator explicitly, so reordering StatusCar does not shift the
  // names. A new status needs its own pair here to have a name.
  r.EnumValues<StatusCar>({{"transitingNormally", StatusCar::transitingNormally},
                           {"waitingForAnotherVehicleToPass", StatusCar::waitingForAnotherVehicleToPass},
                           {"stoppedAtTrafficLights", StatusCar::stoppedAtTrafficLights},
                           {"bloked", StatusCar::bloked},
                           {"Undefined", StatusCar::Undefined},
                           {"crashed", StatusCar::crashed}});
  // backRight2 and backLeft2 are for a second rear axle and may stay empty; MoveCar then skips
  // them. An empty frontRight makes Start assume a front wheel 1.3 m ahead of the origin.
  r.Record<CarWheelsTransform>("CarWheelsTransform")
      .Field("frontRight", &CarWheelsTransform::frontRight)
      .Field("frontLeft", &CarWheelsTransform::frontLeft)
      .Field("backRight", &CarWheelsTransform::backRight)
      .Field("backLeft", &CarWheelsTransform::backLeft)
      .Field("backRight2", &CarWheelsTransform::backRight2)
      .Field("backLeft2", &CarWheelsTransform::backLeft2);
  // limitSpeed is in km/h, since MoveCar compares it with a speed already multiplied by 3.6.
  r.Record<CarSetting>("CarSetting")
      .Field("carSteer", &CarSetting::carSteer)
      .Field("springs", &CarSetting::springs)
      .Field("dampers", &CarSetting::dampers)
      .Field("carPower", &CarSetting::carPower)
      .Field("brakePower", &CarSetting::brakePower)
      .Field("limitSpeed", &CarSetting::limitSpeed)
      .Field("maxSteerAngle", &CarSetting::maxSteerAngle)
      .Field("curveAdjustment", &CarSetting::curveAdjustment);
  using C = TrafficCar;
  // wheel and wCollider are matched by index, and entries 0 and 1 are the steered, driven pair, so
  // their order matters. An authored status is overwritten when Init runs, and a currentNode of 0
  // becomes 1.
  r.Component<C>("TrafficCar")
      .Field("status", &C::status)
      .Field("BreakLight", &C::BreakLight)
      .Field("LightLeft", &C::LightLeft)
      .Field("LightRight", &C::LightRight)
      .Field("mRayC1", &C::mRayC1)
      .Field("mRayC2", &C::mRayC2)
      .Field("wheel", &C::wheel)
      .Field("wCollider", &C::wCollider)
      .Field("steerCurAngle", &C::steerCurAngle)
      .Field("wheelsTransforms", &C::wheelsTransforms)
      .Field("atualWay", &C::atualWay)
      .Field("sideAtual", &C::sideAtual)
      .Field("currentNode", &C::currentNode)
      .Field("player", &C::player)
      .Field("tSystem", &C::tSystem)
      .Field("distanceToSelfDestroy", &C::distanceToSelfDestroy)
      .Field("carSetting", &C::carSetting)
      .Field("shiftCentre", &C::shiftCentre);

  r.Component<TrafficLight>("TrafficLight")
      .Field("Green", &TrafficLight::Green)
      .Field("Yellow", &TrafficLight::Yellow)
      .Field("Red", &TrafficLight::Red)
      .Field("Pedestrians", &TrafficLight::Pedestrians)
      .Field("StopCollider", &TrafficLight::StopCollider)
      .Field("StopPedestrianCollider", &TrafficLight::StopPedestrianCollider);
  using L2 = TrafficLights2;
  r.Component<L2>("TrafficLights2")
      .Field("trafficLight_N", &L2::trafficLight_N)
      .Field("trafficLight_S", &L2::trafficLight_S)
      .Field("trafficLight_E", &L2::trafficLight_E)
      .Field("trafficLight_W", &L2::trafficLight_W);
  // The two hand switchers share field names but hold different reference types, so each needs its
  // own registration.
  r.Component<TFShiftHand2>("TFShiftHand2")
      .Field("rightHandObjects", &TFShiftHand2::rightHandObjects)
      .Field("leftHandObjects", &TFShiftHand2::leftHandObjects)
      .Field("leftHandObjectsJapan", &TFShiftHand2::leftHandObjectsJapan);
  r.Component<TFShiftHand>("TFShiftHand")
      .Field("rightHandObjects", &TFShiftHand::rightHandObjects)
      .Field("leftHandObjects", &TFShiftHand::leftHandObjects)
      .Field("leftHandObjectsJapan", &TFShiftHand::leftHandObjectsJapan);
  using TS = TrafficLights::TrafficLightState;
  r.Record<TS>("TrafficLightState")
      .Field("status", &TS::status)
      .Field("t31", &TS::t31)
      .Field("t13", &TS::t13)
      .Field("t21", &TS::t21)
      .Field("t12", &TS::t12)
      .Field("t11", &TS::t11)
      .Field("stop31", &TS::stop31)
      .Field("stop13", &TS::stop13);
  r.Component<TrafficLights>("TrafficLights")
      .Field("countTime", &TrafficLights::countTime)
      .Field("step", &TrafficLights::step)
      .Field("tState", &TrafficLights::tState);
}
