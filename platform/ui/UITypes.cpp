/*
 * Fills the shared TypeRegistry with the UI's enums, components and one plain record, pairing a
 * text name with each value or member. It is one function that does its work on the first call and
 * returns at once on later ones. Enum tables come first, followed by the components whose fields
 * use them. Most entries point straight at a data member, while state held behind accessors is
 * bound as a getter and setter pair. The names are separate strings, so renaming something in C++
 * leaves its registered name as it was.
 */
#include "platform/ui/UITypes.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIShape.h"

namespace platform {

void RegisterUITypes() {
  // Lasts for the whole process and is set before any registration, so repeated calls add nothing
  // twice.
  static bool registered = false;
  if (registered) return;
  registered = true;
  TypeRegistry& r = TypeRegistry::Get();

  // Each table pairs names with enumerators explicitly, so reordering an enum does no harm, but a
  // new enumerator has no name here until it is added by hand.
  r.EnumValues<CanvasScaler::ScaleMode>({{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                         {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
  r.EnumValues<CanvasScaler::ScreenMatchMode>(
      {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
       {"Expand", CanvasScaler::ScreenMatchMode::Expand},
       {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
  // Gives names to the values of Text's alignment field.
  r.EnumValues<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                            {"UpperCenter", TextAnchor::UpperCenter},
                            {"UpperRight", TextAnchor::UpperRight},
                            {"MiddleLeft", TextAnchor::MiddleLeft},
                            {"MiddleCenter", TextAnchor::MiddleCenter},
                            {"MiddleRight", TextAnchor::MiddleRight},
                            {"LowerLeft", TextAnchor::LowerLeft},
                            {"LowerCenter", TextAnchor::LowerCenter},
                            {"LowerRight", TextAnchor::LowerRight}});
  r.EnumValues<Image::Type>({{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}});
  r.EnumValues<Image::FillMethod>({{"Horizontal", Image::FillMethod::Horizontal},
                                   {"Vertical", Image::FillMethod::Vertical},
                                   {"Radial360", Image::FillMethod::Radial360}});
  r.EnumValues<Image::Shape>({{"Rectangle", Image::Shape::Rectangle}, {"Circle", Image::Shape::Circle}});
  // Slider and Scrollbar each have their own Direction type. The names match, but the registry is
  // keyed by type here, so each needs its own table.
  r.EnumValues<Slider::Direction>({{"LeftToRight", Slider::Direction::LeftToRight},
                                   {"RightToLeft", Slider::Direction::RightToLeft},
                                   {"BottomToTop", Slider::Direction::BottomToTop},
                                   {"TopToBottom", Slider::Direction::TopToBottom}});
  r.EnumValues<Scrollbar::Direction>({{"LeftToRight", Scrollbar::Direction::LeftToRight},
                                      {"RightToLeft", Scrollbar::Direction::RightToLeft},
                                      {"BottomToTop", Scrollbar::Direction::BottomToTop},
                                      {"TopToBottom", Scrollbar::Direction::TopToBottom}});
  // The enum belongs to Selectable; of the components below, Button is the one that registers a
  // transition field.
  r.EnumValues<Selectable::Transition>(
      {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
  using Kind = UIShape::Kind;
  // Has to keep step with the Kind enum in UIShape; Draw switches on these values to choose the
  // shape.
  r.EnumValues<Kind>({{"RoundedRect", Kind::RoundedRect},
                      {"Ring", Kind::Ring},
                      {"Dial", Kind::Dial},
                      {"Needle", Kind::Needle},
                      {"SteeringWheel", Kind::SteeringWheel},
                      {"Pedal", Kind::Pedal},
                      {"Icon", Kind::Icon}});
  using Glyph = UIShape::Glyph;
  // None is a real entry: an Icon with this glyph shows its label text instead, if it has one.
  r.EnumValues<Glyph>({{"None", Glyph::None},
                       {"ArrowLeft", Glyph::ArrowLeft},
                       {"ArrowRight", Glyph::ArrowRight},
                       {"ArrowUp", Glyph::ArrowUp},
                       {"ArrowDown", Glyph::ArrowDown},
                       {"Power", Glyph::Power},
                       {"Headlight", Glyph::Headlight},
                       {"Camera", Glyph::Camera},
                       {"Record", Glyph::Record},
                       {"Play", Glyph::Play},
                       {"Stop", Glyph::Stop},
                       {"Clock", Glyph::Clock},
                       {"Hazard", Glyph::Hazard},
                       {"Flame", Glyph::Flame},
                       {"Handbrake", Glyph::Handbrake},
                       {"Gear", Glyph::Gear}});

  // Each call in the chain adds one member to the component just named. The member pointer carries
  // the type, so changing a member's type changes what is registered without an edit here.
  r.Component<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);
  // UIModule reads the order at each Rebuild, so a plain write is enough for it to take effect at
  // the next one.
  r.Component<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
  // uiScaleMode and screenMatchMode are enums and use the first two tables above.
  r.Component<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  // UIModule::Visit reads these four while walking the tree. The first three combine with the
  // groups above unless ignoreParentGroups is set.
  r.Component<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  // The member called type is registered as imageType, so the two names differ here. Searching for
  // one will not find the other.
  r.Component<Image>("Image")
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("shape", &Image::shape);
  r.Component<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("color", &Text::color)
      .Field("raycastTarget", &Text::raycastTarget);
  // color and raycastTarget are inherited, so their member pointers have a base class type, which
  // Field must accept. They are listed again for each graphic; nothing here registers them once
  // for all. The rest are UIShape's own members, and a new one needs a line here to be reachable
  // by name. One flat set serves all kinds: startAngle, for example, matters to a Dial and is not
  // read when a Pedal is drawn.
  r.Component<UIShape>("UIShape")
      .Field("color", &UIShape::color)
      .Field("raycastTarget", &UIShape::raycastTarget)
      .Field("kind", &UIShape::kind)
      .Field("glyph", &UIShape::glyph)
      .Field("label", &UIShape::label)
      .Field("accentColor", &UIShape::accentColor)
      .Field("fillColor", &UIShape::fillColor)
      .Field("cornerRadius", &UIShape::cornerRadius)
      .Field("borderWidth", &UIShape::borderWidth)
      .Field("thickness", &UIShape::thickness)
      .Field("startAngle", &UIShape::startAngle)
      .Field("sweep", &UIShape::sweep)
      .Field("majorTicks", &UIShape::majorTicks)
      .Field("minorTicks", &UIShape::minorTicks)
      .Field("minValue", &UIShape::minValue)
      .Field("maxValue", &UIShape::maxValue)
      .Field("labelDivisor", &UIShape::labelDivisor)
      .Field("labelSize", &UIShape::labelSize)
      .Field("redFrom", &UIShape::redFrom);
  r.Component<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("transition", &Button::transition)
      .Field("targetGraphic", &Button::targetGraphic);
  // Here value is a pair of member functions, not a data member, so it is bound with Property.
  // Writes go through SetValueWithoutNotify, so they run the slider's own code instead of storing
  // a number directly.
  r.Component<Slider>("Slider")
      .Field("interactable", &Slider::interactable)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Property("value", &Slider::value, &Slider::SetValueWithoutNotify);
  // Both value and size go through setters, while the other entries are written directly.
  r.Component<Scrollbar>("Scrollbar")
      .Field("interactable", &Scrollbar::interactable)
      .Field("handleRect", &Scrollbar::handleRect)
      .Field("direction", &Scrollbar::direction)
      .Field("numberOfSteps", &Scrollbar::numberOfSteps)
      .Property("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify)
      .Property("size", &Scrollbar::size, &Scrollbar::SetSize);
  // isOn is bound like the slider's value, through a getter and a setter; graphic is a plain
  // member.
  r.Component<Toggle>("Toggle")
      .Field("interactable", &Toggle::interactable)
      .Field("graphic", &Toggle::graphic)
      .Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify);
  // An option is a plain struct, not a component, so it is registered as a Record. Its registered
  // name, DropdownOption, differs from the nested C++ name.
  r.Record<Dropdown::OptionData>("DropdownOption").Field("text", &Dropdown::OptionData::text);
  r.Component<Dropdown>("Dropdown")
      .Field("interactable", &Dropdown::interactable)
      .Field("options", &Dropdown::options)
      .Field("captionText", &Dropdown::captionText)
      .Field("itemHeight", &Dropdown::itemHeight)
      .Field("itemFontSize", &Dropdown::itemFontSize)
      .Property("value", &Dropdown::value, &Dropdown::SetValueWithoutNotify);
  // Registered by name alone: the component can be identified, but none of its members can be
  // reached through the registry.
  r.Component<EventTrigger>("EventTrigger");
}

}  // namespace platform
