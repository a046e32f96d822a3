#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace Bramlet {

class BramletWaypointsContainer;

/// Plain spawn record on an object; the traffic logic does not read it.
class DataSpawn : public platform::Component {
 public:
  int sideAtual = 0;
  platform::Ref<platform::Transform> atualWay;
  platform::Ref<BramletWaypointsContainer> atualWayScript;
};

}  // namespace Bramlet
