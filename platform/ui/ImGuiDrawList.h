#pragma once

#include "platform/ui/UIDrawList.h"

struct ImDrawList;
struct ImFont;

namespace platform {

/// UIDrawList onto a Dear ImGui draw list (the renderer's overlay). Flips y for ImGui's top-left
/// origin and draws text with the list's current font (ImGui's atlas) unless one is given.
class ImGuiDrawList final : public UIDrawList {
 public:
  /// Draws into `list`; screenHeight (points) flips y.
  ImGuiDrawList(ImDrawList* list, float screenHeight, ImFont* font = nullptr);

  // UIDrawList, in screen pixels y up.

  void Rect(Vec2 min, Vec2 max, const Color& color) override;
  void Quad(UITextureId texture, const Vec2 corners[4], const Vec2 uvs[4], const Color& color) override;
  void Triangles(UITextureId texture, const UIVertex* vertices, int count) override;
  void Circle(Vec2 center, float radius, const Color& color, int segments = 0) override;
  void Text(Vec2 topLeft, float size, const Color& color, std::string_view text, float wrapWidth = 0) override;
  Vec2 MeasureText(std::string_view text, float size, float wrapWidth = 0) override;
  void PushClipRect(Vec2 min, Vec2 max) override;
  void PopClipRect() override;

 private:
  ImDrawList* list_;
  float height_;
  ImFont* font_;
};

}  // namespace platform
