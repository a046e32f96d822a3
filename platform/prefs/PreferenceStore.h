#pragma once

// Player preferences: 32-bit ints, floats and strings under string keys, kept in one SQLite table.

#include <span>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// One preferences database. Every Set/Delete is committed before it returns; Save() has nothing left to do.
///
/// A key holds one kind of value. Reading it as another kind gives the default (GetInt on a float key
/// returns defaultValue), the way game engines' preference stores behave.
///
/// A file that can be read but not written (the file or its folder read-only) is opened read-only: its
/// values are served and every write returns false with an error, as with any refused write.
///
/// An existing file is probed read-only first (header and integrity check) and opened for writing only
/// when that passes. When the file cannot be used (not a SQLite database, damaged, unreadable, no path),
/// the error is logged
/// naming the file, the file is left exactly as it was, and the store keeps values in memory for this
/// run only: reads see what this run wrote (else defaults), and every write returns false because
/// nothing reaches the disk.
class PreferenceStore {
 public:
  /// Opens the database at `path`, creating it when missing.
  explicit PreferenceStore(const std::string& path);
  ~PreferenceStore();
  PreferenceStore(PreferenceStore&& other) noexcept;
  PreferenceStore& operator=(PreferenceStore&& other) noexcept;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// <user data dir>/prefs.sqlite by the SDL_GetPrefPath convention (org and app "CityDrive"); the
  /// directory is created. Empty when the platform has no such directory.
  static std::string DefaultPath();

  const std::string& path() const { return path_; }
  /// True when the values come from the file (also when it is read-only); false for the in-memory
  /// stand-in described above.
  bool IsPersistent() const { return persistent_; }
  /// True when the file is served read-only and every write is refused.
  bool IsReadOnly() const { return readOnly_; }

  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

  /// False (with an error naming the key) when the value was not stored durably or did not read back
  /// as written: database locked,
  /// read-only or broken, or the in-memory stand-in. A refused write leaves the old value in place.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  /// Stores every pair in one transaction: all are stored, or (false, with an error) none is.
  bool SetInts(std::span<const std::pair<std::string_view, int>> values);
  /// Same failure rule as the setters; deleting a missing key succeeds.
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  /// Kept for callers written against engines that batch writes; everything is already committed.
  void Save() {}

 private:
  enum Statement { kSelect, kUpsert, kDelete, kDeleteAll, kBegin, kCommit, kRollback, kStatementCount };

  bool OpenFile();
  /// Logs a write whose value did not read back; returns false.
  bool ReadBackFailed(std::string_view key) const;
  /// Serves the file's values without writing; `reopen` opens it again as an immutable file first.
  bool OpenReadOnly(bool reopen);
  /// Logs why the file is not used and closes it; returns false.
  bool Refuse(const std::string& reason);
  void OpenInMemory();
  bool Prepare();
  bool PrepareReads();
  void CloseHandle();
  /// Runs a prepared write whose parameters are bound; `what` names it in the error ("store 'CarID'").
  bool Commit(sqlite3_stmt* statement, std::string_view what);
  /// Steps kSelect onto the row for `key` (optionally only when it holds `kind`); the caller resets it.
  bool Find(std::string_view key) const;
  bool Find(std::string_view key, int kind) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kStatementCount] = {};
  bool persistent_ = false;
  bool readOnly_ = false;
};

/// The process-wide store game code talks to: `platform::PlayerPrefs::SetInt("CarID", 2)`.
/// Opens PreferenceStore::DefaultPath() on first use unless Open() pointed it elsewhere.
/// Main thread only, like the rest of the frame loop.
class PlayerPrefs {
 public:
  /// Replaces the process-wide store with one at `path` (tests, tools). Returns IsPersistent().
  static bool Open(const std::string& path);
  /// Closes the process-wide store; the next call reopens the default path.
  static void Close();
  static PreferenceStore& Store();

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Store().GetFloat(key, defaultValue); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  static bool SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
  static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
  static bool SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
  static bool SetInts(std::span<const std::pair<std::string_view, int>> values) { return Store().SetInts(values); }
  static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
  static bool DeleteAll() { return Store().DeleteAll(); }
  static void Save() { Store().Save(); }
};

}  // namespace platform
