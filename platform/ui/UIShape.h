#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

/// Procedural vector art for HUDs and touch controls, drawn from triangles in the rect's own frame so
/// it stays sharp at any canvas scale and turns with its RectTransform (needles, the steering wheel).
///
/// Angles are degrees measured clockwise from the rect's up direction, the way a gauge reads.
class UIShape final : public Graphic {
 public:
  enum class Kind {
    RoundedRect,    // filled panel; with borderWidth > 0 an accent-coloured frame
    Ring,           // circle outline (thickness a share of the radius); filled inside with fillColor
    Dial,           // gauge face: ring, ticks over the sweep, numbers, a red zone
    Needle,         // tapered pointer from the pivot towards the rect's top, with a hub
    SteeringWheel,  // rim, three spokes, hub and a top marker
    Pedal,          // rounded plate with grip ribs
    Icon,           // a glyph centred in the rect (see Glyph)
  };
  enum class Glyph {
    None,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    Power,      // engine start/stop
    Headlight,  // lamp with beams
    Camera,
    Record,  // filled dot
    Play,
    Stop,
    Clock,      // slow motion
    Hazard,     // warning triangle
    Flame,      // nitrous
    Handbrake,  // circled P
    Gear,       // gear lever gate
  };

  Kind kind = Kind::RoundedRect;
  Glyph glyph = Glyph::None;
  /// Icon without a glyph: this text, centred, labelSize high (ABS, ESP, ...).
  std::string label;
  /// Second colour: frame, ticks, spokes, ribs, glyph lines.
  Color accentColor{1, 1, 1, 1};
  /// Ring inside and panel frame fill, where the kind has one.
  Color fillColor{0, 0, 0, 0};
  /// Corner radius as a share of the shorter side (RoundedRect, Pedal).
  float cornerRadius = 0.2f;
  /// Frame width in canvas units (RoundedRect).
  float borderWidth = 0.0f;
  /// Line width as a share of the radius (Ring, Dial, SteeringWheel) or of the rect (Icon).
  float thickness = 0.08f;

  // ---- Dial ----
  /// Where the scale starts and how far it runs, clockwise from up.
  float startAngle = -135.0f;
  float sweep = 270.0f;
  /// Numbered ticks (the first and last included: majorTicks + 1 numbers), and plain ticks between two.
  int majorTicks = 0;
  int minorTicks = 1;
  /// Value at the start and at the end of the sweep; numbers are value / labelDivisor, whole.
  float minValue = 0.0f;
  float maxValue = 100.0f;
  float labelDivisor = 1.0f;
  /// Dial numbers and icon label height in canvas units (0: no numbers).
  float labelSize = 0.0f;
  /// Value from which the scale is red (above maxValue: none).
  float redFrom = 1e30f;

  void Draw(UIDrawList& list, const UIDrawContext& context) const override;
  /// Round kinds take hits inside their circle only.
  bool Raycast(Vec2 screen, const UILayout& layout) const override;
};

}  // namespace platform
