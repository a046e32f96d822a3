#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Every key the game can name, in one list so the enum and its names cannot drift apart. Kept out of
// clang-format, which indents each continuation line of this macro further on every run.
// clang-format off
#define CITYDRIVE_KEYCODES(KEY) \
  KEY(None) KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) \
  KEY(M) KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z) \
  KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6) KEY(Alpha7) \
  KEY(Alpha8) KEY(Alpha9) KEY(Keypad0) KEY(Keypad1) KEY(Keypad2) KEY(Keypad3) KEY(Keypad4) \
  KEY(Keypad5) KEY(Keypad6) KEY(Keypad7) KEY(Keypad8) KEY(Keypad9) KEY(KeypadPeriod) \
  KEY(KeypadDivide) KEY(KeypadMultiply) KEY(KeypadMinus) KEY(KeypadPlus) KEY(KeypadEnter) \
  KEY(KeypadEquals) KEY(UpArrow) KEY(DownArrow) KEY(RightArrow) KEY(LeftArrow) KEY(Insert) \
  KEY(Home) KEY(End) KEY(PageUp) KEY(PageDown) KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) \
  KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12) KEY(Backspace) KEY(Tab) KEY(Return) \
  KEY(Escape) KEY(Space) KEY(Delete) KEY(Pause) KEY(Print) KEY(CapsLock) KEY(ScrollLock) \
  KEY(Numlock) KEY(Minus) KEY(Equals) KEY(LeftBracket) KEY(RightBracket) KEY(Backslash) \
  KEY(Semicolon) KEY(Quote) KEY(BackQuote) KEY(Comma) KEY(Period) KEY(Slash) KEY(LeftShift) \
  KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt) KEY(RightAlt) KEY(LeftCommand) \
  KEY(RightCommand) KEY(Menu)
// clang-format on

/// A keyboard key, named as the key's label on a US layout (letters, AlphaN for the digit row).
enum class KeyCode : uint16_t {
#define CITYDRIVE_KEY_ENUM(name) name,
  CITYDRIVE_KEYCODES(CITYDRIVE_KEY_ENUM)
#undef CITYDRIVE_KEY_ENUM
      Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

/// The key's name as written in input maps and settings ("LeftShift", "Alpha1", "F5").
std::string_view KeyCodeName(KeyCode key);
/// Parses a key name: case and spaces are ignored ("left shift" is LeftShift), and a few common
/// aliases are taken ("Enter", "Esc", "Ctrl", "Up", "0".."9"). False for an unknown name.
bool KeyCodeFromName(std::string_view name, KeyCode& out);

/// SDL keycode (SDL_Keycode) to KeyCode; KeyCode::None for keys the game cannot name.
KeyCode KeyCodeFromSdl(int32_t sdlKeycode);
/// KeyCode to SDL keycode, 0 for KeyCode::None (scripted input builds SDL events with it).
int32_t SdlKeycodeOf(KeyCode key);

}  // namespace platform
