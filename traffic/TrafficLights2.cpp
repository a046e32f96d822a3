/*
 * Runs a junction by splitting one two-digit status between two pairs of heads, so both heads of a
 * pair show the same light. A one-second timer advances three steps, and the status kept through
 * the pedestrian step decides which pair turns green next.
 */
#include "traffic/TrafficLights2.h"

#include "platform/core/Random.h"
#include "traffic/TrafficLight.h"

using namespace platform;

namespace Bramlet {

void TrafficLights2::Start() {
  countTime = 0.0f;
  step = 0;
  status = Random::Range(1, 8) < 4 ? 13 : 31;
  EnabledObjects(status);
  // A random first delay keeps neighbouring junctions out of step.
  InvokeRepeating([this] { TrafficLightTurn(); }, static_cast<float>(Random::Range(0, 4)), 1.0f);
}

void TrafficLights2::EnabledObjects(int st) {
  // Two decimal digits: the first for north and south, the second for east and west.
  char digits[2] = {static_cast<char>('0' + (st / 10) % 10), static_cast<char>('0' + st % 10)};
  const std::string_view ns(&digits[0], 1), ew(&digits[1], 1);
  if (TrafficLight* h = trafficLight_N.get()) h->SetStatus(ns);
  if (TrafficLight* h = trafficLight_S.get()) h->SetStatus(ns);
  if (TrafficLight* h = trafficLight_E.get()) h->SetStatus(ew);
  if (TrafficLight* h = trafficLight_W.get()) h->SetStatus(ew);
}

void TrafficLights2::TrafficLightTurn() {
  countTime += 1.0f;
  switch (step) {
    case 0:
      // The strict comparison gives green 17 ticks. With 5 of yellow and 7 of pedestrians, half a
      // cycle takes 29.
      if (countTime > 16.0f) {
        countTime = 0.0f;
        step = 1;
        if (status == 13)
          status = 12;
        else if (status == 31)
          status = 21;
      }
      EnabledObjects(status);
      break;
    case 1:
      if (countTime >= 5.0f) {
        countTime = 0.0f;
        step = 2;
        if (status == 12)
          status = 41;
        else if (status == 21)
          status = 14;
        // The heads show 44 while status already holds 41 or 14. That stored value is the only
        // memory of whose turn is next: 13, 12, 41 leads to 31.
        EnabledObjects(44);
      } else {
        EnabledObjects(status);
      }
      break;
    case 2:
      if (countTime >= 7.0f) {
        countTime = 0.0f;
        step = 0;
        if (status == 14)
          status = 13;
        else if (status == 41)
          status = 31;
        EnabledObjects(status);
      } else {
        EnabledObjects(44);
      }
      break;
    default:
      EnabledObjects(status);
      break;
  }
}

}  // namespace Bramlet
