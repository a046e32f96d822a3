#include "platform/prefs/PreferenceStore.h"

#include <SDL.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

#include "platform/core/Log.h"

namespace platform {
namespace {

// Stored in the kind column; never renumber, files on players' devices carry these.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

constexpr int kBusyTimeoutMs = 100;

const char* const kStatementSql[] = {
    "SELECT kind, value FROM prefs WHERE key = ?1",
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

// WAL with synchronous=NORMAL: a commit has been written to the WAL file before it returns, so
// killing the process loses nothing; only an OS crash or power cut can drop the latest commits (the
// file stays consistent), and the main thread never waits for an fsync per preference.
const char* const kSetupSql =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;"
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT NOT NULL PRIMARY KEY, kind INTEGER NOT NULL, value);";

// A null pointer would bind SQL NULL, so an empty key or value needs a real empty string.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                             SQLITE_UTF8);
}

// Leaves a cached statement ready for its next use, whichever way the caller returns.
struct StatementReset {
  sqlite3_stmt* statement;
  ~StatementReset() {
    if (!statement) return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

std::string Quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.append(1, '\'').append(text).append(1, '\'');
  return out;
}

// The path as the file part of an SQLite URI: '%', '?' and '#' would end or escape it.
std::string UriPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

PreferenceStore::PreferenceStore(const std::string& path) : path_(path) {
  if (path_.empty()) {
    Log::Error("Preferences: no file to keep them in; settings last for this run only");
  } else if (OpenFile()) {
    persistent_ = true;
    return;
  }
  OpenInMemory();
}

PreferenceStore::~PreferenceStore() { CloseHandle(); }

PreferenceStore::PreferenceStore(PreferenceStore&& other) noexcept
    : path_(std::move(other.path_)),
      db_(std::exchange(other.db_, nullptr)),
      persistent_(std::exchange(other.persistent_, false)),
      readOnly_(std::exchange(other.readOnly_, false)) {
  for (int i = 0; i < kStatementCount; ++i) statements_[i] = std::exchange(other.statements_[i], nullptr);
}

PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept {
  if (this != &other) {
    CloseHandle();
    path_ = std::move(other.path_);
    db_ = std::exchange(other.db_, nullptr);
    persistent_ = std::exchange(other.persistent_, false);
    readOnly_ = std::exchange(other.readOnly_, false);
    for (int i = 0; i < kStatementCount; ++i) statements_[i] = std::exchange(other.statements_[i], nullptr);
  }
  return *this;
}

std::string PreferenceStore::DefaultPath() {
  char* dir = SDL_GetPrefPath("CityDrive", "CityDrive");
  if (!dir) {
    Log::Error(std::string("Preferences: no user data directory: ") + SDL_GetError());
    return {};
  }
  std::string path = std::string(dir) + "prefs.sqlite";
  SDL_free(dir);
  return path;
}

namespace {

// Checks an existing file without writing a byte of it (immutable: no journal, no WAL, no shared memory):
// a file that is not a database, or a damaged one, must stay exactly as it was so it can be rescued.
// Empty when the file is fine to open for writing; otherwise why not.
std::string ProbeReadOnly(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0 || ec) return {};
  sqlite3* db = nullptr;
  const std::string uri = "file:" + UriPath(path) + "?immutable=1";
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  std::string why;
  if (rc == SQLITE_CANTOPEN) {
    sqlite3_close(db);
    return {};  // unreadable here: the normal open decides (read-only folder, permissions)
  }
  if (rc == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(check);
      if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!text || std::string_view(text) != "ok") why = std::string("integrity check: ") + (text ? text : "failed");
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(check);
    // A prefs table the statements cannot use would only be found after the writing open changed the file.
    if (why.empty() && rc == SQLITE_OK &&
        sqlite3_exec(db, "SELECT 1 FROM prefs LIMIT 0", nullptr, nullptr, nullptr) == SQLITE_OK) {
      for (const char* sql : {kStatementSql[0], kStatementSql[1], kStatementSql[2], kStatementSql[3]}) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK) break;
      }
    }
  }
  if (why.empty() && rc != SQLITE_OK) why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close(db);
  return why;
}

}  // namespace

bool PreferenceStore::OpenFile() {
  if (const std::string why = ProbeReadOnly(path_); !why.empty()) return Refuse(why);
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Reading the schema checks the header before anything is written, so a file that is not a
    // database is refused untouched.
    rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  // SQLite falls back to reading when the file cannot be written; a write-ahead-log file in a
  // folder that cannot be written cannot even be read that way. Either way the saved values are
  // served as they are, and no set-up (which writes) is tried.
  if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1) return OpenReadOnly(false);
  if (rc == SQLITE_CANTOPEN || rc == SQLITE_READONLY) return OpenReadOnly(true);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSetupSql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && Prepare()) return true;
  return Refuse(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
}

bool PreferenceStore::OpenReadOnly(bool reopen) {
  if (reopen) {
    CloseHandle();
    // immutable: nothing can write a file in a folder nobody can write, so SQLite may read it
    // without the shared-memory file it would otherwise have to create next to it.
    const std::string uri = "file:" + UriPath(path_) + "?immutable=1";
    const int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) return Refuse(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  }
  if (!PrepareReads()) return Refuse(sqlite3_errmsg(db_));
  Log::Warning("Preferences: " + Quoted(path_) + " is read-only; its values are read, changes will not be saved");
  readOnly_ = true;
  return true;
}

bool PreferenceStore::Refuse(const std::string& reason) {
  Log::Error("Preferences: cannot use " + Quoted(path_) + " (" + reason +
             "); the file is left as it is and settings last for this run only");
  CloseHandle();
  return false;
}

void PreferenceStore::OpenInMemory() {
  if (sqlite3_open(":memory:", &db_) == SQLITE_OK &&
      sqlite3_exec(db_, kSetupSql, nullptr, nullptr, nullptr) == SQLITE_OK && Prepare())
    return;
  Log::Error("Preferences: no in-memory stand-in either; settings are not kept at all");
  CloseHandle();
}

bool PreferenceStore::PrepareReads() {
  // A read-only file that never held a preference has no table: it reads as empty.
  if (sqlite3_exec(db_, "SELECT 1 FROM prefs LIMIT 0", nullptr, nullptr, nullptr) != SQLITE_OK) return true;
  return sqlite3_prepare_v3(db_, kStatementSql[kSelect], -1, SQLITE_PREPARE_PERSISTENT, &statements_[kSelect],
                            nullptr) == SQLITE_OK;
}

bool PreferenceStore::Prepare() {
  for (int i = 0; i < kStatementCount; ++i) {
    if (sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) != SQLITE_OK)
      return false;
  }
  return true;
}

void PreferenceStore::CloseHandle() {
  for (auto& statement : statements_) {
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

bool PreferenceStore::Find(std::string_view key) const {
  sqlite3_stmt* select = statements_[kSelect];
  if (!select) return false;
  BindText(select, 1, key);
  int rc = sqlite3_step(select);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE)
    Log::Error("Preferences: cannot read " + Quoted(key) + " from " + Quoted(path_) + ": " + sqlite3_errmsg(db_));
  return false;
}

bool PreferenceStore::Find(std::string_view key, int kind) const {
  return Find(key) && sqlite3_column_int(statements_[kSelect], 0) == kind;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  StatementReset reset{statements_[kSelect]};
  return Find(key);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  StatementReset reset{statements_[kSelect]};
  if (!Find(key, kInt)) return defaultValue;
  return sqlite3_column_int(statements_[kSelect], 1);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  StatementReset reset{statements_[kSelect]};
  if (!Find(key, kFloat)) return defaultValue;
  // SQLite stores NaN as NULL.
  if (sqlite3_column_type(statements_[kSelect], 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(sqlite3_column_double(statements_[kSelect], 1));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  StatementReset reset{statements_[kSelect]};
  if (!Find(key, kString)) return std::string(defaultValue);
  sqlite3_stmt* select = statements_[kSelect];
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 1))) : std::string();
}

bool PreferenceStore::Commit(sqlite3_stmt* statement, std::string_view what) {
  if (readOnly_) {
    Log::Error("Preferences: cannot " + std::string(what) + " in " + Quoted(path_) + ": the file is read-only");
    return false;
  }
  if (!statement) {
    Log::Error("Preferences: cannot " + std::string(what) + ": no store is open");
    return false;
  }
  if (sqlite3_step(statement) != SQLITE_DONE) {
    Log::Error("Preferences: cannot " + std::string(what) + " in " + Quoted(path_) + ": " + sqlite3_errmsg(db_));
    return false;
  }
  if (!persistent_) {
    Log::Error("Preferences: cannot " + std::string(what) + " in " + Quoted(path_) +
               ": the file is not usable, the change lasts for this run only");
    return false;
  }
  return true;
}

bool PreferenceStore::ReadBackFailed(std::string_view key) const {
  Log::Error("Preferences: cannot store " + Quoted(key) + " in " + Quoted(path_) +
             ": the value read back differs from the one written (the file may be damaged)");
  return false;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
  sqlite3_stmt* upsert = statements_[kUpsert];
  if (upsert) {
    BindText(upsert, 1, key);
    sqlite3_bind_int(upsert, 2, kInt);
    sqlite3_bind_int(upsert, 3, value);
  }
  {
    StatementReset reset{upsert};
    if (!Commit(upsert, "store " + Quoted(key))) return false;
  }
  StatementReset reset{statements_[kSelect]};
  if (!Find(key, kInt) || sqlite3_column_int(statements_[kSelect], 1) != value) return ReadBackFailed(key);
  return true;
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
  sqlite3_stmt* upsert = statements_[kUpsert];
  if (upsert) {
    BindText(upsert, 1, key);
    sqlite3_bind_int(upsert, 2, kFloat);
    sqlite3_bind_double(upsert, 3, static_cast<double>(value));
  }
  {
    StatementReset reset{upsert};
    if (!Commit(upsert, "store " + Quoted(key))) return false;
  }
  const float back = GetFloat(key, value == 0.0f ? 1.0f : 0.0f);
  if (!(back == value || (std::isnan(back) && std::isnan(value)))) return ReadBackFailed(key);
  return true;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  sqlite3_stmt* upsert = statements_[kUpsert];
  if (upsert) {
    BindText(upsert, 1, key);
    sqlite3_bind_int(upsert, 2, kString);
    BindText(upsert, 3, value);
  }
  {
    StatementReset reset{upsert};
    if (!Commit(upsert, "store " + Quoted(key))) return false;
  }
  StatementReset reset{statements_[kSelect]};
  if (!Find(key, kString)) return ReadBackFailed(key);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statements_[kSelect], 1));
  const std::string_view back =
      text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(statements_[kSelect], 1)))
           : std::string_view();
  if (back != value) return ReadBackFailed(key);
  return true;
}

bool PreferenceStore::SetInts(std::span<const std::pair<std::string_view, int>> values) {
  std::string what = "store";
  for (const auto& [key, value] : values) what.append(" ").append(Quoted(key));
  if (readOnly_ || !statements_[kUpsert]) return Commit(statements_[kUpsert], what);  // says why not
  auto step = [this](Statement which) {
    StatementReset reset{statements_[which]};
    return sqlite3_step(statements_[which]) == SQLITE_DONE;
  };
  bool ok = step(kBegin);
  for (const auto& [key, value] : values) {
    if (!ok) break;
    BindText(statements_[kUpsert], 1, key);
    sqlite3_bind_int(statements_[kUpsert], 2, kInt);
    sqlite3_bind_int(statements_[kUpsert], 3, value);
    ok = step(kUpsert);
  }
  ok = ok && step(kCommit);
  if (!ok) {
    const std::string reason = sqlite3_errmsg(db_);
    step(kRollback);  // nothing of the batch stays
    Log::Error("Preferences: cannot " + what + " in " + Quoted(path_) + ": " + reason);
    return false;
  }
  if (!persistent_) {
    Log::Error("Preferences: cannot " + what + " in " + Quoted(path_) +
               ": the file is not usable, the change lasts for this run only");
    return false;
  }
  return true;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
  sqlite3_stmt* erase = statements_[kDelete];
  if (erase) BindText(erase, 1, key);
  StatementReset reset{erase};
  return Commit(erase, "delete " + Quoted(key));
}

bool PreferenceStore::DeleteAll() {
  StatementReset reset{statements_[kDeleteAll]};
  return Commit(statements_[kDeleteAll], "delete every key");
}

namespace {
std::unique_ptr<PreferenceStore> g_store;
}  // namespace

bool PlayerPrefs::Open(const std::string& path) {
  g_store.reset();  // let go of the old file before opening the new one, which may be the same
  g_store = std::make_unique<PreferenceStore>(path);
  return g_store->IsPersistent();
}

void PlayerPrefs::Close() { g_store.reset(); }

PreferenceStore& PlayerPrefs::Store() {
  if (!g_store) g_store = std::make_unique<PreferenceStore>(PreferenceStore::DefaultPath());
  return *g_store;
}

}  // namespace platform
