#pragma once

#include "platform/scene/Scene.h"

/// A line of text in the corner with the player vehicle's speed, gear and engine speed, drawn over the
/// scene until the dashboard exists.
class DriveInfoOverlay final : public platform::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int drawer_ = -1;
};
