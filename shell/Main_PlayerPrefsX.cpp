/*
 * Stores typed values in PlayerPrefs and reads them back. Bools and 64-bit integers are kept as
 * plain ints, single vectors, rotations and colours travel as short float arrays, and bool arrays
 * become a type byte, a count and packed bits in Base64. String arrays are a Base64 header with a
 * type byte and one length per string, then '|' and the joined text. Number conversion runs
 * through the shared byteBlock and idx, so Initialize must come before each run of conversions and
 * two runs must not interleave. Overloads with a default use it when the key is absent, not when
 * the stored data is damaged.
 */
#include "shell/Main_PlayerPrefsX.h"

#include <algorithm>
#include <cstring>

using platform::Color;
using platform::Log;
using platform::PlayerPrefs;
using platform::Quat;
using platform::Vec2;
using platform::Vec3;

namespace {

// A character's position is its six-bit value, so 'a' stands for 26. Base64Value is the inverse
// and has to change together with this table.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The limit counts UTF-16 units, not bytes: 200 two-byte characters take 400 bytes of text but
// only 200 units, so they fit.
constexpr size_t kMaxStringUnits = 255;  // one header byte per element

// Returns -1 for anything outside the alphabet, '=' included, which is how DecodeBase64 notices
// padding in the wrong place.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

/// One UTF-8 sequence at the front of text: its length in bytes and in UTF-16 code units.
/// bytes is 0 when the sequence is malformed (bad lead, missing continuation, overlong, surrogate,
/// beyond U+10FFFF).
struct Utf8Char {
  size_t bytes;
  // 2 only for four-byte sequences, whose code points lie above U+FFFF and need a surrogate pair.
  size_t units;
};

// The text must not be empty, because the lead byte is read without a bounds check; both callers
// test for remaining bytes first.
Utf8Char NextUtf8(std::string_view text) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // The size test comes before the read, so a sequence cut off by the end of the text counts as
  // malformed instead of being read past its end.
  auto continuation = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return i < text.size() && at(i) >= lo && at(i) <= hi;
  };
  const unsigned char lead = at(0);
  if (lead < 0x80) return {1, 1};
  // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which fit
  // in one byte.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? Utf8Char{2, 1} : Utf8Char{0, 0};
  if (lead >= 0xE0 && lead <= 0xEF) {
    // After 0xE0 a second byte below 0xA0 would be overlong (under U+0800); after 0xED one above
    // 0x9F would land in the surrogate range U+D800 to U+DFFF.
    const unsigned char lo = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = lead == 0xED ? 0x9F : 0xBF;
    return continuation(1, lo, hi) && continuation(2) ? Utf8Char{3, 1} : Utf8Char{0, 0};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // After 0xF0 the second byte starts at 0x90 so the value reaches at least U+10000; after 0xF4
    // it ends at 0x8F so the value stays within U+10FFFF.
    const unsigned char lo = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(1, lo, hi) && continuation(2) && continuation(3) ? Utf8Char{4, 2} : Utf8Char{0, 0};
  }
  // Reached by stray continuation bytes and by leads that no valid sequence starts with, such as
  // 0xC0 or 0xF5.
  return {0, 0};
}

/// UTF-16 length of a UTF-8 string, or false when it is not valid UTF-8.
bool Utf16Length(std::string_view text, size_t& units) {
  // On failure this holds the units counted before the bad sequence, so it is meaningful only when
  // the result is true.
  units = 0;
  while (!text.empty()) {
    const Utf8Char c = NextUtf8(text);
    if (c.bytes == 0) return false;
    units += c.units;
    text.remove_prefix(c.bytes);
  }
  return true;
}

/// Bytes at the front of text spanning exactly `units` UTF-16 code units; false when text runs out
/// first or the count would end inside a surrogate pair. A malformed byte counts as one unit, as the
/// replacement character it would decode to.
bool TakeUtf16Units(std::string_view text, size_t units, size_t& bytes) {
  bytes = 0;
  size_t taken = 0;
  while (taken < units) {
    if (bytes >= text.size()) return false;
    Utf8Char c = NextUtf8(text.substr(bytes));
    // The step must be at least one byte, or a malformed byte would keep the loop on the same spot
    // forever.
    if (c.bytes == 0) c = {1, 1};
    // With one unit left to take and a four-byte character next, taking it would overshoot by one,
    // so the split is refused.
    if (taken + c.units > units) return false;
    taken += c.units;
    bytes += c.bytes;
  }
  return true;
}

// Fills byteBlock lowest byte first by shifting, so the result does not depend on the host's byte
// order: 0x01020304 becomes 04 03 02 01.
void WriteLittleEndian(std::uint32_t value) {
  for (auto& b : Main_PlayerPrefsX::byteBlock) {
    b = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

// Starts at the highest index so that the most significant byte is shifted up furthest; 04 03 02
// 01 gives 0x01020304 again.
std::uint32_t ReadLittleEndian() {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | Main_PlayerPrefsX::byteBlock[static_cast<size_t>(i)];
  return value;
}

// The default fills the array only when the key is absent; a present key whose data cannot be read
// gives whatever `read` returns, usually an empty array. A negative size is clamped to 0, since
// the cast to size_t would turn it into a huge count.
template <class T>
std::vector<T> ArrayOr(std::string_view key, const T& defaultValue, int defaultSize,
                       std::vector<T> (*read)(std::string_view)) {
  if (PlayerPrefs::HasKey(key)) return read(key);
  return std::vector<T>(defaultSize > 0 ? static_cast<size_t>(defaultSize) : 0, defaultValue);
}

std::string Quoted(std::string_view key) { return std::string("'").append(key).append("'"); }

}  // namespace

// ---- scalars ----

bool Main_PlayerPrefsX::SetBool(std::string_view name, bool value) { return PlayerPrefs::SetInt(name, value ? 1 : 0); }

// Exactly 1 means true; any other stored number, such as 2, reads as false.
bool Main_PlayerPrefsX::GetBool(std::string_view name) { return PlayerPrefs::GetInt(name) == 1; }

bool Main_PlayerPrefsX::GetBool(std::string_view name, bool defaultValue) {
  return PlayerPrefs::GetInt(name, defaultValue ? 1 : 0) == 1;
}

// The value lives under two derived keys, "_lowBits" and "_highBits". Nothing is written under the
// plain key, so a HasKey test on it does not tell whether the long exists.
void Main_PlayerPrefsX::SetLong(std::string_view key, std::int64_t value) {
  int lowBits = 0, highBits = 0;
  SplitLong(value, lowBits, highBits);
  // One transaction: a refused write must not leave one half of the new value beside the old other half.
  const std::string low = std::string(key) + "_lowBits", high = std::string(key) + "_highBits";
  // These views point into `low` and `high`, which is why both are named strings that outlive the
  // SetInts call.
  const std::pair<std::string_view, int> halves[] = {{low, lowBits}, {high, highBits}};
  PlayerPrefs::SetInts(halves);
}

// Both halves pass through uint32 before they are joined. Without that, a low half of -1 would be
// sign-extended and overwrite the high half with ones; with a high half of 0 the result is
// 4294967295.
std::int64_t Main_PlayerPrefsX::GetLong(std::string_view key) {
  const int lowBits = PlayerPrefs::GetInt(std::string(key) + "_lowBits");
  const int highBits = PlayerPrefs::GetInt(std::string(key) + "_highBits");
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(highBits)) << 32 |
                                   static_cast<std::uint32_t>(lowBits));
}

// The default is split the same way as a stored value, so each absent half is replaced by the
// matching half of the default.
std::int64_t Main_PlayerPrefsX::GetLong(std::string_view key, std::int64_t defaultValue) {
  int lowDefault = 0, highDefault = 0;
  SplitLong(defaultValue, lowDefault, highDefault);
  const int lowBits = PlayerPrefs::GetInt(std::string(key) + "_lowBits", lowDefault);
  const int highBits = PlayerPrefs::GetInt(std::string(key) + "_highBits", highDefault);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(highBits)) << 32 |
                                   static_cast<std::uint32_t>(lowBits));
}

// Cuts the bit pattern, not the numeric value: 4294967298 gives high 1 and low 2, and -1 gives -1
// in both halves.
void Main_PlayerPrefsX::SplitLong(std::int64_t input, int& lowBits, int& highBits) {
  const auto bits = static_cast<std::uint64_t>(input);
  lowBits = static_cast<int>(static_cast<std::uint32_t>(bits));
  highBits = static_cast<int>(static_cast<std::uint32_t>(bits >> 32));
}

// Stored as a float array of two, so the same key can also be read with GetFloatArray; the other
// single-value setters below work alike.
bool Main_PlayerPrefsX::SetVector2(std::string_view key, Vec2 vector) {
  return SetFloatArray(key, {vector.x, vector.y});
}

bool Main_PlayerPrefsX::SetVector3(std::string_view key, Vec3 vector) {
  return SetFloatArray(key, {vector.x, vector.y, vector.z});
}

// Stored in the order x, y, z, w. GetQuaternion relies on w being last.
bool Main_PlayerPrefsX::SetQuaternion(std::string_view key, Quat vector) {
  return SetFloatArray(key, {vector.x, vector.y, vector.z, vector.w});
}

bool Main_PlayerPrefsX::SetColor(std::string_view key, Color color) {
  return SetFloatArray(key, {color.r, color.g, color.b, color.a});
}

// Fewer than two floats give the zero vector; extra floats are ignored.
Vec2 Main_PlayerPrefsX::GetVector2(std::string_view key) {
  const std::vector<float> f = GetFloatArray(key);
  return f.size() < 2 ? Vec2(0.0f) : Vec2(f[0], f[1]);
}

Vec3 Main_PlayerPrefsX::GetVector3(std::string_view key) {
  const std::vector<float> f = GetFloatArray(key);
  return f.size() < 3 ? Vec3(0.0f) : Vec3(f[0], f[1], f[2]);
}

// The Quat constructor takes w first, hence f[3] in front. Too few floats give (1, 0, 0, 0), the
// identity rotation.
Quat Main_PlayerPrefsX::GetQuaternion(std::string_view key) {
  const std::vector<float> f = GetFloatArray(key);
  return f.size() < 4 ? Quat(1, 0, 0, 0) : Quat(f[3], f[0], f[1], f[2]);
}

// Too few floats give zero in every channel, alpha included.
Color Main_PlayerPrefsX::GetColor(std::string_view key) {
  const std::vector<float> f = GetFloatArray(key);
  return f.size() < 4 ? Color(0, 0, 0, 0) : Color(f[0], f[1], f[2], f[3]);
}

// A key that exists but holds too few floats gives the zero vector from the one-argument overload,
// not defaultValue. The three overloads below follow the same pattern with their own fallbacks.
Vec2 Main_PlayerPrefsX::GetVector2(std::string_view key, Vec2 defaultValue) {
  return PlayerPrefs::HasKey(key) ? GetVector2(key) : defaultValue;
}

Vec3 Main_PlayerPrefsX::GetVector3(std::string_view key, Vec3 defaultValue) {
  return PlayerPrefs::HasKey(key) ? GetVector3(key) : defaultValue;
}

Quat Main_PlayerPrefsX::GetQuaternion(std::string_view key, Quat defaultValue) {
  return PlayerPrefs::HasKey(key) ? GetQuaternion(key) : defaultValue;
}

Color Main_PlayerPrefsX::GetColor(std::string_view key, Color defaultValue) {
  return PlayerPrefs::HasKey(key) ? GetColor(key) : defaultValue;
}

// ---- numeric arrays ----

bool Main_PlayerPrefsX::SetIntArray(std::string_view key, const std::vector<int>& intArray) {
  // The number before the converter matches how many four-byte values that converter writes per
  // element: 1 here, 2 for Vec2, 4 for Quat. Tag, number and converter must agree with those in
  // the matching getter.
  return SetValue(key, intArray, ArrayType::Int32, 1, ConvertFromInt);
}

bool Main_PlayerPrefsX::SetFloatArray(std::string_view key, const std::vector<float>& floatArray) {
  return SetValue(key, floatArray, ArrayType::Float, 1, ConvertFromFloat);
}

bool Main_PlayerPrefsX::SetVector2Array(std::string_view key, const std::vector<Vec2>& vector2Array) {
  return SetValue(key, vector2Array, ArrayType::Vector2, 2, ConvertFromVector2);
}

bool Main_PlayerPrefsX::SetVector3Array(std::string_view key, const std::vector<Vec3>& vector3Array) {
  return SetValue(key, vector3Array, ArrayType::Vector3, 3, ConvertFromVector3);
}

bool Main_PlayerPrefsX::SetQuaternionArray(std::string_view key, const std::vector<Quat>& quaternionArray) {
  return SetValue(key, quaternionArray, ArrayType::Quaternion, 4, ConvertFromQuaternion);
}

bool Main_PlayerPrefsX::SetColorArray(std::string_view key, const std::vector<Color>& colorArray) {
  return SetValue(key, colorArray, ArrayType::Color, 4, ConvertFromColor);
}

std::vector<int> Main_PlayerPrefsX::GetIntArray(std::string_view key) {
  std::vector<int> list;
  // ConvertToInt appends to the list, so if nothing is appended the caller gets an empty array.
  GetValue(key, list, ArrayType::Int32, 1, ConvertToInt);
  return list;
}

std::vector<float> Main_PlayerPrefsX::GetFloatArray(std::string_view key) {
  std::vector<float> list;
  GetValue(key, list, ArrayType::Float, 1, ConvertToFloat);
  return list;
}

std::vector<Vec2> Main_PlayerPrefsX::GetVector2Array(std::string_view key) {
  std::vector<Vec2> list;
  GetValue(key, list, ArrayType::Vector2, 2, ConvertToVector2);
  return list;
}

std::vector<Vec3> Main_PlayerPrefsX::GetVector3Array(std::string_view key) {
  std::vector<Vec3> list;
  GetValue(key, list, ArrayType::Vector3, 3, ConvertToVector3);
  return list;
}

std::vector<Quat> Main_PlayerPrefsX::GetQuaternionArray(std::string_view key) {
  std::vector<Quat> list;
  GetValue(key, list, ArrayType::Quaternion, 4, ConvertToQuaternion);
  return list;
}

std::vector<Color> Main_PlayerPrefsX::GetColorArray(std::string_view key) {
  std::vector<Color> list;
  GetValue(key, list, ArrayType::Color, 4, ConvertToColor);
  return list;
}

std::vector<int> Main_PlayerPrefsX::GetIntArray(std::string_view key, int defaultValue, int defaultSize) {
  // GetIntArray is overloaded; the function pointer type of ArrayOr's last parameter selects the
  // one-argument reader.
  return ArrayOr(key, defaultValue, defaultSize, &Main_PlayerPrefsX::GetIntArray);
}

std::vector<float> Main_PlayerPrefsX::GetFloatArray(std::string_view key, float defaultValue, int defaultSize) {
  return ArrayOr(key, defaultValue, defaultSize, &Main_PlayerPrefsX::GetFloatArray);
}

std::vector<Vec2> Main_PlayerPrefsX::GetVector2Array(std::string_view key, Vec2 defaultValue, int defaultSize) {
  return ArrayOr(key, defaultValue, defaultSize, &Main_PlayerPrefsX::GetVector2Array);
}

std::vector<Vec3> Main_PlayerPrefsX::GetVector3Array(std::string_view key, Vec3 defaultValue, int defaultSize) {
  return ArrayOr(key, defaultValue, defaultSize, &Main_PlayerPrefsX::GetVector3Array);
}

std::vector<Quat> Main_PlayerPrefsX::GetQuaternionArray(std::string_view key, Quat defaultValue, int defaultSize) {
  return ArrayOr(key, defaultValue, defaultSize, &Main_PlayerPrefsX::GetQuaternionArray);
}

std::vector<Color> Main_PlayerPrefsX::GetColorArray(std::string_view key, Color defaultValue, int defaultSize) {
  return ArrayOr(key, defaultValue, defaultSize, &Main_PlayerPrefsX::GetColorArray);
}

// ---- bool arrays ----

bool Main_PlayerPrefsX::SetBoolArray(std::string_view key, const std::vector<bool>& boolArray) {
  // One type byte, four count bytes, then one bit per bool rounded up to whole bytes: 10 bools
  // need 5 + 2 = 7 bytes. The buffer starts zeroed, so only true elements have to be written.
  Bytes bytes(5 + (boolArray.size() + 7) / 8);
  bytes[0] = static_cast<std::uint8_t>(ArrayType::Bool);
  // Puts idx back to 1, so the count lands in bytes 1 to 4, ahead of the bits.
  Initialize();
  ConvertInt32ToBytes(static_cast<int>(boolArray.size()), bytes);
  // The lowest bit of each byte comes first: element 10 goes to byte 5 + 1 = 6, bit 2.
  for (size_t i = 0; i < boolArray.size(); ++i)
    if (boolArray[i]) bytes[5 + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  return SaveBytes(key, bytes);
}

std::vector<bool> Main_PlayerPrefsX::GetBoolArray(std::string_view key) {
  Bytes bytes;
  // The size test has to precede both the look at the type byte and the count read, which needs
  // bytes 1 to 4.
  if (!LoadBytes(key, bytes) || bytes.size() < 5 || bytes[0] != static_cast<std::uint8_t>(ArrayType::Bool)) return {};
  Initialize();
  const int count = ConvertBytesToInt32(bytes);
  // Also removes negative counts, which the casts to size_t below would turn into huge ones.
  if (count <= 0) return {};
  // Every element has its bit in the stored bytes; a count beyond them is corrupt, never a reason
  // to allocate what it claims.
  const size_t bits = (bytes.size() - 5) * 8;
  // Seven stored bytes leave two for bits, so a count of up to 16 is accepted and 17 is refused.
  if (static_cast<size_t>(count) > bits) {
    Log::Warning("Main_PlayerPrefsX: " + Quoted(key) + " claims " + std::to_string(count) + " bools but holds " +
                 std::to_string(bits) + " bits; reading it as empty");
    return {};
  }
  std::vector<bool> result(static_cast<size_t>(count));
  // Unused bits in the last byte are never looked at.
  for (size_t i = 0; i < result.size(); ++i) result[i] = (bytes[5 + i / 8] >> (i % 8)) & 1;
  return result;
}

std::vector<bool> Main_PlayerPrefsX::GetBoolArray(std::string_view key, bool defaultValue, int defaultSize) {
  return ArrayOr(key, defaultValue, defaultSize, &Main_PlayerPrefsX::GetBoolArray);
}

// ---- string arrays ----

bool Main_PlayerPrefsX::SetStringArray(std::string_view key, const std::vector<std::string>& stringArray) {
  // Byte 0 is the type, so the length of element i sits at i + 1; an empty array still has a
  // one-byte header.
  Bytes header(stringArray.size() + 1);
  header[0] = static_cast<std::uint8_t>(ArrayType::String);
  std::string text;
  for (size_t i = 0; i < stringArray.size(); ++i) {
    size_t units = 0;
    // Every element is checked before the single write at the end, so a rejected array leaves the
    // stored value as it was.
    if (!Utf16Length(stringArray[i], units)) {
      Log::Error("Main_PlayerPrefsX: cannot store " + Quoted(key) + ": element " + std::to_string(i) +
                 " is not valid UTF-8");
      return false;
    }
    if (units > kMaxStringUnits) {
      Log::Error("Main_PlayerPrefsX: cannot store " + Quoted(key) + ": element " + std::to_string(i) + " is " +
                 std::to_string(units) + " UTF-16 units long, the limit is 255");
      return false;
    }
    header[i + 1] = static_cast<std::uint8_t>(units);
    text += stringArray[i];
  }
  // '|' is not in the Base64 alphabet, so the first one always ends the header even when the
  // strings contain more. {"ab", "c"} is stored as the header (type, 2, 1), then "|abc".
  return PlayerPrefs::SetString(key, EncodeBase64(header) + "|" + text);
}

bool Main_PlayerPrefsX::SetStringArray(std::string_view key, std::span<const char* const> stringArray) {
  std::vector<std::string> strings;
  strings.reserve(stringArray.size());
  for (size_t i = 0; i < stringArray.size(); ++i) {
    // Building a std::string from a null pointer is undefined behaviour, so this test must come
    // before emplace_back.
    if (!stringArray[i]) {
      Log::Error("Main_PlayerPrefsX: cannot store " + Quoted(key) + ": element " + std::to_string(i) + " is missing");
      return false;
    }
    strings.emplace_back(stringArray[i]);
  }
  return SetStringArray(key, strings);
}

std::vector<std::string> Main_PlayerPrefsX::GetStringArray(std::string_view key) {
  if (!PlayerPrefs::HasKey(key)) return {};
  const std::string stored = PlayerPrefs::GetString(key);
  const size_t separator = stored.find('|');
  // Even a one-byte header takes four Base64 characters, so a separator at position 3 or earlier
  // cannot follow a valid one.
  if (separator == std::string::npos || separator <= 3) return {};
  Bytes header;
  if (!DecodeBase64(std::string_view(stored).substr(0, separator), header)) {
    Log::Warning("Main_PlayerPrefsX: " + Quoted(key) + " does not start with a Base64 header; reading it as empty");
    return {};
  }
  // Rules out an empty header too, so header.size() - 1 below cannot wrap around.
  if (header.empty() || header[0] != static_cast<std::uint8_t>(ArrayType::String)) return {};
  std::vector<std::string> result;
  result.reserve(header.size() - 1);
  // A view into `stored`, which therefore has to stay alive and unchanged while the elements are
  // cut off the front.
  std::string_view text = std::string_view(stored).substr(separator + 1);
  for (size_t i = 1; i < header.size(); ++i) {
    size_t bytes = 0;
    // If the text is shorter than the lengths promise, the whole array reads as empty instead of
    // partly filled. Text left over after the last element is ignored.
    if (!TakeUtf16Units(text, header[i], bytes)) return {};
    result.emplace_back(text.substr(0, bytes));
    text.remove_prefix(bytes);
  }
  return result;
}

std::vector<std::string> Main_PlayerPrefsX::GetStringArray(std::string_view key, const std::string& defaultValue,
                                                           int defaultSize) {
  return ArrayOr(key, defaultValue, defaultSize, &Main_PlayerPrefsX::GetStringArray);
}

// ---- building blocks ----

void Main_PlayerPrefsX::Initialize() {
  // The scratch block always holds little-endian bytes, so the offsets stay 0 on every host.
  endianDiff1 = 0;
  endianDiff2 = 0;
  // Byte 0 of a buffer holds the array type, so conversions begin just behind it.
  idx = 1;
}

bool Main_PlayerPrefsX::SaveBytes(std::string_view key, const Bytes& bytes) {
  return PlayerPrefs::SetString(key, EncodeBase64(bytes));
}

// An absent key fails silently, undecodable text with a warning. Success says nothing about the
// length, so callers must check the size themselves.
bool Main_PlayerPrefsX::LoadBytes(std::string_view key, Bytes& bytes) {
  if (!PlayerPrefs::HasKey(key)) return false;
  if (DecodeBase64(PlayerPrefs::GetString(key), bytes)) return true;
  Log::Warning("Main_PlayerPrefsX: " + Quoted(key) + " does not hold Base64 text; reading it as empty");
  return false;
}

// Copies byteBlock to the buffer at idx and moves idx on by four, so consecutive calls write
// consecutive values. With both offsets 0 the bytes keep their order. A buffer that is too short
// makes at() throw.
void Main_PlayerPrefsX::ConvertTo4Bytes(Bytes& bytes) {
  const auto at = static_cast<size_t>(idx);
  bytes.at(at) = byteBlock[static_cast<size_t>(endianDiff1)];
  bytes.at(at + 1) = byteBlock[static_cast<size_t>(1 + endianDiff2)];
  bytes.at(at + 2) = byteBlock[static_cast<size_t>(2 - endianDiff2)];
  bytes.at(at + 3) = byteBlock[static_cast<size_t>(3 - endianDiff1)];
  idx += 4;
}

// Mirror of ConvertTo4Bytes: loads byteBlock from idx and advances by four. Reading past the end
// throws from at().
void Main_PlayerPrefsX::ConvertFrom4Bytes(const Bytes& bytes) {
  const auto at = static_cast<size_t>(idx);
  byteBlock[static_cast<size_t>(endianDiff1)] = bytes.at(at);
  byteBlock[static_cast<size_t>(1 + endianDiff2)] = bytes.at(at + 1);
  byteBlock[static_cast<size_t>(2 - endianDiff2)] = bytes.at(at + 2);
  byteBlock[static_cast<size_t>(3 - endianDiff1)] = bytes.at(at + 3);
  idx += 4;
}

// The cast to unsigned keeps the bit pattern, so -1 is stored as FF FF FF FF and comes back as -1.
void Main_PlayerPrefsX::ConvertInt32ToBytes(int i, Bytes& bytes) {
  WriteLittleEndian(static_cast<std::uint32_t>(i));
  ConvertTo4Bytes(bytes);
}

// Copies the bits instead of converting the number, so fractions survive exactly; 1.0f is
// 0x3F800000 and is stored as 00 00 80 3F.
void Main_PlayerPrefsX::ConvertFloatToBytes(float f, Bytes& bytes) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  WriteLittleEndian(bits);
  ConvertTo4Bytes(bytes);
}

int Main_PlayerPrefsX::ConvertBytesToInt32(const Bytes& bytes) {
  ConvertFrom4Bytes(bytes);
  return static_cast<int>(ReadLittleEndian());
}

// memcpy reinterprets the bits as a float without breaking aliasing rules, which a pointer cast
// would do.
float Main_PlayerPrefsX::ConvertBytesToFloat(const Bytes& bytes) {
  ConvertFrom4Bytes(bytes);
  const std::uint32_t bits = ReadLittleEndian();
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The index is not checked here; the caller must keep i within the array. That holds for the
// ConvertFrom functions below as well.
void Main_PlayerPrefsX::ConvertFromInt(const std::vector<int>& array, Bytes& bytes, int i) {
  ConvertInt32ToBytes(array[static_cast<size_t>(i)], bytes);
}

void Main_PlayerPrefsX::ConvertFromFloat(const std::vector<float>& array, Bytes& bytes, int i) {
  ConvertFloatToBytes(array[static_cast<size_t>(i)], bytes);
}

// The order of these writes is the storage format: ConvertToVector2 reads x and then y, so both
// must change together.
void Main_PlayerPrefsX::ConvertFromVector2(const std::vector<Vec2>& array, Bytes& bytes, int i) {
  const Vec2& v = array[static_cast<size_t>(i)];
  ConvertFloatToBytes(v.x, bytes);
  ConvertFloatToBytes(v.y, bytes);
}

void Main_PlayerPrefsX::ConvertFromVector3(const std::vector<Vec3>& array, Bytes& bytes, int i) {
  const Vec3& v = array[static_cast<size_t>(i)];
  ConvertFloatToBytes(v.x, bytes);
  ConvertFloatToBytes(v.y, bytes);
  ConvertFloatToBytes(v.z, bytes);
}

void Main_PlayerPrefsX::ConvertFromQuaternion(const std::vector<Quat>& array, Bytes& bytes, int i) {
  const Quat& q = array[static_cast<size_t>(i)];
  ConvertFloatToBytes(q.x, bytes);
  ConvertFloatToBytes(q.y, bytes);
  ConvertFloatToBytes(q.z, bytes);
  ConvertFloatToBytes(q.w, bytes);
}

void Main_PlayerPrefsX::ConvertFromColor(const std::vector<Color>& array, Bytes& bytes, int i) {
  const Color& c = array[static_cast<size_t>(i)];
  ConvertFloatToBytes(c.r, bytes);
  ConvertFloatToBytes(c.g, bytes);
  ConvertFloatToBytes(c.b, bytes);
  ConvertFloatToBytes(c.a, bytes);
}

// Takes the value at the current idx, so repeated calls walk through the buffer element by
// element.
void Main_PlayerPrefsX::ConvertToInt(std::vector<int>& list, const Bytes& bytes) {
  list.push_back(ConvertBytesToInt32(bytes));
}

void Main_PlayerPrefsX::ConvertToFloat(std::vector<float>& list, const Bytes& bytes) {
  list.push_back(ConvertBytesToFloat(bytes));
}

// The components are read into locals because C++ does not fix the order in which function
// arguments are evaluated; reading inside the emplace_back call could swap x and y.
void Main_PlayerPrefsX::ConvertToVector2(std::vector<Vec2>& list, const Bytes& bytes) {
  const float x = ConvertBytesToFloat(bytes);
  const float y = ConvertBytesToFloat(bytes);
  list.emplace_back(x, y);
}

void Main_PlayerPrefsX::ConvertToVector3(std::vector<Vec3>& list, const Bytes& bytes) {
  const float x = ConvertBytesToFloat(bytes);
  const float y = ConvertBytesToFloat(bytes);
  const float z = ConvertBytesToFloat(bytes);
  list.emplace_back(x, y, z);
}

// w is stored last but passed first, as the Quat constructor expects.
void Main_PlayerPrefsX::ConvertToQuaternion(std::vector<Quat>& list, const Bytes& bytes) {
  const float x = ConvertBytesToFloat(bytes);
  const float y = ConvertBytesToFloat(bytes);
  const float z = ConvertBytesToFloat(bytes);
  const float w = ConvertBytesToFloat(bytes);
  list.emplace_back(w, x, y, z);
}

void Main_PlayerPrefsX::ConvertToColor(std::vector<Color>& list, const Bytes& bytes) {
  const float r = ConvertBytesToFloat(bytes);
  const float g = ConvertBytesToFloat(bytes);
  const float b = ConvertBytesToFloat(bytes);
  const float a = ConvertBytesToFloat(bytes);
  list.emplace_back(r, g, b, a);
}

// ---- Base64 ----

std::string Main_PlayerPrefsX::EncodeBase64(const Bytes& bytes) {
  std::string text;
  // Each started group of three bytes takes four characters: 5 bytes give 7 / 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes form a 24-bit number that is cut into four six-bit digits: 77, 97, 110 become
    // "TWFu".
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    text += kBase64Alphabet[v >> 18];
    text += kBase64Alphabet[(v >> 12) & 63];
    text += kBase64Alphabet[(v >> 6) & 63];
    text += kBase64Alphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Absent bytes count as zero bits, which DecodeBase64 insists on. One leftover byte gives two
    // digits and "==", two give three digits and "="; a single byte 1 becomes "AQ==".
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
    text += kBase64Alphabet[v >> 18];
    text += kBase64Alphabet[(v >> 12) & 63];
    text += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

// The output is cleared first but may hold a decoded part when the result is false, so use it only
// on success.
bool Main_PlayerPrefsX::DecodeBase64(std::string_view text, Bytes& bytes) {
  bytes.clear();
  if (text.size() % 4 != 0) return false;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is only legal as "xx==" or "xxx=" at the very end.
    const int padding = last && text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0;
    std::uint32_t v = 0;
    for (size_t j = 0; j < 4 - static_cast<size_t>(padding); ++j) {
      const int digit = Base64Value(text[i + j]);
      // Line breaks and spaces are not skipped; a single one makes the whole text fail.
      if (digit < 0) return false;
      v = v << 6 | static_cast<std::uint32_t>(digit);
    }
    // Moves the digits to where they would stand in a full group. "AQ==" has digits 0 and 16, so v
    // goes from 16 to 0x010000 and its top byte is 1; "AR==" would give 0x011000 and is refused
    // below.
    v <<= 6 * padding;
    // Bits the padding leaves over must be zero, so each byte string has exactly one text.
    if ((padding == 1 && (v & 0xFF) != 0) || (padding == 2 && (v & 0xFFFF) != 0)) return false;
    // A group yields three bytes less one per padding character, taken from the top down.
    bytes.push_back(static_cast<std::uint8_t>(v >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(v));
  }
  return true;
}
