/*
 * Translates between KeyCode values, their text names and SDL keycodes. Letters and the digit row
 * are converted by offset, so A to Z and Alpha0 to Alpha9 must stay consecutive in the enum; other
 * keys are looked up in a pair table that serves both directions. Names are compared in a folded
 * form, first with the enum's own names and then with a short alias list.
 */
#include "platform/input/KeyCode.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <string>

namespace platform {
namespace {

// Expands the same list as the enum, turning each entry into a string, so the index of a name
// equals the value of its KeyCode and index 0 is "None".
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
#define CITYDRIVE_KEY_NAME(name) #name,
    CITYDRIVE_KEYCODES(CITYDRIVE_KEY_NAME)
#undef CITYDRIVE_KEY_NAME
};

// One row of the table that KeyCodeFromSdl searches by sdl and SdlKeycodeOf by key. Both take the
// first match, so row order matters when a key appears twice.
struct SdlPair {
  KeyCode key;
  SDL_Keycode sdl;
};

// Keys whose SDL code is not a printable character; letters and digits are computed.
constexpr SdlPair kSdlKeys[] = {
    {KeyCode::Keypad0, SDLK_KP_0},
    {KeyCode::Keypad1, SDLK_KP_1},
    {KeyCode::Keypad2, SDLK_KP_2},
    {KeyCode::Keypad3, SDLK_KP_3},
    {KeyCode::Keypad4, SDLK_KP_4},
    {KeyCode::Keypad5, SDLK_KP_5},
    {KeyCode::Keypad6, SDLK_KP_6},
    {KeyCode::Keypad7, SDLK_KP_7},
    {KeyCode::Keypad8, SDLK_KP_8},
    {KeyCode::Keypad9, SDLK_KP_9},
    {KeyCode::KeypadPeriod, SDLK_KP_PERIOD},
    {KeyCode::KeypadDivide, SDLK_KP_DIVIDE},
    {KeyCode::KeypadMultiply, SDLK_KP_MULTIPLY},
    {KeyCode::KeypadMinus, SDLK_KP_MINUS},
    {KeyCode::KeypadPlus, SDLK_KP_PLUS},
    {KeyCode::KeypadEnter, SDLK_KP_ENTER},
    {KeyCode::KeypadEquals, SDLK_KP_EQUALS},
    {KeyCode::UpArrow, SDLK_UP},
    {KeyCode::DownArrow, SDLK_DOWN},
    {KeyCode::RightArrow, SDLK_RIGHT},
    {KeyCode::LeftArrow, SDLK_LEFT},
    {KeyCode::Insert, SDLK_INSERT},
    {KeyCode::Home, SDLK_HOME},
    {KeyCode::End, SDLK_END},
    {KeyCode::PageUp, SDLK_PAGEUP},
    {KeyCode::PageDown, SDLK_PAGEDOWN},
    {KeyCode::F1, SDLK_F1},
    {KeyCode::F2, SDLK_F2},
    {KeyCode::F3, SDLK_F3},
    {KeyCode::F4, SDLK_F4},
    {KeyCode::F5, SDLK_F5},
    {KeyCode::F6, SDLK_F6},
    {KeyCode::F7, SDLK_F7},
    {KeyCode::F8, SDLK_F8},
    {KeyCode::F9, SDLK_F9},
    {KeyCode::F10, SDLK_F10},
    {KeyCode::F11, SDLK_F11},
    {KeyCode::F12, SDLK_F12},
    {KeyCode::Backspace, SDLK_BACKSPACE},
    {KeyCode::Tab, SDLK_TAB},
    {KeyCode::Return, SDLK_RETURN},
    {KeyCode::Escape, SDLK_ESCAPE},
    {KeyCode::Space, SDLK_SPACE},
    {KeyCode::Delete, SDLK_DELETE},
    {KeyCode::Pause, SDLK_PAUSE},
    {KeyCode::Print, SDLK_PRINTSCREEN},
    {KeyCode::CapsLock, SDLK_CAPSLOCK},
    {KeyCode::ScrollLock, SDLK_SCROLLLOCK},
    {KeyCode::Numlock, SDLK_NUMLOCKCLEAR},
    {KeyCode::Minus, SDLK_MINUS},
    {KeyCode::Equals, SDLK_EQUALS},
    {KeyCode::LeftBracket, SDLK_LEFTBRACKET},
    {KeyCode::RightBracket, SDLK_RIGHTBRACKET},
    {KeyCode::Backslash, SDLK_BACKSLASH},
    {KeyCode::Semicolon, SDLK_SEMICOLON},
    {KeyCode::Quote, SDLK_QUOTE},
    {KeyCode::BackQuote, SDLK_BACKQUOTE},
    {KeyCode::Comma, SDLK_COMMA},
    {KeyCode::Period, SDLK_PERIOD},
    {KeyCode::Slash, SDLK_SLASH},
    {KeyCode::LeftShift, SDLK_LSHIFT},
    {KeyCode::RightShift, SDLK_RSHIFT},
    {KeyCode::LeftControl, SDLK_LCTRL},
    {KeyCode::RightControl, SDLK_RCTRL},
    {KeyCode::LeftAlt, SDLK_LALT},
    {KeyCode::RightAlt, SDLK_RALT},
    {KeyCode::LeftCommand, SDLK_LGUI},
    {KeyCode::RightCommand, SDLK_RGUI},
    {KeyCode::Menu, SDLK_MENU},
    // Android's back button reaches the game as Escape, as players expect.
    {KeyCode::Escape, SDLK_AC_BACK},
};

struct Alias {
  std::string_view name;  // folded: lower case, no spaces
  KeyCode key;
};

// Only the caller's text is folded before the comparison, so an entry written with a capital,
// space or underscore would never match.
constexpr Alias kAliases[] = {
    {"enter", KeyCode::Return},
    {"esc", KeyCode::Escape},
    {"ctrl", KeyCode::LeftControl},
    {"leftctrl", KeyCode::LeftControl},
    {"rightctrl", KeyCode::RightControl},
    {"shift", KeyCode::LeftShift},
    {"alt", KeyCode::LeftAlt},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow},
    {"del", KeyCode::Delete},
    {"backquote", KeyCode::BackQuote},
};

// Makes "Left Shift", "left_shift" and "LeftShift" all become "leftshift". The cast to unsigned
// char is needed because std::tolower is undefined for negative values, which a non-ASCII char can
// have.
std::string Fold(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ' && c != '_') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

}  // namespace

// Values past the table, Count among them, also give "None".
std::string_view KeyCodeName(KeyCode key) {
  const auto i = static_cast<size_t>(key);
  return i < kNames.size() ? kNames[i] : std::string_view("None");
}

// On failure `out` is left as it was. Text made only of spaces and underscores folds to nothing
// and is refused.
bool KeyCodeFromName(std::string_view name, KeyCode& out) {
  const std::string folded = Fold(name);
  if (folded.empty()) return false;
  // A bare digit means the digit row, not the keypad: "7" gives Alpha0 + 7, which is Alpha7.
  if (folded.size() == 1 && folded[0] >= '0' && folded[0] <= '9') {
    out = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (folded[0] - '0'));
    return true;
  }
  // Starts at 1 to pass over None, so the text "none" is reported as unknown instead of parsing to
  // a key.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (Fold(kNames[i]) == folded) {
      out = static_cast<KeyCode>(i);
      return true;
    }
  // Where a keyboard has two such keys, the short form picks the left one, as "ctrl" does.
  for (const Alias& a : kAliases)
    if (a.name == folded) {
      out = a.key;
      return true;
    }
  return false;
}

KeyCode KeyCodeFromSdl(int32_t sdl) {
  // SDL's letter codes are the lower-case ASCII values, so 'c' is 2 past SDLK_a and gives A + 2,
  // which is C.
  if (sdl >= SDLK_a && sdl <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdl - SDLK_a));
  if (sdl >= SDLK_0 && sdl <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdl - SDLK_0));
  for (const SdlPair& p : kSdlKeys)
    if (p.sdl == sdl) return p.key;
  return KeyCode::None;
}

int32_t SdlKeycodeOf(KeyCode key) {
  const int k = static_cast<int>(key);
  if (key >= KeyCode::A && key <= KeyCode::Z) return SDLK_a + (k - static_cast<int>(KeyCode::A));
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) return SDLK_0 + (k - static_cast<int>(KeyCode::Alpha0));
  // Escape has two rows. SDLK_ESCAPE comes first and is the one returned, while SDLK_AC_BACK is
  // only translated from SDL to KeyCode.
  for (const SdlPair& p : kSdlKeys)
    if (p.key == key) return p.sdl;
  return 0;
}

}  // namespace platform
