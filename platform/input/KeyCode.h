#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Every key the game can name, in one list so the enum and its names cannot drift apart.
#define CITYDRIVE_KEYCODES(X)                                                                          \
  X(None) X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R)   \
  X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                                             \
  X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9) \
  X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4) X(Keypad5) X(Keypad6) X(Keypad7) X(Keypad8) \
  X(Keypad9) X(KeypadPeriod) X(KeypadDivide) X(KeypadMultiply) X(KeypadMinus) X(KeypadPlus)          \
  X(KeypadEnter) X(KeypadEquals)                                                                      \
  X(UpArrow) X(DownArrow) X(RightArrow) X(LeftArrow)                                                  \
  X(Insert) X(Home) X(End) X(PageUp) X(PageDown)                                                      \
  X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                          \
  X(Backspace) X(Tab) X(Return) X(Escape) X(Space) X(Delete) X(Pause) X(Print) X(CapsLock)            \
  X(ScrollLock) X(Numlock)                                                                            \
  X(Minus) X(Equals) X(LeftBracket) X(RightBracket) X(Backslash) X(Semicolon) X(Quote) X(BackQuote)  \
  X(Comma) X(Period) X(Slash)                                                                         \
  X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt) X(LeftCommand)     \
  X(RightCommand) X(Menu)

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
