/*
 * Draws UI trees into a list that records shapes instead of painting them, then checks order,
 * colour, geometry and clipping. A test builds canvases and elements in a UIWorld, calls Draw once
 * and reads the recorded shapes, whose index is their paint order. Coordinates are in pixels with
 * y pointing up. The last test draws into a real ImGui list instead, to check that y is flipped
 * for its top-down screen.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ImGuiDrawList.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawList.h"

namespace platform {
namespace {

using testing::UIWorld;

/// Records what the UI draws; text is measured as 0.5 x size per byte by 1 x size.
class RecordingDrawList final : public UIDrawList {
 public:
  // What points holds depends on kind: two corners for a rect, four for a quad, three per
  // triangle, centre and radius for a circle, the top left for text. clipDepth is the number of
  // clip rects in force when the shape was added.
  struct Shape {
    std::string kind;
    std::vector<Vec2> points;
    Color color;
    std::string text;
    float size = 0;
    int clipDepth = 0;
  };
  std::vector<Shape> shapes;
  int clipDepth = 0;
  // Keeps the rects in the order they were pushed; a pop lowers clipDepth but removes nothing
  // here, so they can be checked after drawing.
  std::vector<UIRect> clips;

  void Rect(Vec2 min, Vec2 max, const Color& c) override { Add("rect", {min, max}, c); }
  void Quad(UITextureId, const Vec2 p[4], const Vec2*, const Color& c) override {
    Add("quad", {p[0], p[1], p[2], p[3]}, c);
  }
  void Triangles(UITextureId, const UIVertex* v, int count) override {
    std::vector<Vec2> pts;
    for (int i = 0; i < count; ++i) pts.push_back(v[i].position);
    // Just the first vertex's colour is kept, so a gradient would not show in the record.
    Add("triangles", pts, count > 0 ? v[0].color : Color{});
  }
  // The radius is stored as a second point (r, r), not as a point on the circle.
  void Circle(Vec2 c, float r, const Color& color, int) override { Add("circle", {c, Vec2(r)}, color); }
  void Text(Vec2 topLeft, float size, const Color& c, std::string_view text, float) override {
    // Add must come first: it appends the shape that the next two lines complete through back().
    Add("text", {topLeft}, c);
    shapes.back().text = std::string(text);
    shapes.back().size = size;
  }
  Vec2 MeasureText(std::string_view text, float size, float) override {
    // A fixed formula in place of a real font makes alignment predictable: "88" at size 40
    // measures 0.5 x 40 x 2 = 40 wide and 40 high.
    return {0.5f * size * static_cast<float>(text.size()), size};
  }
  void PushClipRect(Vec2 min, Vec2 max) override {
    ++clipDepth;
    clips.push_back({min, max});
  }
  void PopClipRect() override { --clipDepth; }

 private:
  void Add(const char* kind, std::vector<Vec2> pts, const Color& c) {
    shapes.push_back({kind, std::move(pts), c, "", 0, clipDepth});
  }
};

// Sums separate triangles, three points each. The absolute value makes winding irrelevant, but
// overlapping triangles count twice. Writing the test as i + 2 < size keeps an empty list from
// wrapping the unsigned size.
float TriangleArea(const std::vector<Vec2>& p) {
  float area = 0;
  for (size_t i = 0; i + 2 < p.size(); i += 3)
    area +=
        0.5f * std::fabs((p[i + 1].x - p[i].x) * (p[i + 2].y - p[i].y) - (p[i + 2].x - p[i].x) * (p[i + 1].y - p[i].y));
  return area;
}

TEST(UIDraw, CanvasesDrawInSortingOrderAndChildrenOverParents) {
  UIWorld w;
  // The canvas with the higher order is made first, so drawing in order of creation would put red
  // first and fail.
  GameObject* top = w.MakeCanvas(10, "Top");
  w.MakeRect("TopRect", top, {0, 0}, {10, 10})->GetComponent<Image>()->color = Color::Red();
  GameObject* bottom = w.MakeCanvas(-1, "Bottom");
  GameObject* parent = w.MakeRect("Parent", bottom, {0, 0}, {10, 10});
  parent->GetComponent<Image>()->color = Color::Green();
  w.MakeRect("Child", parent, {0, 0}, {5, 5})->GetComponent<Image>()->color = Color::Blue();
  GameObject* hidden = w.MakeRect("Hidden", bottom, {0, 0}, {5, 5});
  hidden->SetActive(false);

  RecordingDrawList list;
  w.ui.Draw(list);
  ASSERT_EQ(list.shapes.size(), 3u);
  EXPECT_EQ(list.shapes[0].color, Color::Green());
  EXPECT_EQ(list.shapes[1].color, Color::Blue());
  EXPECT_EQ(list.shapes[2].color, Color::Red());
}

TEST(UIDraw, CanvasGroupAlphaMultipliesDownTheTree) {
  UIWorld w;
  GameObject* panel = w.MakeRect("Panel", w.MakeCanvas(), {0, 0}, {100, 100});
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* inner = w.MakeRect("Inner", panel, {0, 0}, {50, 50});
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  inner->GetComponent<Image>()->color = {1, 1, 1, 0.8f};
  RecordingDrawList list;
  w.ui.Draw(list);
  ASSERT_EQ(list.shapes.size(), 2u);
  EXPECT_FLOAT_EQ(list.shapes[0].color.a, 0.5f);
  // 0.5 from the panel x 0.5 from its own group x 0.8 from the image = 0.2. The panel's image,
  // above, is dimmed by the group on its own object.
  EXPECT_FLOAT_EQ(list.shapes[1].color.a, 0.2f);
}

struct RadialCase {
  const char* reason;
  float amount;
  int origin;
  bool clockwise;
};

TEST(UIDraw, RadialFillCoversItsShareOfTheRect) {
  // On a 200x100 rect the fill sweeps the rect as a stretched square, so every eighth of a turn
  // covers an eighth of the area.
  const RadialCase cases[] = {
      {"quarter from the bottom, clockwise", 0.25f, 0, true},
      {"half from the right, counter-clockwise", 0.5f, 1, false},
      {"five eighths from the top", 0.625f, 2, true},
      {"seven eighths from the left, counter-clockwise", 0.875f, 3, false},
      {"an eighth: one triangle to the first corner", 0.125f, 0, false},
  };
  for (const auto& c : cases) {
    UIWorld w;
    auto* image = w.MakeRect("Gauge", w.MakeCanvas(), {100, 100}, {200, 100})->GetComponent<Image>();
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    image->fillAmount = c.amount;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    RecordingDrawList list;
    w.ui.Draw(list);
    ASSERT_EQ(list.shapes.size(), 1u) << c.reason;
    EXPECT_EQ(list.shapes[0].kind, "triangles") << c.reason;
    EXPECT_NEAR(TriangleArea(list.shapes[0].points), c.amount * 200.0f * 100.0f, 1e-1f) << c.reason;
    // The right area could still lie in the wrong place, so the points must also stay within the
    // rect, x from 100 to 300 and y from 100 to 200.
    for (const Vec2& p : list.shapes[0].points) {
      EXPECT_GE(p.x, 100.0f - 1e-3f) << c.reason;
      EXPECT_LE(p.x, 300.0f + 1e-3f) << c.reason;
      EXPECT_GE(p.y, 100.0f - 1e-3f) << c.reason;
      EXPECT_LE(p.y, 200.0f + 1e-3f) << c.reason;
    }
  }
}

TEST(UIDraw, RadialFillGoesTheRightWayRound) {
  UIWorld w;
  auto* image = w.MakeRect("Gauge", w.MakeCanvas(), {0, 0}, {100, 100})->GetComponent<Image>();
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Radial360;
  image->fillAmount = 0.25f;
  image->fillOrigin = 2;  // from the top
  image->fillClockwise = true;
  RecordingDrawList list;
  w.ui.Draw(list);
  ASSERT_EQ(list.shapes.size(), 1u);
  for (const Vec2& p : list.shapes[0].points) {
    // The centre is (50, 50) and y points up. Going counter-clockwise would put points at x below
    // 50, and starting from the bottom would put them at y below 50.
    EXPECT_GE(p.x, 50.0f - 1e-3f) << "clockwise from the top covers the top-right quarter";
    EXPECT_GE(p.y, 50.0f - 1e-3f);
  }
}

struct LinearFillCase {
  const char* reason;
  Image::FillMethod method;
  int origin;
  UIRect covered;
};

TEST(UIDraw, LinearFillsShowThePartFromTheirOrigin) {
  // A fill of 0.3 covers 30 of the 100 wide or 15 of the 50 high. From the far side it starts at
  // 100 - 30 = 70 or 50 - 15 = 35.
  const LinearFillCase cases[] = {
      {"horizontal from the left", Image::FillMethod::Horizontal, Image::kOriginLeft, {{0, 0}, {30, 50}}},
      {"horizontal from the right", Image::FillMethod::Horizontal, Image::kOriginRight, {{70, 0}, {100, 50}}},
      {"vertical from the bottom", Image::FillMethod::Vertical, Image::kOriginBottom, {{0, 0}, {100, 15}}},
      {"vertical from the top", Image::FillMethod::Vertical, Image::kOriginTop, {{0, 35}, {100, 50}}},
  };
  for (const auto& c : cases) {
    UIWorld w;
    auto* image = w.MakeRect("Bar", w.MakeCanvas(), {0, 0}, {100, 50})->GetComponent<Image>();
    image->type = Image::Type::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = 0.3f;
    RecordingDrawList list;
    w.ui.Draw(list);
    ASSERT_EQ(list.shapes.size(), 1u) << c.reason;
    // Points 0 and 2 are read as opposite corners, so the fill must be recorded as a quad that
    // starts at the lower left; a recorded rect has just two points.
    const auto& p = list.shapes[0].points;
    EXPECT_NEAR(p[0].x, c.covered.min.x, 1e-3f) << c.reason;
    EXPECT_NEAR(p[0].y, c.covered.min.y, 1e-3f) << c.reason;
    EXPECT_NEAR(p[2].x, c.covered.max.x, 1e-3f) << c.reason;
    EXPECT_NEAR(p[2].y, c.covered.max.y, 1e-3f) << c.reason;
  }
}

TEST(UIDraw, TextAlignsInItsRectAndScalesWithTheCanvas) {
  UIWorld w;
  GameObject* canvas = w.MakeCanvas();
  GameObject* go = w.world.CreateObject("Speed", &canvas->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {0, 0});
  rt->pivot = {0, 0};
  rt->sizeDelta = {200, 100};
  auto* text = go->AddComponent<Text>();
  text->text = "88";
  text->fontSize = 20;
  text->alignment = TextAnchor::LowerRight;
  go->transform().SetLocalScale({2, 2, 1});  // 400x200 on screen, 40-pixel text
  RecordingDrawList list;
  w.ui.Draw(list);
  ASSERT_EQ(list.shapes.size(), 1u);
  EXPECT_FLOAT_EQ(list.shapes[0].size, 40.0f);
  // The rect's right edge is at 200 x 2 = 400 and the text is 40 wide, so it starts at x = 360.
  EXPECT_NEAR(list.shapes[0].points[0].x, 400.0f - 40.0f, 1e-3f) << "right-aligned: 2 chars x 20 px";
  EXPECT_NEAR(list.shapes[0].points[0].y, 40.0f, 1e-3f) << "top of a line resting on the bottom edge";
}

TEST(UIDraw, RectMaskClipsDescendantsAndTheirHits) {
  UIWorld w;
  GameObject* view = w.MakeRect("View", w.MakeCanvas(), {100, 100}, {100, 100});
  view->AddComponent<RectMask2D>();
  view->GetComponent<Image>()->raycastTarget = false;
  // The item covers (150, 150) to (250, 250), so the part beyond 200 on either axis lies outside
  // the mask.
  GameObject* item = w.MakeRect("Item", view, {50, 50}, {100, 100});  // spills out to (250, 250)
  auto* probe = item->AddComponent<testing::PressProbe>();
  RecordingDrawList list;
  w.ui.Draw(list);
  ASSERT_EQ(list.shapes.size(), 2u);
  EXPECT_EQ(list.shapes[0].clipDepth, 0) << "the mask's own image is not clipped";
  EXPECT_EQ(list.shapes[1].clipDepth, 1);
  EXPECT_EQ(list.clips.back(), (UIRect{{100, 100}, {200, 200}}));
  w.input.InjectTouchBegin(0, {225, 225});  // on the item, outside the mask
  w.Frame();
  EXPECT_EQ(probe->downs, 0);
  // Uses another finger id, since touch 0 was never ended. This point lies in both the item and
  // the mask.
  w.input.InjectTouchBegin(1, {175, 175});
  w.Frame();
  EXPECT_EQ(probe->downs, 1);
}

TEST(UIDraw, ImGuiListGetsFlippedGeometryAndText) {
  IMGUI_CHECKVERSION();
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(800, 600);
  io.DeltaTime = 1.0f / 60.0f;
  unsigned char* pixels;
  int tw, th;
  // Asking for the pixels builds the font atlas, which NewFrame needs when no renderer has done
  // it; the pixels themselves are not used.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &tw, &th);
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  // Remembers where this test's vertices begin, as an index because the buffer can move when it
  // grows.
  const int before = dl->VtxBuffer.Size;
  {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas();
    w.MakeRect("Bottom strip", canvas, {0, 0}, {100, 50});
    GameObject* label = w.world.CreateObject("Label", &canvas->transform());
    label->AddComponent<RectTransform>()->sizeDelta = {200, 40};
    label->AddComponent<Text>()->text = "km/h";
    // The height is what y is flipped against: the strip from 0 to 50 becomes 600 - 50 = 550 to
    // 600.
    w.ui.DrawToImGui(dl, 600);
  }
  ASSERT_GT(dl->VtxBuffer.Size, before + 4) << "a quad and some glyphs";
  float minY = 1e9f, maxY = -1e9f;
  // The strip is drawn before the label, so the first four new vertices belong to it.
  for (int i = before; i < before + 4; ++i) {
    minY = std::min(minY, dl->VtxBuffer[i].pos.y);
    maxY = std::max(maxY, dl->VtxBuffer[i].pos.y);
  }
  // ImGui's anti-aliased fill feathers each edge by half a pixel.
  EXPECT_NEAR(minY, 550.0f, 0.51f) << "the bottom strip sits at the bottom of ImGui's top-down screen";
  EXPECT_NEAR(maxY, 600.0f, 0.51f);
  // The draw list belongs to the context, so its vertices are read before this point. Nothing is
  // rendered, so ending the frame is enough.
  ImGui::EndFrame();
  ImGui::DestroyContext(ctx);
}

}  // namespace
}  // namespace platform
