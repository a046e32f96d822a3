/*
 * Pins down the format and the failure behaviour of the array and value helpers that sit on top of
 * PlayerPrefs. Most arrays are stored as Base64 of a type byte followed by little-endian data,
 * string arrays as a Base64 header, a separator and the raw text, and 64-bit integers as two int
 * keys. The tests compare exact stored text, make round trips, and then feed damaged or mismatched
 * data to the readers. Readers answer bad data with an empty array or a zero value and leave the
 * stored text alone, while writers return false or log an error. The conversion helpers share a
 * static cursor, so they depend on Initialize being called first.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "shell/Main_PlayerPrefsX.h"

namespace glm {
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads have to be in the
// namespace of the type they print. Without them a failed comparison would not show readable
// components.
inline void PrintTo(const vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
// Prints x, y, z and then w, which is also the stored order. The constructor used in these tests
// takes w first, so Quat(1, 0, 0, 0) prints with w equal to 1.
inline void PrintTo(const quat& q, std::ostream* os) {
  *os << "(x " << q.x << ", y " << q.y << ", z " << q.z << ", w " << q.w << ")";
}
}  // namespace glm

namespace platform {
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace platform

namespace {

namespace fs = std::filesystem;
using platform::Color;
using platform::LogCapture;
using platform::LogLevel;
using platform::PlayerPrefs;
using platform::Quat;
using platform::Vec2;
using platform::Vec3;
using X = Main_PlayerPrefsX;

// ctest runs every case in its own process at once, so each case gets its own store file.
class Main_PlayerPrefsXTest : public ::testing::Test {
 protected:
  // The directory name contains the test name and the process id. It is cleared before use, so a
  // database left by an earlier run with the same id cannot supply keys.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ =
        fs::temp_directory_path() / ("citydrive-prefsx-" + std::string(info->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_TRUE(PlayerPrefs::Open((dir_ / "prefs.sqlite").string()));
  }
  void TearDown() override {
    // The store must let go of its database before the directory that contains it is deleted.
    PlayerPrefs::Close();
    fs::remove_all(dir_);
  }

  fs::path dir_;
};

// The marker tells a key that does not exist from one that holds empty text.
std::string Stored(const char* key) { return PlayerPrefs::GetString(key, "<absent>"); }

// Writes any byte sequence in the encoded form the readers expect, so tests can build payloads the
// typed setters would not produce, such as a wrong count or an incomplete element.
void StoreBytes(const char* key, const X::Bytes& bytes) {
  ASSERT_TRUE(PlayerPrefs::SetString(key, X::EncodeBase64(bytes)));
}

TEST_F(Main_PlayerPrefsXTest, Base64MatchesTheRfcVectors) {
  struct Case {
    std::string plain;
    const char* text;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    const X::Bytes plain(c.plain.begin(), c.plain.end());
    EXPECT_EQ(X::EncodeBase64(plain), c.text);
    // The buffer starts with one stale byte to prove that decoding replaces the contents and does
    // not append. The empty text is the sharpest case, because the result must then be empty too.
    X::Bytes decoded{0xAA};
    EXPECT_TRUE(X::DecodeBase64(c.text, decoded)) << c.text;
    EXPECT_EQ(decoded, plain) << c.text;
  }
  // 256 is one more than a multiple of three, so this input also ends in a padded group, besides
  // covering each byte value.
  X::Bytes every(256);
  for (int i = 0; i < 256; ++i) every[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
  X::Bytes back;
  ASSERT_TRUE(X::DecodeBase64(X::EncodeBase64(every), back));
  EXPECT_EQ(back, every) << "'+' and '/' and every byte value";
}

// Saved games depend on this format, so the expected text is written out and not produced by the
// encoder. A change to byte order, type numbers or header layout fails here even if reading and
// writing still agree with each other.
TEST_F(Main_PlayerPrefsXTest, StoredTextIsByteExact) {
  struct Case {
    const char* reason;
    std::function<bool()> write;
    const char* text;
  };
  const Case cases[] = {
      {"empty int array is the type byte alone", [] { return X::SetIntArray("k", {}); }, "AQ=="},
      {"ints little-endian two's complement: 01 01000000 FFFFFFFF",
       [] {
         // One and minus one together show the byte order and the sign representation: the first
         // has its set bit in the leading byte, the second has all four bytes full.
         return X::SetIntArray("k", {1, -1});
       },
       "AQEAAAD/////"},
      {"floats IEEE single LE: 00 0000803F 000020C0",
       [] {
         // The Vector2 row below has the same components and expects the same text, so a single
         // vector and a two-element float array are interchangeable in the store.
         return X::SetFloatArray("k", {1.0f, -2.5f});
       },
       "AAAAgD8AACDA"},
      {"a Vector2 is a Float array", [] { return X::SetVector2("k", Vec2(1.0f, -2.5f)); }, "AAAAgD8AACDA"},
      {"Vector2 array, type 4", [] { return X::SetVector2Array("k", {Vec2(-1.0f, 0.25f)}); }, "BAAAgL8AAIA+"},
      {"Vector3 array, type 5, x y z", [] { return X::SetVector3Array("k", {Vec3(1, 2, 3)}); }, "BQAAgD8AAABAAABAQA=="},
      {"quaternion array, type 6, x y z w order", [] { return X::SetQuaternionArray("k", {Quat(1, 0, 0, 0)}); },
       "BgAAAAAAAAAAAAAAAAAAgD8="},
      {"colour array, type 7, r g b a", [] { return X::SetColorArray("k", {Color(1, 0.5f, 0, 1)}); },
       "BwAAgD8AAAA/AAAAAAAAgD8="},
      {"9 bools: 02 09000000 85 01 (LSB first, 7 bytes)",
       [] {
         // True values at positions 0, 2 and 7 give 1 + 4 + 128 = 133, or 0x85, and the ninth
         // value starts a new byte with 0x01. The total is one type byte, four count bytes and two
         // bit bytes.
         return X::SetBoolArray("k", {true, false, true, false, false, false, false, true, true});
       },
       "AgkAAACFAQ=="},
      {"0 bools: type and count only (5 bytes)", [] { return X::SetBoolArray("k", {}); }, "AgAAAAA="},
      {"empty string array", [] { return X::SetStringArray("k", std::vector<std::string>{}); }, "Aw==|"},
      {"string lengths in the header, elements back to back",
       [] {
         // The lengths 2, 0 and 3 are in the header, so the empty element needs no text of its own
         // and the bar inside "c|d" is not taken for a separator.
         return X::SetStringArray("k", {"ab", "", "c|d"});
       },
       "AwIAAw==|abc|d"},
      {"length counts UTF-16 units: e-acute 1, car emoji 2",
       [] { return X::SetStringArray("k", {"\xC3\xA9\xF0\x9F\x9A\x97"}); }, "AwM=|\xC3\xA9\xF0\x9F\x9A\x97"},
  };
  for (const auto& c : cases) {
    // Names the row in any failure below, which matters because the rows all write to the same
    // key.
    SCOPED_TRACE(c.reason);
    ASSERT_TRUE(c.write());
    EXPECT_EQ(Stored("k"), c.text);
  }
}

TEST_F(Main_PlayerPrefsXTest, EveryArrayKindRoundTrips) {
  const float inf = std::numeric_limits<float>::infinity();
  // The smallest and largest int check that no value is lost to sign handling when the four bytes
  // are put together again.
  const std::vector<int> ints = {0, 1, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  // Negative zero, infinity and the smallest denormal would be altered by a format that went
  // through decimal text or arithmetic; copying the bits keeps them.
  const std::vector<float> floats = {0.0f, -0.0f, 0.1f, -inf, std::numeric_limits<float>::denorm_min()};
  const std::vector<Vec2> v2 = {Vec2(1, -2), Vec2(0.5f, inf)};
  const std::vector<Vec3> v3 = {Vec3(1, 2, 3), Vec3(-4, 5.5f, -6)};
  const std::vector<Quat> quats = {Quat(0.5f, -0.5f, 0.5f, -0.5f), Quat(1, 0, 0, 0)};
  const std::vector<Color> colors = {Color(1, 0.5f, 0.25f, 0), Color::Yellow()};
  // 1000 values fill exactly 125 bytes of bits, and the pattern of every third value does not line
  // up with the eight bits of a byte, so a shifted bit shows.
  std::vector<bool> bools(1000);
  for (size_t i = 0; i < bools.size(); ++i) bools[i] = i % 3 == 0;
  // Covers separators inside elements, an empty element, characters outside ASCII and 255
  // characters, the longest element a one-byte length can describe.
  const std::vector<std::string> strings = {"a|b", "", "|", "\xC3\xA9\xF0\x9F\x9A\x97", std::string(255, 'x'), "end"};
  std::vector<int> many(5000);
  // The product is cut down to 32 bits, which spreads the numbers over positive and negative
  // values. Large arrays thus get varied bytes and not a simple run.
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int>(i * 2654435761u);

  // All values are written before the first is read, each under its own key, so a reader that
  // depended on the most recent write would fail.
  ASSERT_TRUE(X::SetIntArray("ints", ints));
  ASSERT_TRUE(X::SetIntArray("many", many));
  ASSERT_TRUE(X::SetFloatArray("floats", floats));
  ASSERT_TRUE(X::SetVector2Array("v2", v2));
  ASSERT_TRUE(X::SetVector3Array("v3", v3));
  ASSERT_TRUE(X::SetQuaternionArray("quats", quats));
  ASSERT_TRUE(X::SetColorArray("colors", colors));
  ASSERT_TRUE(X::SetBoolArray("bools", bools));
  ASSERT_TRUE(X::SetStringArray("strings", strings));
  ASSERT_TRUE(X::SetVector2("one.v2", Vec2(3, 4)));
  ASSERT_TRUE(X::SetVector3("one.v3", Vec3(3, 4, 5)));
  ASSERT_TRUE(X::SetQuaternion("one.q", Quat(0.25f, 1, 2, 3)));
  ASSERT_TRUE(X::SetColor("one.c", Color(0.1f, 0.2f, 0.3f, 0.4f)));

  EXPECT_EQ(X::GetIntArray("ints"), ints);
  EXPECT_EQ(X::GetIntArray("many"), many);
  const std::vector<float> gotFloats = X::GetFloatArray("floats");
  ASSERT_EQ(gotFloats.size(), floats.size());
  for (size_t i = 0; i < floats.size(); ++i) {
    EXPECT_EQ(gotFloats[i], floats[i]) << i;
    // Negative zero compares equal to zero, so the sign has to be checked separately to notice
    // that it was lost.
    EXPECT_EQ(std::signbit(gotFloats[i]), std::signbit(floats[i])) << i;
  }
  EXPECT_EQ(X::GetVector2Array("v2"), v2);
  EXPECT_EQ(X::GetVector3Array("v3"), v3);
  EXPECT_EQ(X::GetQuaternionArray("quats"), quats);
  EXPECT_EQ(X::GetColorArray("colors"), colors);
  EXPECT_EQ(X::GetBoolArray("bools"), bools);
  EXPECT_EQ(X::GetStringArray("strings"), strings);
  EXPECT_EQ(X::GetVector2("one.v2"), Vec2(3, 4));
  EXPECT_EQ(X::GetVector3("one.v3"), Vec3(3, 4, 5));
  EXPECT_EQ(X::GetQuaternion("one.q"), Quat(0.25f, 1, 2, 3));
  EXPECT_EQ(X::GetColor("one.c"), Color(0.1f, 0.2f, 0.3f, 0.4f));
}

// A reader trusts neither the key's kind nor its size. The type byte must match and the payload
// must be a whole number of elements; otherwise an array comes back empty and a single value comes
// back as zero or, for a quaternion, as the identity.
TEST_F(Main_PlayerPrefsXTest, WrongShapeReadsAsEmptyOrZero) {
  ASSERT_TRUE(X::SetVector3("vec3", Vec3(1, 2, 3)));
  ASSERT_TRUE(X::SetFloatArray("two", {1, 2}));
  ASSERT_TRUE(PlayerPrefs::SetInt("int", 5));
  ASSERT_TRUE(PlayerPrefs::SetString("blank", ""));
  StoreBytes("ragged", {1, 0, 0, 0, 0, 0});                        // Int32 type, 5 payload bytes
  // Twelve bytes are three whole floats but only one and a half Vector2s of eight bytes each, so
  // checking for a multiple of four would not be enough.
  StoreBytes("v2.of12", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // Vector2 type, 12 bytes

  struct Case {
    const char* reason;
    size_t size;
    size_t expected;
  };
  // The reads run while this table is being built, and the loop afterwards only compares the
  // recorded sizes.
  const Case cases[] = {
      {"a Vector3 is a 3-element Float array", X::GetFloatArray("vec3").size(), 3},
      {"but not a Vector3 array (type byte differs)", X::GetVector3Array("vec3").size(), 0},
      {"Float array read as Int32 array", X::GetIntArray("two").size(), 0},
      {"payload not a whole number of ints", X::GetIntArray("ragged").size(), 0},
      {"payload not a whole number of Vector2s", X::GetVector2Array("v2.of12").size(), 0},
      {"key holding an int", X::GetFloatArray("int").size(), 0},
      {"empty text", X::GetFloatArray("blank").size(), 0},
      {"absent key", X::GetColorArray("absent").size(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.size, c.expected) << c.reason;

  EXPECT_EQ(X::GetVector3("two"), Vec3(0)) << "2 floats are too few for a Vector3";
  EXPECT_EQ(X::GetVector2("two"), Vec2(1, 2));
  // Single vectors are stored as float arrays, so a longer array is acceptable and its first two
  // floats are used. A shorter one is not, as the Vector3 read of "two" shows.
  EXPECT_EQ(X::GetVector2("vec3"), Vec2(1, 2)) << "extra components are ignored";
  EXPECT_EQ(X::GetVector2("absent"), Vec2(0));
  EXPECT_EQ(X::GetQuaternion("absent"), Quat(1, 0, 0, 0)) << "identity, not all zeros";
  EXPECT_EQ(X::GetColor("absent"), Color(0, 0, 0, 0)) << "transparent black, not Color's opaque default";
  // The stored value has three floats and a colour needs four. Alpha is not filled in, so the
  // whole colour is rejected.
  EXPECT_EQ(X::GetColor("vec3"), Color(0, 0, 0, 0));

  // The default only stands in for an absent key; a present but unreadable one is still zero.
  EXPECT_EQ(X::GetVector3("absent", Vec3(7)), Vec3(7));
  EXPECT_EQ(X::GetVector3("two", Vec3(7)), Vec3(0));
  EXPECT_EQ(X::GetVector2("absent", Vec2(7)), Vec2(7));
  EXPECT_EQ(X::GetVector2("int", Vec2(7)), Vec2(0));
  EXPECT_EQ(X::GetQuaternion("absent", Quat(0, 1, 0, 0)), Quat(0, 1, 0, 0));
  // The key exists but has two floats instead of four, so the identity is returned and not the
  // caller's default.
  EXPECT_EQ(X::GetQuaternion("two", Quat(0, 1, 0, 0)), Quat(1, 0, 0, 0));
  EXPECT_EQ(X::GetColor("absent", Color::Red()), Color::Red());
  EXPECT_EQ(X::GetColor("two", Color::Red()), Color(0, 0, 0, 0));
}

// The second argument is the fill value and the third the length of the array returned for an
// absent key, so 4 and 3 give three fours.
TEST_F(Main_PlayerPrefsXTest, DefaultArraysOnlyForAbsentKeys) {
  EXPECT_EQ(X::GetIntArray("absent", 4, 3), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(X::GetFloatArray("absent", 0.5f, 2), (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(X::GetVector2Array("absent", Vec2(1, 2), 2), (std::vector<Vec2>(2, Vec2(1, 2))));
  EXPECT_EQ(X::GetVector3Array("absent", Vec3(1), 1), (std::vector<Vec3>{Vec3(1)}));
  EXPECT_EQ(X::GetQuaternionArray("absent", Quat(1, 0, 0, 0), 2), (std::vector<Quat>(2, Quat(1, 0, 0, 0))));
  EXPECT_EQ(X::GetColorArray("absent", Color::Blue(), 1), (std::vector<Color>{Color::Blue()}));
  EXPECT_EQ(X::GetBoolArray("absent", true, 3), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(X::GetStringArray("absent", "x", 2), (std::vector<std::string>{"x", "x"}));
  EXPECT_TRUE(X::GetIntArray("absent", 4, -1).empty()) << "negative size is an empty array";

  // An empty array still writes its type byte or header, so the key exists. That is how the reader
  // tells "saved as empty" from "never saved".
  ASSERT_TRUE(X::SetIntArray("empty", {}));
  ASSERT_TRUE(X::SetBoolArray("bools", {}));
  ASSERT_TRUE(X::SetStringArray("strings", std::vector<std::string>{}));
  ASSERT_TRUE(X::SetFloatArray("floats", {1}));
  EXPECT_TRUE(X::GetIntArray("empty", 4, 3).empty()) << "a stored empty array is not replaced by the default";
  EXPECT_TRUE(X::GetBoolArray("bools", true, 3).empty());
  EXPECT_TRUE(X::GetStringArray("strings", "x", 2).empty());
  EXPECT_TRUE(X::GetVector3Array("floats", Vec3(1), 2).empty()) << "present but of another type";
}

// Decoding is strict: each row differs from valid Base64 in one way and must be rejected as a
// whole, without keeping the bytes that could be decoded.
TEST_F(Main_PlayerPrefsXTest, CorruptTextReadsAsEmptyWithAWarningNamingTheKey) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"%%%not base64", "characters outside the alphabet"},
      {"AQ=", "length not a multiple of 4"},
      {"AQ==AQ==", "padding before the end"},
      {"A===", "three padding characters"},
      {"AR==", "non-zero bits after the last byte"},
      {"AQEA AD/////", "whitespace"},
      {"AQEAAAD////\n", "line break"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    ASSERT_TRUE(PlayerPrefs::SetString("Garage.Paint", c.text));
    // A new capture in each round means that the warning found below belongs to this row and not
    // to an earlier one.
    LogCapture cap;
    EXPECT_TRUE(X::GetIntArray("Garage.Paint").empty());
    EXPECT_TRUE(cap.Contains("'Garage.Paint'", LogLevel::Warning));
    EXPECT_EQ(PlayerPrefs::GetString("Garage.Paint"), c.text) << "reading must not rewrite the value";
  }

  ASSERT_TRUE(PlayerPrefs::SetString("Garage.Paint", "%%%not base64"));
  LogCapture cap;
  EXPECT_TRUE(X::GetFloatArray("Garage.Paint").empty());
  EXPECT_TRUE(X::GetVector2Array("Garage.Paint").empty());
  EXPECT_TRUE(X::GetQuaternionArray("Garage.Paint").empty());
  EXPECT_TRUE(X::GetBoolArray("Garage.Paint").empty());
  EXPECT_EQ(X::GetVector3("Garage.Paint"), Vec3(0));
  EXPECT_EQ(X::GetQuaternion("Garage.Paint"), Quat(1, 0, 0, 0));
  EXPECT_EQ(X::GetColor("Garage.Paint", Color::Red()), Color(0, 0, 0, 0));
  // Four array reads and three single-value reads make seven. The single-value getters also work
  // on stored arrays, so a warning given at both levels would push the count higher.
  EXPECT_EQ(cap.Count(LogLevel::Warning), 7u) << "one warning per read";
  EXPECT_TRUE(cap.Contains("'Garage.Paint'", LogLevel::Warning));

  ASSERT_TRUE(PlayerPrefs::SetString("Names", "%%%%|abc"));
  // The capture is emptied first so that it holds just what the string array read logs.
  cap.Clear();
  EXPECT_TRUE(X::GetStringArray("Names").empty());
  EXPECT_TRUE(cap.Contains("'Names'", LogLevel::Warning)) << "string array header that is not Base64";
}

// The stored count decides the length, since the bits alone always come in groups of eight. A
// count the payload cannot cover is treated as damage and is never partly honoured.
TEST_F(Main_PlayerPrefsXTest, BoolArrayLengthComesFromTheStoredCount) {
  struct Case {
    const char* reason;
    X::Bytes bytes;
    std::vector<bool> expected;
    // Separates two kinds of empty result. A count that promises more bits than are stored gives a
    // warning; a negative count, a short payload or a foreign type byte gives an empty array
    // quietly.
    bool corrupt;  // read as empty with a warning naming the key
  };
  // In the first row a count of 3 keeps three of the eight set bits. A count of 10 needs two bit
  // bytes and has one, and 2^31-1 bools would need 268435456 bytes where four are stored, so the
  // count has to be checked against the payload before it is used.
  const Case cases[] = {
      {"bits past the count are dropped", {2, 3, 0, 0, 0, 0xFF}, {true, true, true}, false},
      {"a full last byte", {2, 8, 0, 0, 0, 0x81}, {true, false, false, false, false, false, false, true}, false},
      {"a count needing more bits than stored", {2, 10, 0, 0, 0, 0xFF}, {}, true},
      {"count with no bit bytes at all", {2, 2, 0, 0, 0}, {}, true},
      {"12 stored characters claiming 2^31-1 bools", {2, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, {}, true},
      {"negative count", {2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}, false},
      {"shorter than type and count", {2, 1, 0, 0}, {}, false},
      {"wrong type byte", {1, 1, 0, 0, 0, 0xFF}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    StoreBytes("bools", c.bytes);
    LogCapture cap;
    EXPECT_EQ(X::GetBoolArray("bools"), c.expected);
    // Compares in both directions, so a warning that appears for a quiet row fails as well as one
    // that is missing.
    EXPECT_EQ(cap.Contains("'bools'", LogLevel::Warning), c.corrupt);
  }
}

// A length is kept in one byte and counts UTF-16 units, so an element may have at most 255 units.
// One bad element refuses the whole write and the previous value stays in the store.
TEST_F(Main_PlayerPrefsXTest, StringArrayWritesAreRefusedWholeWhenAnElementIsBad) {
  const std::string car = "\xF0\x9F\x9A\x97";  // one code point, two UTF-16 units
  std::string cars128, cars127;
  for (int i = 0; i < 128; ++i) cars128 += car;
  // Dropping four bytes removes one emoji. The remaining 127 count for 254 units, and the added
  // letter brings the element to exactly 255.
  cars127 = cars128.substr(4) + "a";
  ASSERT_TRUE(X::SetStringArray("Names", {"old"}));

  struct Case {
    const char* reason;
    std::vector<std::string> elements;
    bool accepted;
  };
  const Case refusedOrNot[] = {
      {"256 ASCII characters", {"ok", std::string(256, 'x')}, false},
      {"128 emoji are 256 UTF-16 units though only 128 characters", {cars128}, false},
      {"not UTF-8: length in UTF-16 units is undefined", {"ok", "\xFF\xFE"}, false},
      {"255 units is the largest length byte", {std::string(255, 'x')}, true},
      {"127 emoji and one letter: 255 units", {cars127}, true},
  };
  for (const auto& c : refusedOrNot) {
    SCOPED_TRACE(c.reason);
    // Rows that are accepted overwrite the key, so the old value is written again before each row
    // to give the refused ones something to preserve.
    ASSERT_TRUE(X::SetStringArray("Names", {"old"}));
    LogCapture cap;
    EXPECT_EQ(X::SetStringArray("Names", c.elements), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(X::GetStringArray("Names"), c.elements);
    } else {
      EXPECT_EQ(X::GetStringArray("Names"), std::vector<std::string>{"old"}) << "refused write changed the key";
      EXPECT_TRUE(cap.Contains("'Names'", LogLevel::Error));
    }
  }

  ASSERT_TRUE(X::SetStringArray("Names", {"old"}));
  // This overload takes C strings, where an element can be null. The null sits in the middle, so
  // an implementation that wrote as it went would already have stored "a".
  const char* const withMissing[] = {"a", nullptr, "c"};
  LogCapture cap;
  EXPECT_FALSE(X::SetStringArray("Names", withMissing));
  // The message counts elements from zero, so the second one is number 1.
  EXPECT_TRUE(cap.Contains("element 1 is missing", LogLevel::Error));
  EXPECT_EQ(X::GetStringArray("Names"), std::vector<std::string>{"old"});
  const char* const complete[] = {"a", "b"};
  EXPECT_TRUE(X::SetStringArray("Names", complete));
  EXPECT_EQ(X::GetStringArray("Names"), (std::vector<std::string>{"a", "b"}));
}

// Reading is all or nothing for a damaged header or text that is too short, but looser than
// writing elsewhere: extra text is ignored, and a byte that is not valid UTF-8 is accepted
// although SetStringArray would refuse it.
TEST_F(Main_PlayerPrefsXTest, StringArrayReadsTolerateOnlyWellFormedText) {
  struct Case {
    const char* reason;
    const char* text;
    std::vector<std::string> expected;
  };
  // A Base64 header comes in groups of four characters, so a separator at position 3 cannot follow
  // a complete one. In the last row the literals are split after the escape, because the letters a
  // and b would otherwise be read as further hex digits.
  const Case cases[] = {
      {"no separator", "AwE=abc", {}},
      {"separator at position 3", "AwE|a", {}},
      {"header of another type", "AQE=|a", {}},
      {"elements shorter than the header says", "AwIC|abc", {}},
      {"length ends inside a surrogate pair", "AwE=|\xF0\x9F\x9A\x97", {}},
      {"text after the last element is ignored", "AwI=|abcdef", {"ab"}},
      {"later separators belong to the elements", "AwED|a||b", {"a", "||b"}},
      {"malformed UTF-8 byte counts as one unit",
       "AwIB|\xFF"
       "ab",
       {"\xFF"
        "a",
        "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    ASSERT_TRUE(PlayerPrefs::SetString("Names", c.text));
    EXPECT_EQ(X::GetStringArray("Names"), c.expected);
  }
}

TEST_F(Main_PlayerPrefsXTest, BoolsAreStoredAsOneOrZero) {
  ASSERT_TRUE(X::SetBool("Sound", true));
  ASSERT_TRUE(X::SetBool("Music", false));
  ASSERT_TRUE(PlayerPrefs::SetInt("Two", 2));
  // A default of -1 differs from both stored forms, so a missing key cannot pass for false.
  EXPECT_EQ(PlayerPrefs::GetInt("Sound", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Music", -1), 0);

  struct Case {
    const char* key;
    bool defaultValue;
    bool expected;
    const char* reason;
  };
  const Case cases[] = {
      {"Sound", false, true, "stored 1"},
      {"Music", true, false, "stored 0 wins over the default"},
      {"absent", true, true, "absent gives the default"},
      {"absent", false, false, "absent gives the default"},
      {"Two", true, false, "only 1 is true"},
  };
  for (const auto& c : cases) EXPECT_EQ(X::GetBool(c.key, c.defaultValue), c.expected) << c.reason;
  EXPECT_TRUE(X::GetBool("Sound"));
  EXPECT_FALSE(X::GetBool("absent"));
  EXPECT_FALSE(X::GetBool("Two"));
}

// PlayerPrefs holds 32-bit ints, so a 64-bit value is kept under two keys. The low half must be
// widened as unsigned when the halves are joined: for 0x1FFFFFFFF it is stored as -1, and adding
// that signed to 1 shifted by 32 would give 0xFFFFFFFF.
TEST_F(Main_PlayerPrefsXTest, LongsAreSplitIntoSignedHalves) {
  struct Case {
    std::int64_t value;
    int low;
    int high;
    const char* reason;
  };
  const Case cases[] = {
      {0, 0, 0, "zero"},
      {-1, -1, -1, "all bits set in both halves"},
      {0x00000000'80000000, std::numeric_limits<int>::min(), 0, "low half top bit must not sign-extend on read"},
      {0x00000001'FFFFFFFF, -1, 1, "carry between halves"},
      {std::numeric_limits<std::int64_t>::min(), 0, std::numeric_limits<int>::min(), "int64 min"},
      {std::numeric_limits<std::int64_t>::max(), -1, std::numeric_limits<int>::max(), "int64 max"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Seven is not the expected half in any row, so an output that was never assigned is noticed.
    int low = 7, high = 7;
    X::SplitLong(c.value, low, high);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    X::SetLong("Coins", c.value);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins_lowBits", 7), c.low);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins_highBits", 7), c.high);
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins")) << "nothing under the key itself";
    EXPECT_EQ(X::GetLong("Coins"), c.value);
    // With both halves present the default must not influence the result.
    EXPECT_EQ(X::GetLong("Coins", 12345), c.value);
  }

  // The halves are 10 and 11, so the result shows which half was taken from the default.
  const std::int64_t fallback = 0x0000000A'0000000B;
  EXPECT_EQ(X::GetLong("None"), 0);
  EXPECT_EQ(X::GetLong("None", fallback), fallback);
  ASSERT_TRUE(PlayerPrefs::SetInt("High_highBits", 3));
  EXPECT_EQ(X::GetLong("High", fallback), 0x00000003'0000000B) << "absent low half from the default";
  EXPECT_EQ(X::GetLong("High"), 0x00000003'00000000);
  // Minus two has the bit pattern 0xFFFFFFFE. It has to fill the low half without disturbing the
  // 10 above it.
  ASSERT_TRUE(PlayerPrefs::SetInt("Low_lowBits", -2));
  EXPECT_EQ(X::GetLong("Low", fallback), 0x0000000A'FFFFFFFE) << "absent high half from the default";
}

// Two keys make up one number, so a write that stops between them would create a value nobody
// saved. Here the new low half 3 beside the old high half 2 would read as 0x00000002'00000003.
TEST_F(Main_PlayerPrefsXTest, SetLongStoresBothHalvesOrNeither) {
  const std::int64_t old = 0x00000002'00000001, next = 0x00000004'00000003;
  // The first value is stored before the trigger exists. The trigger reacts to updates, so both
  // rows must already be in the table for the second write to be refused.
  X::SetLong("Coins", old);
  {
    // Another writer's rule refuses the second half, as a full disk or a lock could mid-write.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "prefs.sqlite").string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON prefs WHEN NEW.key = 'Coins_highBits'"
                           " BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The second connection is closed before the write under test, so the refusal comes from the
    // trigger stored in the database and not from a lock held here.
    sqlite3_close(db);
  }
  LogCapture cap;
  X::SetLong("Coins", next);
  EXPECT_TRUE(cap.Contains("'Coins_highBits'", LogLevel::Error));
  EXPECT_EQ(X::GetLong("Coins"), old) << "the low half of the new value must not sit beside the old high half";
}

// The converters take no position argument: they read or write at a static index and move it on by
// four. Code that calls them must reset the index first and keep its calls in the order of the
// data.
TEST_F(Main_PlayerPrefsXTest, BuildingBlocksAdvanceTheSharedCursor) {
  X::Bytes bytes(9);
  // Junk values are put into the shared state so that the reset by Initialize can be seen. The
  // index restarts at 1 because byte 0 is reserved for the array type, which is also why byte 0
  // stays zero below.
  X::idx = 5;
  X::endianDiff1 = 3;
  X::Initialize();
  EXPECT_EQ(X::idx, 1);
  EXPECT_EQ(X::endianDiff1, 0);
  X::ConvertInt32ToBytes(0x11223344, bytes);
  EXPECT_EQ(X::idx, 5);
  X::ConvertFloatToBytes(-2.0f, bytes);  // 0xC0000000
  EXPECT_EQ(X::idx, 9);
  EXPECT_EQ(bytes, (X::Bytes{0, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0xC0}));
  // The index stands at 9 and the buffer has 9 bytes, so four more do not fit. The bounds check
  // turns this into an exception instead of a write outside the vector.
  EXPECT_THROW(X::ConvertInt32ToBytes(1, bytes), std::out_of_range) << "writing past the buffer";

  // Reading uses the same index as writing, so without this reset the first read would start at
  // the end of the buffer.
  X::Initialize();
  EXPECT_EQ(X::ConvertBytesToInt32(bytes), 0x11223344);
  EXPECT_EQ(X::ConvertBytesToFloat(bytes), -2.0f);
  EXPECT_EQ(X::idx, 9);

  // The generic pair takes any element converter, e.g. one that stores a pair of ints per element.
  using Pair = std::pair<int, int>;
  // The number 2 is the count of four-byte parts per element. It must agree with what the
  // converter writes: one pair of ints takes eight bytes, the same size as a Vector2.
  ASSERT_TRUE(X::SetValue<Pair>("pairs", {{1, 2}, {3, 4}}, X::ArrayType::Vector2, 2,
                                [](const std::vector<Pair>& a, X::Bytes& b, int i) {
                                  X::ConvertInt32ToBytes(a[static_cast<size_t>(i)].first, b);
                                  X::ConvertInt32ToBytes(a[static_cast<size_t>(i)].second, b);
                                }));
  std::vector<Pair> pairs{{9, 9}};
  X::GetValue<Pair>("pairs", pairs, X::ArrayType::Vector2, 2, [](std::vector<Pair>& l, const X::Bytes& b) {
    // The first int is read in a statement of its own because C++ does not fix the order in which
    // function arguments are evaluated. Two reads inside one call could swap the halves, as each
    // moves the shared index.
    const int first = X::ConvertBytesToInt32(b);
    l.emplace_back(first, X::ConvertBytesToInt32(b));
  });
  EXPECT_EQ(pairs, (std::vector<Pair>{{9, 9}, {1, 2}, {3, 4}})) << "GetValue appends to the list";
  // The stored type byte says Vector2, so a request for Vector3 must stop before the converter
  // reads any bytes.
  X::GetValue<Pair>("pairs", pairs, X::ArrayType::Vector3, 3, [](std::vector<Pair>&, const X::Bytes&) {
    ADD_FAILURE() << "converter called for a mismatched type";
  });
}

// Checks that a caller can learn about a failed save from the return value, for plain ints,
// encoded arrays and raw bytes alike.
TEST_F(Main_PlayerPrefsXTest, WritesReportAStoreThatCannotSave) {
  const fs::path bad = dir_ / "not-a-database";
  // The temporary stream closes at the end of this statement, so the content is on disk before
  // Open looks at it. A run of '#' has no SQLite header, so the file cannot be opened as a
  // database.
  std::ofstream(bad, std::ios::binary) << std::string(4096, '#');
  LogCapture cap;
  ASSERT_FALSE(PlayerPrefs::Open(bad.string()));
  EXPECT_FALSE(X::SetBool("b", true));
  EXPECT_FALSE(X::SetIntArray("ints", {1}));
  EXPECT_FALSE(X::SetBoolArray("bools", {true}));
  EXPECT_FALSE(X::SetStringArray("strings", {"a"}));
  EXPECT_FALSE(X::SetVector3("v", Vec3(1)));
  EXPECT_FALSE(X::SaveBytes("raw", {3}));
  EXPECT_TRUE(cap.Contains("'strings'", LogLevel::Error));
}

}  // namespace
