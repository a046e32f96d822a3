#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

class MainCar_Skidmarks;

// The scene's skid marks: one mark renderer per entry of the ground table, so every kind of ground
// has its own look. Wheels hand it their sections every physics step while they slide.
class Main_SkidmarksManager : public platform::Component {
 public:
  std::vector<platform::Ref<MainCar_Skidmarks>> skidmarks;  // one per ground entry, same order
  std::vector<int> skidmarksIndexes;                        // last section number returned per entry
  int _lastGroundIndex = 0;                                 // ground of the previous call, shared by every caller

  // The renderer of `groundIndex` adds the section; a call on another ground than the previous call
  // only breaks the trail (-1) and adds nothing.
  int AddSkidMark(const platform::Vec3& pos, const platform::Vec3& normal, float intensity, int lastIndex,
                  int groundIndex);

  // Clones each ground entry's mark template under the manager.
  void Awake() override;
};
