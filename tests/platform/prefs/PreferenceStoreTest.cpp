/*
 * Exercises a SQLite-backed key/value store for ints, floats and strings, and a static facade over
 * it, against real files in a directory of each case's own. Several cases write through one store
 * and read back through a second store or a raw SQLite connection, so what reached the file is
 * checked apart from what the store remembers. Others take away something the store needs, such as
 * the write lock, a sound file, write permission or the process itself, then check return values,
 * the log and the file's bytes. Log checks need a capture object that is alive while the store is
 * called.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// ctest runs every case in its own process at once, so each case gets its own directory.
class PrefsStoreTest : public ::testing::Test {
 protected:
  // The process id keeps concurrent runs of the same case apart, and clearing the directory first
  // drops files left by an earlier run with the same id. The directory has to exist before a store
  // opens path_, because a missing parent makes the path unusable.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ =
        fs::temp_directory_path() / ("citydrive-prefs-" + std::string(info->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "prefs.sqlite").string();
  }
  // Stores local to a test body are already destroyed here, but the facade's store outlives the
  // body, so it is closed before its directory is removed. Close also runs after cases that never
  // opened the facade.
  void TearDown() override {
    PlayerPrefs::Close();
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::string path_;
};

// Reads the raw bytes for exact before-and-after comparison. A file that cannot be opened gives
// the same empty string as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A second connection, as another process or a hand edit would have.
struct RawDb {
  sqlite3* db = nullptr;
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db); }
  ~RawDb() { sqlite3_close(db); }
  bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  // Returns the first column of the first row. A query that fails to prepare or yields no row
  // gives an empty string, which then fails the caller's comparison. The column must not be NULL,
  // since a std::string cannot be assigned from a null pointer.
  std::string Text(const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // Finalizing ends the read, so the next query on this connection sees what other connections
    // have committed since. It does nothing for the null statement that a failed prepare leaves.
    sqlite3_finalize(s);
    return out;
  }
};

TEST_F(PrefsStoreTest, ValuesRoundTripInSessionAndAfterReopen) {
  struct IntCase {
    const char* key;
    int value;
  };
  struct FloatCase {
    const char* key;
    float value;
  };
  struct StringCase {
    const char* key;
    std::string value;
  };
  const IntCase ints[] = {
      {"int.min", std::numeric_limits<int>::min()},  // full 32-bit range, sign kept
      {"int.max", std::numeric_limits<int>::max()},
      {"int.minusOne", -1},
      {"int.zero", 0},  // zero is a value, not "absent"
  };
  const FloatCase floats[] = {
      {"float.fraction", 0.1f},  // not exact in decimal: must survive double storage
      {"float.negZero", -0.0f},  // sign of zero kept
      {"float.denormal", std::numeric_limits<float>::denorm_min()},
      {"float.max", std::numeric_limits<float>::max()},
      {"float.inf", -std::numeric_limits<float>::infinity()},
      {"float.nan", std::numeric_limits<float>::quiet_NaN()},  // SQLite turns NaN into NULL
  };
  const StringCase strings[] = {
      {"string.empty", ""},                               // empty is stored, not confused with NULL
      {"string.utf8", "Z\xC3\xBCrich \xF0\x9F\x9A\x97"},  // multi-byte and 4-byte UTF-8
      {"string.nul", std::string("a\0b", 3)},             // embedded NUL not truncated
      {"string.long", std::string(100000, 'x')},
  };
  // Runs once on the store that wrote the values and once on a fresh one, which separates a value
  // lost in the session from one lost on disk. The fallbacks 12345 and "default" match no case
  // value, so a missing key cannot pass as a stored one.
  auto check = [&](const PreferenceStore& store, const char* when) {
    SCOPED_TRACE(when);
    for (const auto& c : ints) EXPECT_EQ(store.GetInt(c.key, 12345), c.value) << c.key;
    for (const auto& c : floats) {
      const float got = store.GetFloat(c.key, 12345.0f);
      // NaN compares unequal even to itself, so an equality check would reject the right result.
      if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(got)) << c.key;
      } else {
        EXPECT_EQ(got, c.value) << c.key;
        // -0.0f == 0.0f is true, so equality alone would accept a lost sign.
        EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << c.key;
      }
    }
    for (const auto& c : strings) EXPECT_EQ(store.GetString(c.key, "default"), c.value) << c.key;
  };
  {
    // The braces destroy this store before the reopened one is built, so the second check can rely
    // only on the file.
    PreferenceStore store(path_);
    ASSERT_TRUE(store.IsPersistent());
    for (const auto& c : ints) EXPECT_TRUE(store.SetInt(c.key, c.value)) << c.key;
    for (const auto& c : floats) EXPECT_TRUE(store.SetFloat(c.key, c.value)) << c.key;
    for (const auto& c : strings) EXPECT_TRUE(store.SetString(c.key, c.value)) << c.key;
    check(store, "same session");
  }
  PreferenceStore reopened(path_);
  check(reopened, "after reopen");
}

TEST_F(PrefsStoreTest, ReadingAnotherKindGivesTheDefault) {
  enum class Kind { Int, Float, String };
  struct Case {
    Kind stored;
    Kind read;
    const char* reason;
  };
  const Case cases[] = {
      {Kind::Float, Kind::Int, "float is not truncated to an int"},
      {Kind::String, Kind::Int, "numeric text is not parsed"},
      {Kind::Int, Kind::Float, "int is not widened"},
      {Kind::String, Kind::Float, "numeric text is not parsed"},
      {Kind::Int, Kind::String, "int is not formatted as text"},
      {Kind::Float, Kind::String, "float is not formatted as text"},
  };
  // The cases share one key, so each write also has to replace the value and kind left by the case
  // before; the second case, for instance, puts the string "12" over the float 12.
  PreferenceStore store(path_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    switch (c.stored) {
      case Kind::Int:
        ASSERT_TRUE(store.SetInt("k", 12));
        break;
      case Kind::Float:
        ASSERT_TRUE(store.SetFloat("k", 12.0f));
        break;
      case Kind::String:
        ASSERT_TRUE(store.SetString("k", "12"));
        break;
    }
    // The key exists and holds 12 in another kind. A conversion would return 12, so getting -9 or
    // "dflt" below shows that the fallback was used.
    EXPECT_TRUE(store.HasKey("k"));
    switch (c.read) {
      case Kind::Int:
        EXPECT_EQ(store.GetInt("k", -9), -9);
        break;
      case Kind::Float:
        EXPECT_EQ(store.GetFloat("k", -9.0f), -9.0f);
        break;
      case Kind::String:
        EXPECT_EQ(store.GetString("k", "dflt"), "dflt");
        break;
    }
  }
  // The last write replaced both the value and its kind.
  EXPECT_EQ(store.GetFloat("k"), 12.0f);
}

TEST_F(PrefsStoreTest, HasKeyDeleteKeyAndDeleteAll) {
  PreferenceStore store(path_);
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("a", 4), 4);
  ASSERT_TRUE(store.SetInt("a", 1));
  ASSERT_TRUE(store.SetInt("b", 2));
  ASSERT_TRUE(store.SetString("", "empty key is a key"));
  EXPECT_TRUE(store.HasKey("a"));
  EXPECT_TRUE(store.HasKey(""));
  EXPECT_FALSE(store.HasKey("A")) << "keys are case-sensitive";

  EXPECT_TRUE(store.DeleteKey("a"));
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_TRUE(store.HasKey("b")) << "DeleteKey removed more than its key";
  EXPECT_TRUE(store.DeleteKey("never-set")) << "deleting a missing key is not an error";

  EXPECT_TRUE(store.DeleteAll());
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey(""));
  store.Save();
  // The first store is still open, so this one sees only what has been committed to the file.
  PreferenceStore reopened(path_);
  EXPECT_FALSE(reopened.HasKey("b")) << "deletes are committed too";
}

TEST_F(PrefsStoreTest, SqlTextInKeysAndValuesIsJustData) {
  const std::vector<std::string> texts = {
      "it's",                      // lone quote
      "\"double\"",                // identifier quotes
      "a;b",                       // statement separator
      "'); DROP TABLE prefs; --",  // classic injection
      "x' OR '1'='1",              // would match every row if concatenated
      "?1",                        // parameter syntax
  };
  PreferenceStore store(path_);
  ASSERT_TRUE(store.SetInt("sentinel", 99));
  // Each text serves as both key and value, which covers both places where caller text reaches the
  // SQL.
  for (const auto& t : texts) ASSERT_TRUE(store.SetString(t, t)) << t;
  for (const auto& t : texts) EXPECT_EQ(store.GetString(t), t) << t;
  EXPECT_EQ(store.GetInt("sentinel"), 99);
  ASSERT_TRUE(store.DeleteKey("x' OR '1'='1"));
  EXPECT_EQ(store.GetInt("sentinel"), 99) << "a crafted key deleted other rows";

  RawDb raw(path_);
  // Seven rows were written, six texts and the sentinel, and one text was deleted, which leaves 6,
  // the same as texts.size().
  EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), std::to_string(texts.size()));
}

TEST_F(PrefsStoreTest, RefusedWriteIsReportedAndKeepsTheOldValue) {
  PreferenceStore store(path_);
  ASSERT_TRUE(store.SetInt("CarID", 1));
  // SQLite's locks work between connections, so the store can only be blocked from a connection
  // other than its own.
  RawDb other(path_);
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));  // holds the write lock
  {
    // While the lock is held, the writes must return false and the log must name both keys. After
    // the rollback the same store still gives 1 for CarID and not the refused 2, so a refused
    // write may not linger in memory either.
    LogCapture cap;
    EXPECT_FALSE(store.SetInt("CarID", 2));
    EXPECT_FALSE(store.SetString("Name", "x"));
    EXPECT_FALSE(store.DeleteKey("CarID"));
    EXPECT_TRUE(cap.Contains("'CarID'", LogLevel::Error));
    EXPECT_TRUE(cap.Contains("'Name'", LogLevel::Error));
  }
  ASSERT_TRUE(other.Exec("ROLLBACK"));
  EXPECT_EQ(store.GetInt("CarID"), 1);
  EXPECT_FALSE(store.HasKey("Name"));
  EXPECT_TRUE(store.SetInt("CarID", 3)) << "the store recovers once the lock is gone";
  EXPECT_EQ(store.GetInt("CarID"), 3);
}

TEST_F(PrefsStoreTest, UnusableFileIsReportedLeftAloneAndWritesFail) {
  struct Case {
    const char* reason;
    // The path may name a regular file, a directory or nothing at all, and that decides what the
    // checks below can compare.
    std::function<std::string(const fs::path& dir)> make;  // returns the path to open
  };
  const Case cases[] = {
      {"text file, not a database",
       [](const fs::path& dir) {
         const fs::path p = dir / "prefs.sqlite";
         std::ofstream(p, std::ios::binary) << std::string(4096, 'z') << "not sqlite";
         return p.string();
       }},
      {"truncated SQLite header",
       [](const fs::path& dir) {
         const fs::path p = dir / "prefs.sqlite";
         // The 15 characters and the NUL make up SQLite's whole 16-byte magic string, so the file
         // looks like a database until the 0xff bytes behind it are read.
         std::ofstream(p, std::ios::binary) << "SQLite format 3" << '\0' << std::string(200, '\xff');
         return p.string();
       }},
      {"directory in the way",
       [](const fs::path& dir) {
         fs::create_directory(dir / "prefs.sqlite");
         return (dir / "prefs.sqlite").string();
       }},
      {"parent directory missing", [](const fs::path& dir) { return (dir / "missing" / "prefs.sqlite").string(); }},
      {"a real save with a damaged table page (its header reads fine; opening for writing used to switch it to WAL)",
       [](const fs::path& dir) {
         const fs::path p = dir / "prefs.sqlite";
         {
           // The store must be closed before the damage is done, so that the rows are in the main
           // file and no log can supply a sound copy of the page. 300 values of 40 bytes make
           // 12,000 bytes, more than one 4096-byte page holds.
           PreferenceStore store(p.string());
           for (int i = 0; i < 300; ++i) EXPECT_TRUE(store.SetString("key" + std::to_string(i), std::string(40, 'v')));
         }
         fs::remove(dir / "prefs.sqlite-wal");
         fs::remove(dir / "prefs.sqlite-shm");
         // Opening with in and out together keeps the existing contents; out alone would truncate
         // the file.
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(4096);  // page 2: the prefs table's root
         f << std::string(64, '\xa5');
         return p.string();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // An empty directory for each case keeps one case's files out of the next one's count.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string path = c.make(dir_);
    // Taken before the store touches the path, since opening alone could already change the file.
    // A directory or a missing file gives an empty string, which also makes the count below expect
    // no regular files.
    const std::string before = fs::is_regular_file(path) ? ReadFile(path) : "";
    {
      LogCapture cap;
      PreferenceStore store(path);
      EXPECT_TRUE(cap.Contains(path, LogLevel::Error)) << "error must name the file";
      EXPECT_FALSE(store.IsPersistent());
      EXPECT_EQ(store.GetInt("CarID", 5), 5);
      // The write returns false because nothing reaches the file, yet this store keeps the value
      // in memory: the read before it gives the fallback 5, the read after it gives 2. A write
      // refused by a lock differs, as it leaves the old value in place.
      EXPECT_FALSE(store.SetInt("CarID", 2)) << "a write that is not saved must not report success";
      EXPECT_TRUE(cap.Contains("'CarID'", LogLevel::Error));
      EXPECT_EQ(store.GetInt("CarID", 5), 2) << "this run still sees its own settings";
    }
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(ReadFile(path), before) << "file was modified";
    }
    // Counted after the store is destroyed, so files left behind by closing would show up too.
    size_t entries = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) entries += e.is_regular_file();
    EXPECT_EQ(entries, before.empty() ? 0u : 1u) << "journal or database files were created next to it";
  }
}

TEST_F(PrefsStoreTest, MovedStoreKeepsTheDatabase) {
  PreferenceStore first(path_);
  ASSERT_TRUE(first.SetInt("a", 1));
  PreferenceStore second(std::move(first));
  EXPECT_EQ(second.GetInt("a"), 1);
  EXPECT_TRUE(second.SetInt("b", 2));
  // This store already has a database of its own, so the assignment must replace it and take over
  // the path along with the data.
  PreferenceStore third(dir_.string() + "/other.sqlite");
  third = std::move(second);
  EXPECT_EQ(third.GetInt("b"), 2);
  EXPECT_EQ(third.path(), path_);
  LogCapture cap;
  // Using the moved-from object is deliberate: it must stay callable, refuse writes and answer
  // reads with the fallback.
  EXPECT_FALSE(first.SetInt("c", 3)) << "a moved-from store has nothing to write to";
  EXPECT_EQ(first.GetInt("a", -1), -1);
}

TEST_F(PrefsStoreTest, PlayerPrefsFacadeWritesTheOpenedFile) {
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  EXPECT_TRUE(PlayerPrefs::SetInt("CarID", 2));
  EXPECT_TRUE(PlayerPrefs::SetFloat("Volume", 0.5f));
  EXPECT_TRUE(PlayerPrefs::SetString("Name", "Ana"));
  PlayerPrefs::Save();
  // Closing drops the facade's store, so the reads below come from the file and not from the first
  // session.
  PlayerPrefs::Close();

  ASSERT_TRUE(PlayerPrefs::Open(path_));
  EXPECT_EQ(PlayerPrefs::GetInt("CarID"), 2);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Ana");
  EXPECT_TRUE(PlayerPrefs::DeleteKey("Name"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Name"));
  RawDb raw(path_);
  // SQLite converts a stored integer when it is asked for as text, hence "2".
  EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'CarID'"), "2");
  EXPECT_TRUE(PlayerPrefs::DeleteAll());
  // The facade is still open, so a count of 0 on another connection shows that the delete was
  // committed without a Save or Close.
  EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), "0");
}

TEST_F(PrefsStoreTest, DefaultPathIsTheSdlPrefPath) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser keeps SDL's pref path under /libsdl, mounted by the page";
#endif
  // SDL resolves the user data directory from XDG_DATA_HOME on Linux; point it here, not at $HOME.
  ASSERT_EQ(setenv("XDG_DATA_HOME", dir_.c_str(), 1), 0);
  // The variable is needed only during this call and is removed right after it, before any check
  // can fail. No store is opened here, yet the directory must exist afterwards.
  const std::string path = PreferenceStore::DefaultPath();
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(path, (dir_ / "CityDrive" / "CityDrive" / "prefs.sqlite").string());
  EXPECT_TRUE(fs::is_directory(dir_ / "CityDrive" / "CityDrive")) << "the directory is created for the store";
}

// Derives the value from the index, so the parent can recompute what the child wrote and the pipe
// carries only the index. For example, 0 gives -1000000 and 500 gives 2959500. The fallback -1 in
// the final check cannot pass for a value, since 999999 is not a multiple of 7919.
int ChildValue(int i) { return i * 7919 - 1000000; }

// A writer killed with SIGKILL at an arbitrary point must not lose any write that had returned.
TEST_F(PrefsStoreTest, KilledWriterLosesNoWriteThatReturned) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build has no processes to kill";
#endif
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    PreferenceStore store(path_);
    for (int i = 0; i < 10'000'000; ++i) {
      const std::string key = std::string("k").append(std::to_string(i));
      // Odd indexes are stored as text and even ones as ints; the final check picks its getter by
      // the same rule.
      const bool ok = i % 2 ? store.SetString(key, std::to_string(ChildValue(i))) : store.SetInt(key, ChildValue(i));
      // _exit skips destructors and exit handlers, so the forked copy neither runs the fixture's
      // TearDown on the shared directory nor reports test results of its own.
      if (!ok) _exit(2);
      // Sent only after the store has returned true, so an index the parent reads stands for a
      // write that must survive. An int is far below the size up to which pipe writes are atomic,
      // so a kill cannot leave half an index.
      if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
    _exit(0);
  }
  // If the parent kept its copy of the write end, read would never report end of file and the loop
  // after the kill would hang.
  close(fds[1]);
  int last = -1, reported = 0;
  while (last < 500 && read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported))
    last = reported;
  // Indexes still in the pipe at the kill also stand for writes that had returned, so the pipe is
  // drained to its end to find the true last one.
  kill(child, SIGKILL);
  while (read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) last = reported;
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that finished or failed by itself would prove nothing about being killed.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer stopped on its own (exit " << WEXITSTATUS(status) << ") before it was killed";
  ASSERT_GE(last, 500);

  {
    RawDb raw(path_);
    EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
  }
  PreferenceStore reopened(path_);
  ASSERT_TRUE(reopened.IsPersistent());
  int missing = 0;
  // Indexes arrive in order from 0, so last stands for last + 1 reported writes. A later write may
  // or may not have been kept and is not judged.
  for (int i = 0; i <= last; ++i) {
    const std::string key = std::string("k").append(std::to_string(i));
    const bool same =
        i % 2 ? reopened.GetString(key) == std::to_string(ChildValue(i)) : reopened.GetInt(key, -1) == ChildValue(i);
    // Names only the first five losses, while the counter goes on to cover them all.
    if (!same && ++missing <= 5) ADD_FAILURE() << key << " was reported written but is lost";
  }
  EXPECT_EQ(missing, 0) << "of " << last + 1 << " reported writes";
}

// A saved game on a read-only medium, or a folder the player made read-only: the values are read
// and served, writes are refused, the file and folder stay exactly as they were. Root can write
// anything, so the opening runs in a child that drops to an unprivileged user first.
TEST_F(PrefsStoreTest, ReadOnlyStoreServesItsValues) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build has no processes to run the unprivileged reader in";
#endif
  struct Case {
    bool folderReadOnly;
    const char* reason;
  };
  const Case cases[] = {
      {false, "the file read-only, its folder writable"},
      {true, "the file and its folder read-only: the write-ahead log cannot even be set up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Deleting the folder's entries needs write permission on the folder, so this comes before
    // remove_all.
    fs::permissions(dir_, fs::perms::all);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      PreferenceStore store(path_);
      ASSERT_TRUE(store.SetInt("CarID", 3));
      ASSERT_TRUE(store.SetString("Name", "Sedan"));
    }
    const std::string before = ReadFile(path_);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (c.folderReadOnly)
      fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group goes first, because after setuid the process no longer has the right to change
      // it. Exit code 10 means that dropping the rights failed. Without root neither call runs, as
      // the permission bits already apply.
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
      // The child reports through its exit code, because failures recorded in a forked copy of the
      // test never reach the parent.
      LogCapture log;
      PreferenceStore store(path_);
      if (!store.IsReadOnly()) _exit(11);
      if (store.GetInt("CarID") != 3 || store.GetString("Name") != "Sedan") _exit(12);
      if (store.SetInt("CarID", 4) || store.DeleteKey("Name")) _exit(13);
      if (store.GetInt("CarID") != 3) _exit(14);
      if (!log.Contains("read-only", LogLevel::Warning) || !log.Contains("'CarID'", LogLevel::Error)) _exit(15);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only for a child that exited by itself, so death by a signal is
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    // 11 not read-only, 12 values not served, 13 a write reported success, 14 a write went through,
    // 15 the log does not say so.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path_), before) << "the file was changed";
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir_)) entries += e.is_regular_file();
    // In a writable folder SQLite may place files beside the database, so the count is checked
    // only for the read-only one.
    if (c.folderReadOnly) {
      EXPECT_EQ(entries, 1u) << "nothing can appear in a read-only folder";
    }
    // Write permission is given back so that TearDown can delete what the folder holds.
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  }
}

}  // namespace
}  // namespace platform
