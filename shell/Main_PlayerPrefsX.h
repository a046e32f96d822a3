#pragma once

// Bools, 64-bit ints, vectors, colours and arrays on top of platform::PlayerPrefs. The text each one
// leaves in the store is saved-game format: change nothing about the bytes.
//
//   bool            int 1 / 0 under the key
//   64-bit int      key+"_lowBits" and key+"_highBits", each a signed 32-bit int; nothing under the key
//   vector, colour  a Float array of 2 / 3 / 4 / 4 elements
//   numeric array   Base64 of: ArrayType byte, then each element's components as little-endian 32-bit
//                   values (ints two's complement, floats IEEE-754 single)
//   bool array      Base64 of: 2, element count (LE int32), then the bits, element i at bit i % 8
//                   (LSB first) of byte 5 + i / 8
//   string array    Base64(3, one length byte per element) + "|" + the elements back to back; lengths
//                   count UTF-16 code units, so an element holds at most 255 of them
//
// Readers never fail loudly: a missing key, another type's array or a bad length reads as empty / zero,
// and text that is not Base64 does the same with a warning naming the key.
//
// All calls run on the main thread: the byte cursor and scratch block below are process-wide.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/prefs/PreferenceStore.h"

class Main_PlayerPrefsX {
 public:
  /// First byte of every encoded array.
  enum class ArrayType : std::uint8_t {
    Float = 0,
    Int32 = 1,
    Bool = 2,
    String = 3,
    Vector2 = 4,
    Vector3 = 5,
    Quaternion = 6,
    Color = 7
  };
  using Bytes = std::vector<std::uint8_t>;
  /// Writes element i of the array at the cursor.
  template <class T>
  using WriteElement = void (*)(const std::vector<T>& array, Bytes& bytes, int i);
  /// Reads one element at the cursor and appends it.
  template <class T>
  using ReadElement = void (*)(std::vector<T>& list, const Bytes& bytes);

  // ---- scalars ----

  /// False when the store refused the write.
  static bool SetBool(std::string_view name, bool value);
  /// True exactly when the stored int is 1; absent reads as 0.
  static bool GetBool(std::string_view name);
  /// Absent reads as defaultValue; otherwise true exactly when the stored int is 1.
  static bool GetBool(std::string_view name, bool defaultValue);

  static void SetLong(std::string_view key, std::int64_t value);
  /// (high half << 32) | low half as unsigned; an absent half reads as 0.
  static std::int64_t GetLong(std::string_view key);
  /// An absent half reads as the matching half of defaultValue, each on its own.
  static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);
  static void SplitLong(std::int64_t input, int& lowBits, int& highBits);

  static bool SetVector2(std::string_view key, platform::Vec2 vector);
  static bool SetVector3(std::string_view key, platform::Vec3 vector);
  static bool SetQuaternion(std::string_view key, platform::Quat vector);
  static bool SetColor(std::string_view key, platform::Color color);
  /// Fewer stored floats than components gives zero (identity for a quaternion, (0,0,0,0) for a colour).
  static platform::Vec2 GetVector2(std::string_view key);
  static platform::Vec3 GetVector3(std::string_view key);
  static platform::Quat GetQuaternion(std::string_view key);
  static platform::Color GetColor(std::string_view key);
  /// defaultValue only when the key is absent; a present but unreadable key still gives zero.
  static platform::Vec2 GetVector2(std::string_view key, platform::Vec2 defaultValue);
  static platform::Vec3 GetVector3(std::string_view key, platform::Vec3 defaultValue);
  static platform::Quat GetQuaternion(std::string_view key, platform::Quat defaultValue);
  static platform::Color GetColor(std::string_view key, platform::Color defaultValue);

  // ---- arrays: setters return false when the store refused the write ----

  static bool SetIntArray(std::string_view key, const std::vector<int>& intArray);
  static bool SetFloatArray(std::string_view key, const std::vector<float>& floatArray);
  static bool SetVector2Array(std::string_view key, const std::vector<platform::Vec2>& vector2Array);
  static bool SetVector3Array(std::string_view key, const std::vector<platform::Vec3>& vector3Array);
  static bool SetQuaternionArray(std::string_view key, const std::vector<platform::Quat>& quaternionArray);
  static bool SetColorArray(std::string_view key, const std::vector<platform::Color>& colorArray);
  static bool SetBoolArray(std::string_view key, const std::vector<bool>& boolArray);
  /// Also false, writing nothing, when an element is longer than 255 UTF-16 code units or is not UTF-8.
  static bool SetStringArray(std::string_view key, const std::vector<std::string>& stringArray);
  /// For C string sources: a nullptr element is a missing string and refuses the whole write.
  static bool SetStringArray(std::string_view key, std::span<const char* const> stringArray);

  /// Empty unless the key holds a valid array of this type.
  static std::vector<int> GetIntArray(std::string_view key);
  static std::vector<float> GetFloatArray(std::string_view key);
  static std::vector<platform::Vec2> GetVector2Array(std::string_view key);
  static std::vector<platform::Vec3> GetVector3Array(std::string_view key);
  static std::vector<platform::Quat> GetQuaternionArray(std::string_view key);
  static std::vector<platform::Color> GetColorArray(std::string_view key);
  static std::vector<bool> GetBoolArray(std::string_view key);
  static std::vector<std::string> GetStringArray(std::string_view key);
  /// Key absent: defaultSize copies of defaultValue. Present: the one-argument read.
  static std::vector<int> GetIntArray(std::string_view key, int defaultValue, int defaultSize);
  static std::vector<float> GetFloatArray(std::string_view key, float defaultValue, int defaultSize);
  static std::vector<platform::Vec2> GetVector2Array(std::string_view key, platform::Vec2 defaultValue,
                                                     int defaultSize);
  static std::vector<platform::Vec3> GetVector3Array(std::string_view key, platform::Vec3 defaultValue,
                                                     int defaultSize);
  static std::vector<platform::Quat> GetQuaternionArray(std::string_view key, platform::Quat defaultValue,
                                                        int defaultSize);
  static std::vector<platform::Color> GetColorArray(std::string_view key, platform::Color defaultValue,
                                                    int defaultSize);
  static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int defaultSize);
  static std::vector<std::string> GetStringArray(std::string_view key, const std::string& defaultValue,
                                                 int defaultSize);

  // ---- building blocks ----

  /// Resets the cursor to 1 (just past the type byte) and the byte order offsets to 0.
  static void Initialize();
  /// Stores Base64 of bytes under key; false when the store refused.
  static bool SaveBytes(std::string_view key, const Bytes& bytes);

  /// 4-byte moves between the scratch block and bytes[idx..idx+3], then idx += 4. bytes must hold
  /// them (std::out_of_range otherwise).
  static void ConvertTo4Bytes(Bytes& bytes);
  static void ConvertFrom4Bytes(const Bytes& bytes);
  static void ConvertInt32ToBytes(int i, Bytes& bytes);
  static void ConvertFloatToBytes(float f, Bytes& bytes);
  static int ConvertBytesToInt32(const Bytes& bytes);
  static float ConvertBytesToFloat(const Bytes& bytes);

  static void ConvertFromInt(const std::vector<int>& array, Bytes& bytes, int i);
  static void ConvertFromFloat(const std::vector<float>& array, Bytes& bytes, int i);
  static void ConvertFromVector2(const std::vector<platform::Vec2>& array, Bytes& bytes, int i);
  static void ConvertFromVector3(const std::vector<platform::Vec3>& array, Bytes& bytes, int i);
  static void ConvertFromQuaternion(const std::vector<platform::Quat>& array, Bytes& bytes, int i);
  static void ConvertFromColor(const std::vector<platform::Color>& array, Bytes& bytes, int i);

  static void ConvertToInt(std::vector<int>& list, const Bytes& bytes);
  static void ConvertToFloat(std::vector<float>& list, const Bytes& bytes);
  static void ConvertToVector2(std::vector<platform::Vec2>& list, const Bytes& bytes);
  static void ConvertToVector3(std::vector<platform::Vec3>& list, const Bytes& bytes);
  static void ConvertToQuaternion(std::vector<platform::Quat>& list, const Bytes& bytes);
  static void ConvertToColor(std::vector<platform::Color>& list, const Bytes& bytes);

  /// Encodes array (vectorNumber 32-bit components per element) as arrayType and saves it.
  template <class T>
  static bool SetValue(std::string_view key, const std::vector<T>& array, ArrayType arrayType, int vectorNumber,
                       std::type_identity_t<WriteElement<T>> convert);
  /// Appends the stored elements to list; leaves it untouched when the key is absent or holds
  /// something else.
  template <class T>
  static void GetValue(std::string_view key, std::vector<T>& list, ArrayType arrayType, int vectorNumber,
                       std::type_identity_t<ReadElement<T>> convert);

  /// RFC 4648 Base64 with "=" padding and no line breaks.
  static std::string EncodeBase64(const Bytes& bytes);
  /// Strict: false for a character outside the alphabet, whitespace, a length not a multiple of 4,
  /// misplaced padding or non-zero bits after the last byte.
  static bool DecodeBase64(std::string_view text, Bytes& bytes);

  // ---- process-wide state ----

  static inline int endianDiff1 = 0;
  static inline int endianDiff2 = 0;
  static inline int idx = 1;
  /// Always holds the little-endian bytes of the value in transit, whatever the host's byte order.
  static inline std::array<std::uint8_t, 4> byteBlock{};

 private:
  /// Decodes the text under key; false (with a warning when the text is not Base64) if there is none.
  static bool LoadBytes(std::string_view key, Bytes& bytes);
};

template <class T>
bool Main_PlayerPrefsX::SetValue(std::string_view key, const std::vector<T>& array, ArrayType arrayType,
                                 int vectorNumber, std::type_identity_t<WriteElement<T>> convert) {
  if (vectorNumber <= 0) {
    platform::Log::Error("Main_PlayerPrefsX: cannot store '" + std::string(key) + "' with " +
                         std::to_string(vectorNumber) + " components per element");
    return false;
  }
  Bytes bytes(static_cast<size_t>(vectorNumber) * array.size() * 4 + 1);
  bytes[0] = static_cast<std::uint8_t>(arrayType);
  Initialize();
  for (size_t i = 0; i < array.size(); ++i) convert(array, bytes, static_cast<int>(i));
  return SaveBytes(key, bytes);
}

template <class T>
void Main_PlayerPrefsX::GetValue(std::string_view key, std::vector<T>& list, ArrayType arrayType, int vectorNumber,
                                 std::type_identity_t<ReadElement<T>> convert) {
  Bytes bytes;
  if (vectorNumber <= 0 || !LoadBytes(key, bytes) || bytes.empty()) return;
  const size_t elementBytes = static_cast<size_t>(vectorNumber) * 4;
  if ((bytes.size() - 1) % elementBytes != 0 || bytes[0] != static_cast<std::uint8_t>(arrayType)) return;
  Initialize();
  const size_t count = (bytes.size() - 1) / elementBytes;
  for (size_t i = 0; i < count; ++i) convert(list, bytes);
}
