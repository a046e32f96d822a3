/*
 * Checks how anchors, pivot, offset and size turn into a rectangle in screen pixels, and how a
 * canvas scaler picks its scale. The tests set layout fields on elements in a fresh UIWorld and
 * then read the screen rect, corners or scale factor directly, without running a frame or drawing.
 * Pixels count from the bottom left with y pointing up.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/CanvasScaler.h"

namespace platform {
namespace {

using testing::UIWorld;

void ExpectRect(const UIRect& r, const UIRect& want, const char* reason) {
  EXPECT_NEAR(r.min.x, want.min.x, 1e-3f) << reason;
  EXPECT_NEAR(r.min.y, want.min.y, 1e-3f) << reason;
  EXPECT_NEAR(r.max.x, want.max.x, 1e-3f) << reason;
  EXPECT_NEAR(r.max.y, want.max.y, 1e-3f) << reason;
}

struct LayoutCase {
  const char* reason;
  // In canvas units, or fractions of the parent for anchors and of the rect for the pivot. Size is
  // the span between the anchors plus sizeDelta, so a negative sizeDelta insets a stretched rect.
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  UIRect screen;  // expected, pixels
};

// Screen 800x600 against a 400x300 reference: scale 2, canvas 400x300 units.
TEST(UILayout, AnchorsAndPivotGiveTheScreenRectUnderAScaledCanvas) {
  // For the second case, the anchor is the screen centre (400, 300) and the offset (10, -20)
  // doubles to (20, -40), putting the pivot at (420, 260). The size doubles to 200 x 100, half of
  // it on either side. For the full stretch, the width is 400 - 20 = 380 units, or 760 pixels from
  // 20 to 780.
  const LayoutCase cases[] = {
      {"centred point anchor, centred pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {{300, 250}, {500, 350}}},
      {"offset doubles on screen",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, -20},
       {100, 50},
       {{320, 210}, {520, 310}}},
      {"bottom-left anchor, bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {40, 20}, {{10, 10}, {90, 50}}},
      {"top-right anchor, top-right pivot hangs inside the corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {0, 0},
       {40, 20},
       {{720, 560}, {800, 600}}},
      {"full stretch with a 10-unit inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {{20, 20}, {780, 580}}},
      {"horizontal stretch along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 30}, {{0, 0}, {800, 60}}},
      {"pivot moves the rect, not the anchor",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 1},
       {0, 0},
       {100, 50},
       {{400, 200}, {600, 300}}},
  };
  for (const auto& c : cases) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {400, 300};
    GameObject* go = w.world.CreateObject("E", &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    ExpectRect(rt->screenRect(), c.screen, c.reason);
  }
}

TEST(UILayout, NestedRectsStackAndPlainObjectsPassTheirParentThrough) {
  UIWorld w;
  GameObject* canvas = w.MakeCanvas();
  GameObject* panel = w.MakeRect("Panel", canvas, {100, 100}, {200, 100});
  GameObject* group = w.world.CreateObject("Group (no rect)", &panel->transform());
  GameObject* child = w.world.CreateObject("Child", &group->transform());
  auto* rt = child->AddComponent<RectTransform>();
  rt->SetAnchors({1, 0}, {1, 1});  // right edge of the panel, full height
  rt->pivot = {1, 0.5f};
  // The panel spans (100, 100) to (300, 200). The width is 0 + 50, ending at the right edge 300;
  // the height is 100 - 20 = 80 around the middle 150, so 110 to 190. Measured against the canvas,
  // the rect would hang on the screen's right edge.
  rt->sizeDelta = {50, -20};
  ExpectRect(rt->screenRect(), {{250, 110}, {300, 190}}, "placed in the panel, not the canvas");
}

TEST(UILayout, RotationFromTheTransformTurnsTheRectAboutItsPivot) {
  UIWorld w;
  GameObject* canvas = w.MakeCanvas();
  GameObject* go = w.world.CreateObject("Needle", &canvas->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->sizeDelta = {100, 20};
  go->transform().SetLocalRotation(Euler(0, 0, 90));
  // Unrotated, the rect is (350, 290) to (450, 310) around the screen centre. The turn swaps its
  // width and height about the pivot.
  ExpectRect(rt->screenRect(), {{390, 250}, {410, 350}}, "a quarter turn stands it upright");
  Vec2 c[4];
  rt->GetScreenCorners(c);
  // The corner's offset from the pivot, (-50, -10), turns into (10, -50), which gives (410, 250).
  EXPECT_NEAR(c[0].x, 410, 1e-3f) << "counter-clockwise: the bottom-left corner swings to the right";
  EXPECT_NEAR(c[0].y, 250, 1e-3f);
  // This point is above the unrotated rect, whose top is at 310, so together with the next check
  // it shows that the hit test follows the rotation.
  EXPECT_TRUE(rt->ContainsScreenPoint({400, 340}));
  EXPECT_FALSE(rt->ContainsScreenPoint({440, 300})) << "inside the unrotated rect only";
}

TEST(UILayout, SetPositionPutsThePivotOnTheScreenPoint) {
  UIWorld w;
  GameObject* canvas = w.MakeCanvas();
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->scaleFactor = 2.0f;
  GameObject* parent = w.MakeRect("P", canvas, {50, 40}, {100, 100});
  GameObject* go = w.world.CreateObject("Brake", &parent->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  // The target is in screen pixels, so the parent's place and the canvas scale must be undone.
  // With the scale of 2 the parent's centre is at (200, 180), so the pivot ends up (-77, 276)
  // pixels from it, or (-38.5, 138) units.
  rt->SetPosition({123, 456});
  EXPECT_NEAR(rt->position().x, 123, 1e-3f);
  EXPECT_NEAR(rt->position().y, 456, 1e-3f);
}

struct ScalerCase {
  const char* reason;
  CanvasScaler::ScreenMatchMode mode;
  float match;
  float scale;
};

TEST(UILayout, ScalerMatchModesOnAWideScreen) {
  // 1600x600 against 800x600: twice the width, the same height.
  const ScalerCase cases[] = {
      {"match width", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 2.0f},
      {"match height", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.0f},
      {"halfway is the geometric mean", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
      {"expand keeps the whole layout visible", CanvasScaler::ScreenMatchMode::Expand, 0.0f, 1.0f},
      {"shrink fills the screen", CanvasScaler::ScreenMatchMode::Shrink, 0.0f, 2.0f},
  };
  for (const auto& c : cases) {
    UIWorld w;
    // Set before the scale is read, because the ratios come from the screen size.
    w.input.SetScreenSize({1600, 600});
    auto* scaler = w.MakeCanvas()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    scaler->screenMatchMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-5f) << c.reason;
  }
}

TEST(UILayout, UnusableScalerFallsBackToOneWithOneWarning) {
  UIWorld w;
  auto* scaler = w.MakeCanvas()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // A reference width of 0 gives no usable width ratio, since it would be the divisor.
  scaler->referenceResolution = {0, 600};
  LogCapture log;
  EXPECT_FLOAT_EQ(scaler->GetComponent<Canvas>()->scaleFactor(), 1.0f);
  // Read twice on purpose: the fallback must hold on repeated reads while the warning count stays
  // at one.
  EXPECT_FLOAT_EQ(scaler->GetComponent<Canvas>()->scaleFactor(), 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("referenceResolution", LogLevel::Warning));
}

}  // namespace
}  // namespace platform
