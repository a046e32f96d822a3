#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEventData.h"

namespace platform {

/// Passes its object's pointer events on to listeners (a steering wheel listening to down, drag
/// and end-of-drag). As a handler of every pointer event it also takes drags and clicks for its object.
class EventTrigger final : public Component {
 public:
  Event<const PointerEventData&> onPointerDown;
  Event<const PointerEventData&> onPointerUp;
  Event<const PointerEventData&> onPointerClick;
  Event<const PointerEventData&> onBeginDrag;
  Event<const PointerEventData&> onDrag;
  Event<const PointerEventData&> onEndDrag;
  Event<const PointerEventData&> onPointerEnter;
  Event<const PointerEventData&> onPointerExit;

  void OnPointerDown(const PointerEventData& e) override { onPointerDown(e); }
  void OnPointerUp(const PointerEventData& e) override { onPointerUp(e); }
  void OnPointerClick(const PointerEventData& e) override { onPointerClick(e); }
  void OnBeginDrag(const PointerEventData& e) override { onBeginDrag(e); }
  void OnDrag(const PointerEventData& e) override { onDrag(e); }
  void OnEndDrag(const PointerEventData& e) override { onEndDrag(e); }
  void OnPointerEnter(const PointerEventData& e) override { onPointerEnter(e); }
  void OnPointerExit(const PointerEventData& e) override { onPointerExit(e); }
};

}  // namespace platform
