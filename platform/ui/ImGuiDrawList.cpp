/*
 * Turns the UI's drawing calls, given with y up, into shapes on one ImGui draw list, whose y runs
 * down from the top. Positions are flipped as height minus y and colours packed to 8 bits per
 * channel on the way in. Shapes are appended in call order, so later ones cover earlier ones, and
 * a pushed clip rect stays in force until its pop.
 */
#include "platform/ui/ImGuiDrawList.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>

namespace platform {
namespace {

ImU32 Pack(const Color& c) {
  // Clamping first keeps a channel above 1 from spilling into its neighbour's bits; the added 0.5
  // rounds, so 0.5 gives 128.
  const auto byte = [](float v) { return static_cast<ImU32>(Clamp01(v) * 255.0f + 0.5f); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

ImTextureID TextureOf(UITextureId id) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)); }

}  // namespace

ImGuiDrawList::ImGuiDrawList(ImDrawList* list, float screenHeight, ImFont* font)
    : list_(list), height_(screenHeight), font_(font ? font : (list && list->_Data ? list->_Data->Font : nullptr)) {}

void ImGuiDrawList::Rect(Vec2 min, Vec2 max, const Color& color) {
  // The flip swaps min and max in y: at height 600, y 100 to 150 becomes 450 to 500.
  list_->AddRectFilled(ImVec2(min.x, height_ - max.y), ImVec2(max.x, height_ - min.y), Pack(color));
}

void ImGuiDrawList::Quad(UITextureId texture, const Vec2 c[4], const Vec2 uv[4], const Color& color) {
  const auto p = [&](int i) { return ImVec2(c[i].x, height_ - c[i].y); };
  if (texture == 0) {
    list_->AddQuadFilled(p(0), p(1), p(2), p(3), Pack(color));
    return;
  }
  const auto t = [&](int i) { return ImVec2(uv[i].x, uv[i].y); };
  list_->AddImageQuad(TextureOf(texture), p(0), p(1), p(2), p(3), t(0), t(1), t(2), t(3), Pack(color));
}

void ImGuiDrawList::Triangles(UITextureId texture, const UIVertex* v, int count) {
  if (count < 3) return;
  // Drops a trailing partial triangle: 8 vertices draw as 6.
  count -= count % 3;
  if (texture != 0) list_->PushTextureID(TextureOf(texture));
  const ImVec2 white = list_->_Data->TexUvWhitePixel;
  list_->PrimReserve(count, count);
  for (int i = 0; i < count; ++i) {
    // The index goes first, because PrimWriteVtx advances _VtxCurrentIdx.
    list_->PrimWriteIdx(static_cast<ImDrawIdx>(list_->_VtxCurrentIdx));
    const ImVec2 uv = texture != 0 ? ImVec2(v[i].uv.x, v[i].uv.y) : white;
    list_->PrimWriteVtx(ImVec2(v[i].position.x, height_ - v[i].position.y), uv, Pack(v[i].color));
  }
  if (texture != 0) list_->PopTextureID();
}

void ImGuiDrawList::Circle(Vec2 center, float radius, const Color& color, int segments) {
  list_->AddCircleFilled(ImVec2(center.x, height_ - center.y), radius, Pack(color), segments);
}

void ImGuiDrawList::Text(Vec2 topLeft, float size, const Color& color, std::string_view text, float wrapWidth) {
  if (!font_ || text.empty()) return;
  list_->AddText(font_, size, ImVec2(topLeft.x, height_ - topLeft.y), Pack(color), text.data(),
                 text.data() + text.size(), wrapWidth);
}

Vec2 ImGuiDrawList::MeasureText(std::string_view text, float size, float wrapWidth) {
  if (!font_ || text.empty()) return Vec2(0);
  const ImVec2 s = font_->CalcTextSizeA(size, FLT_MAX, wrapWidth, text.data(), text.data() + text.size());
  return {s.x, s.y};
}

void ImGuiDrawList::PushClipRect(Vec2 min, Vec2 max) {
  // The final true intersects with the current clip rect, so nested clips can only narrow.
  list_->PushClipRect(ImVec2(min.x, height_ - max.y), ImVec2(max.x, height_ - min.y), true);
}

void ImGuiDrawList::PopClipRect() { list_->PopClipRect(); }

}  // namespace platform
