#pragma once

#include "platform/scene/Component.h"

namespace platform {

/// Clips the drawing and the pointer hits of everything below its object to its rect's screen
/// bounds (scroll views, list boxes).
class RectMask2D final : public Component {};

}  // namespace platform
