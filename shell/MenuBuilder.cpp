/*
 * Assembles menu widgets in code: each method creates or extends scene objects, sets their
 * components and returns a pointer for further setup. Rect and Fill do the placement, and the
 * larger widgets are built from them plus Art, which attaches the drawn look. Sliders and switches
 * reuse the bar art with tricks that depend on how MenuArt draws it.
 */
#include "shell/MenuBuilder.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using namespace platform;

namespace {
// Reuses the object's rect component if there is one and adds it otherwise, so callers always get
// a valid reference.
RectTransform& RectOf(GameObject& go) {
  RectTransform* rt = go.GetComponent<RectTransform>();
  return rt ? *rt : *go.AddComponent<RectTransform>();
}
}  // namespace

GameObject* MenuBuilder::Canvas(const std::string& name, int sortingOrder) const {
  GameObject* go = world_.CreateObject(name);
  // The platform prefix is needed because inside this class the plain name means this method, not
  // the component.
  go->AddComponent<platform::Canvas>()->sortingOrder = sortingOrder;
  CanvasScaler* scaler = go->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vec2(kReferenceWidth, kReferenceHeight);
  scaler->matchWidthOrHeight = 1.0f;
  return go;
}

GameObject* MenuBuilder::Rect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                              Vec2 pivot) const {
  GameObject* go = world_.CreateObject(name, parent ? &parent->transform() : nullptr);
  RectTransform& rt = RectOf(*go);
  // With both anchors on one point, sizeDelta is the widget's own size rather than a margin
  // against the parent.
  rt.anchorMin = rt.anchorMax = anchor;
  rt.anchoredPosition = offset;
  rt.sizeDelta = size;
  rt.pivot = pivot;
  return go;
}

GameObject* MenuBuilder::Fill(GameObject* parent, const std::string& name) const {
  GameObject* go = world_.CreateObject(name, parent ? &parent->transform() : nullptr);
  RectTransform& rt = RectOf(*go);
  // Anchors at opposite corners with a zero sizeDelta make the object follow its parent's
  // rectangle exactly.
  rt.anchorMin = Vec2(0);
  rt.anchorMax = Vec2(1);
  rt.sizeDelta = Vec2(0);
  return go;
}

// Value, count and label keep their defaults; callers set them through the returned pointer.
MenuArt* MenuBuilder::Art(GameObject* go, MenuArt::Kind kind, const Color& color, MenuArt::Glyph glyph,
                          const Color& accent) const {
  MenuArt* art = go->AddComponent<MenuArt>();
  art->kind = kind;
  art->color = color;
  art->glyph = glyph;
  art->accent = accent;
  return art;
}

Text* MenuBuilder::Label(GameObject* parent, const std::string& name, const std::string& text, float size, Vec2 anchor,
                         Vec2 offset, Vec2 rectSize, TextAnchor alignment, const Color& color) const {
  GameObject* go = Rect(parent, name, anchor, offset, rectSize);
  Text* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = alignment;
  t->color = color;
  return t;
}

Button* MenuBuilder::Clickable(GameObject* go, std::function<void()> onClick) const {
  Button* b = go->AddComponent<Button>();
  // Adds the handler to the button's event instead of replacing it, and moves it to avoid copying
  // its captures.
  b->onClick += std::move(onClick);
  return b;
}

Slider* MenuBuilder::Slider(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, float min,
                            float max, const Color& fill) const {
  GameObject* go = Rect(parent, name, anchor, offset, size);
  // The art's value stays 0 here, so this bar draws just the dark track and takes the pointer
  // input.
  Art(go, MenuArt::Kind::Bar, Color{1, 1, 1, 1}, MenuArt::Glyph::None, Color{0, 0, 0, 0});
  GameObject* area = Fill(go, "Fill Area");
  GameObject* f = Fill(area, "Fill");
  // Zero alpha in the colour hides this bar's own track, while the fill still shows because it is
  // painted in the accent, whose alpha doesn't depend on the colour.
  MenuArt* fillArt = Art(f, MenuArt::Kind::Bar, Color{1, 1, 1, 0}, MenuArt::Glyph::None, fill);
  // The art is always full; progress shows through the size of the rectangle handed to the slider
  // as fillRect.
  fillArt->value = 1.0f;
  fillArt->raycastTarget = false;
  // The knob is 1.6 times the track's height, so a track 20 high gets a 32 by 32 knob that sticks
  // out on both sides.
  GameObject* h = Rect(go, "Handle", Vec2(0, 0.5f), Vec2(0), Vec2(size.y * 1.6f, size.y * 1.6f));
  Image* knob = h->AddComponent<Image>();
  knob->shape = Image::Shape::Circle;
  knob->color = Color{0.97f, 0.95f, 0.9f, 1};
  platform::Slider* s = go->AddComponent<platform::Slider>();
  s->fillRect = &RectOf(*f);
  s->handleRect = &RectOf(*h);
  s->minValue = min;
  s->maxValue = max;
  return s;
}

Toggle* MenuBuilder::Switch(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset,
                            const Color& on) const {
  GameObject* go = Rect(parent, name, anchor, offset, Vec2(56, 28));
  Art(go, MenuArt::Kind::Bar, Color{1, 1, 1, 1}, MenuArt::Glyph::None, Color{0, 0, 0, 0});
  // On: a lit pill with a check; off: the dark track alone.
  GameObject* mark = Fill(go, "On");
  MenuArt* lit = Art(mark, MenuArt::Kind::Button, on, MenuArt::Glyph::Check);
  // The pill covers the track, so it must let touches through to the object that holds the toggle.
  lit->raycastTarget = false;
  Toggle* t = go->AddComponent<Toggle>();
  t->graphic = lit;
  return t;
}
