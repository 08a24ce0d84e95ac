/*
 * Keeps typed settings in one SQLite table and serves them through prepared statements. The public
 * calls lock one shared state and work on its current store, which Open sets to the settings file,
 * a fresh file after a damaged one was moved aside, or a memory copy of a file that may not be
 * written. Without such a store, the first access makes an empty one in memory, so settings work
 * before Open and after Close but are not kept. Reads fall back to the caller's default when a key
 * is missing or has another type.
 */
#include "engine/io/player_prefs.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/platform/log.hpp"
#include "engine/platform/trace.hpp"

namespace engine {
namespace {

// `value` has no declared type, so SQLite keeps what was bound without converting it; the `type`
// column says how to read it back.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";

// Indexed by PrefType's numeric value and stored in the file, so the order must match the enum and
// a renamed entry would make existing rows unreadable.
constexpr const char* kTypeNames[] = {"int", "float", "string"};

// A row with an unknown name counts as missing in Find and is skipped by Entries.
std::optional<PrefType> ParseTypeName(std::string_view name) {
  for (int i = 0; i < 3; ++i) {
    if (name == kTypeNames[i]) return static_cast<PrefType>(i);
  }
  return std::nullopt;
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

// Why opening a store failed, and whether the file itself is to blame.
struct OpenFailure {
  std::string cause;
  bool damaged = false;
};

// Decides whether Open may move the file aside. The mask strips extended codes: 267
// (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT. SQLITE_ERROR counts because a `prefs` table
// with other columns fails that way when the statements are prepared. A busy or unopenable file is
// not damaged and stays in place.
bool IsDamageCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
         primary == SQLITE_ERROR;
}

// One open store (file or memory) with its prepared statements.
class Store {
 public:
  static std::unique_ptr<Store> OpenFile(const std::filesystem::path& path, OpenFailure& failure);
  static std::unique_ptr<Store> OpenMemory();
  // An in-memory store holding a copy of the settings of the file at `path`, read without
  // writing anything beside it (for a folder the run may not write); none when it cannot be read.
  static std::unique_ptr<Store> CopyReadOnly(const std::filesystem::path& path, std::string& why);

  // On a hit the statement still stands on its row: read the value, then call Done. After nullopt
  // it is already reset.
  std::optional<std::pair<PrefType, sqlite3_stmt*>> Find(std::string_view key);
  void Done() { sqlite3_reset(get_.get()); }
  bool Set(std::string_view key, PrefType type, const std::function<void(sqlite3_stmt*)>& bind);
  bool Has(std::string_view key);
  void Delete(std::string_view key);
  void DeleteAll();
  std::vector<PlayerPrefs::Entry> Entries();

  // Empty for stores in memory, including the copy of a read-only file.
  std::filesystem::path path;

 private:
  bool Prepare(OpenFailure& failure);
  bool Run(sqlite3_stmt* statement, std::string_view what);

  // Declared before the statements, so they are finalized before the connection closes.
  Database db_;
  Statement get_, set_, has_, delete_, deleteAll_, list_;
};

int Exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    if (firstValue != nullptr && firstValue->empty()) {
      const unsigned char* text = sqlite3_column_text(raw, 0);
      *firstValue = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::unique_ptr<Store> Store::OpenFile(const std::filesystem::path& path, OpenFailure& failure) {
  auto store = std::make_unique<Store>();
  store->path = path;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Taken over before the result is checked, since a failed open usually still yields a handle,
  // needed for its message and due to be closed.
  store->db_.reset(raw);
  if (rc != SQLITE_OK) {
    failure = {raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), IsDamageCode(rc)};
    return nullptr;
  }
  sqlite3_busy_timeout(raw, 2000);
  sqlite3_extended_result_codes(raw, 1);

  auto fail = [&](int code, const char* step) {
    failure = {std::string(step) + ": " + sqlite3_errmsg(raw), IsDamageCode(code)};
    return nullptr;
  };
  std::string mode;
  if ((rc = Exec(raw, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc, "journal");
  // SQLite reports no error when it cannot switch the journal; it answers with the mode still in
  // force, so the answer has to be compared.
  if (mode != "wal") {
    failure = {"journal mode is \"" + mode + "\" instead of wal", false};
    return nullptr;
  }
  // With a write-ahead log, FULL syncs the log at each commit, so a setting once written survives
  // a power cut.
  if ((rc = Exec(raw, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "synchronous");
  if ((rc = Exec(raw, kSchema)) != SQLITE_OK) return fail(rc, "schema");
  std::string check;
  if ((rc = Exec(raw, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "check");
  // Damage found by the check comes back as rows of text under a successful code.
  if (check != "ok") {
    failure = {"integrity check: " + check, true};
    return nullptr;
  }
  if (!store->Prepare(failure)) return nullptr;
  return store;
}

// Returns a store even if it could not be set up. Its missing statements are null, which the
// methods test for, so reads then give defaults and writes do nothing.
std::unique_ptr<Store> Store::OpenMemory() {
  auto store = std::make_unique<Store>();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  store->db_.reset(raw);
  OpenFailure failure;
  if (Exec(raw, kSchema) != SQLITE_OK || !store->Prepare(failure)) {
    Debug::LogError("PlayerPrefs: cannot start the in-memory store");
  }
  return store;
}

std::unique_ptr<Store> Store::CopyReadOnly(const std::filesystem::path& path, std::string& why) {
  auto store = std::make_unique<Store>();
  sqlite3* raw = nullptr;
  // SQLITE_OPEN_URI also applies to ATTACH below; without it the "file:" text would be taken as a
  // plain file name.
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                  nullptr);
  store->db_.reset(raw);
  if (raw == nullptr || Exec(raw, kSchema) != SQLITE_OK) {
    why = "no in-memory store";
    return nullptr;
  }
  // The path as a URI: the characters a URI gives a meaning escaped.
  std::string uri = "file:";
  for (char c : path.string()) {
    // '#' becomes "%23", for example. The quote is escaped because the URI also stands inside a
    // quoted SQL string, which it would end.
    if (c == '%' || c == '?' || c == '#' || c == '\'') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  // Read-only with the write-ahead log where SQLite can read it so; otherwise the file as it
  // stands (a folder without the log's index file cannot have one made).
  for (const char* mode : {"?mode=ro", "?immutable=1"}) {
    const std::string attach = "ATTACH DATABASE '" + uri + mode + "' AS disk";
    int rc = Exec(raw, attach.c_str());
    if (rc == SQLITE_OK) {
      rc = Exec(raw, "INSERT INTO prefs(key, type, value) SELECT key, type, value FROM disk.prefs");
      // Detached after success and failure alike: the finished copy keeps no hold on the file, and
      // the second attempt needs the name `disk` free.
      Exec(raw, "DETACH DATABASE disk");
      if (rc == SQLITE_OK) {
        OpenFailure failure;
        if (!store->Prepare(failure)) {
          why = failure.cause;
          return nullptr;
        }
        return store;
      }
    }
    why = sqlite3_errmsg(raw);
  }
  return nullptr;
}

// Needs the table to exist, as SQLite checks names while preparing. The write statement replaces
// type and value together on a known key, so an int saved again as a string remains one row. The
// first failure ends the loop and leaves later statements null.
bool Store::Prepare(OpenFailure& failure) {
  struct Row {
    Statement* statement;
    const char* sql;
  };
  const Row rows[] = {
      {&get_, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&set_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
      {&list_, "SELECT key, type, value FROM prefs ORDER BY key"},
  };
  for (const Row& row : rows) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db_.get(), row.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    row.statement->reset(raw);
    if (rc != SQLITE_OK) {
      failure = {std::string("statement: ") + sqlite3_errmsg(db_.get()), IsDamageCode(rc)};
      return false;
    }
  }
  return true;
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so `key` must stay alive until
// the statement has been stepped. The length is passed because a string_view need not end in a
// zero.
void BindKey(sqlite3_stmt* statement, std::string_view key) {
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// For statements that return no rows. Clearing the bindings drops the pointers into the caller's
// text before that text can go away.
bool Store::Run(sqlite3_stmt* statement, std::string_view what) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc == SQLITE_DONE) return true;
  Debug::LogError("PlayerPrefs: " + std::string(what) + " failed: " + sqlite3_errmsg(db_.get()));
  return false;
}

std::optional<std::pair<PrefType, sqlite3_stmt*>> Store::Find(std::string_view key) {
  sqlite3_stmt* statement = get_.get();
  if (statement == nullptr) return std::nullopt;
  BindKey(statement, key);
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) {
      Debug::LogError("PlayerPrefs: read failed: " + std::string(sqlite3_errmsg(db_.get())));
    }
    sqlite3_reset(statement);
    return std::nullopt;
  }
  auto type = ParseTypeName(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  if (!type) {
    sqlite3_reset(statement);
    return std::nullopt;
  }
  return std::make_pair(*type, statement);
}

bool Store::Set(std::string_view key, PrefType type,
                const std::function<void(sqlite3_stmt*)>& bind) {
  sqlite3_stmt* statement = set_.get();
  if (statement == nullptr) return false;
  BindKey(statement, key);
  sqlite3_bind_text(statement, 2, kTypeNames[static_cast<int>(type)], -1, SQLITE_STATIC);
  bind(statement);
  return Run(statement, "writing \"" + std::string(key) + "\"");
}

// Looks for a row of any type, so a key stored as a string is found here while GetInt on it
// returns the default.
bool Store::Has(std::string_view key) {
  sqlite3_stmt* statement = has_.get();
  if (statement == nullptr) return false;
  BindKey(statement, key);
  bool found = sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_reset(statement);
  return found;
}

void Store::Delete(std::string_view key) {
  if (delete_ == nullptr) return;
  BindKey(delete_.get(), key);
  Run(delete_.get(), "deleting \"" + std::string(key) + "\"");
}

void Store::DeleteAll() {
  if (deleteAll_ != nullptr) Run(deleteAll_.get(), "deleting every setting");
}

// The byte count keeps text with zeros inside it whole.
std::string ColumnString(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text != nullptr ? std::string(text, sqlite3_column_bytes(statement, column)) : "";
}

float ColumnFloat(sqlite3_stmt* statement, int column) {
  // SQLite keeps a NaN as NULL.
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  return static_cast<float>(sqlite3_column_double(statement, column));
}

// Refuses what does not fit: 3000000000 is above 2147483647 and gives nullopt, which GetInt turns
// into its default and Entries into 0.
std::optional<int> ColumnInt(sqlite3_stmt* statement, int column) {
  sqlite3_int64 value = sqlite3_column_int64(statement, column);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::vector<PlayerPrefs::Entry> Store::Entries() {
  std::vector<PlayerPrefs::Entry> entries;
  sqlite3_stmt* statement = list_.get();
  if (statement == nullptr) return entries;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    auto type = ParseTypeName(ColumnString(statement, 1));
    if (!type) continue;
    PlayerPrefs::Entry entry{ColumnString(statement, 0), 0};
    switch (*type) {
      case PrefType::Int:
        entry.value = ColumnInt(statement, 2).value_or(0);
        break;
      case PrefType::Float:
        entry.value = ColumnFloat(statement, 2);
        break;
      case PrefType::String:
        entry.value = ColumnString(statement, 2);
        break;
    }
    entries.push_back(std::move(entry));
  }
  sqlite3_reset(statement);
  return entries;
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Moves a damaged store and its journal out of the way; returns the new name of the store.
std::filesystem::path MoveAside(const std::filesystem::path& path) {
  // The store must be closed by now. The stamp counts whole seconds, so a second damaged file
  // within one second gets "-1" added. The journal takes the new name plus "-wal", where SQLite
  // looks for it beside the moved store; the "-shm" index can be rebuilt and is deleted. Only a
  // failed rename of the store itself throws.
  std::filesystem::path target = path;
  target += ".damaged-" + UtcStamp();
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(target, ec); ++n) {
    target = path;
    target += ".damaged-" + UtcStamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(path, target, ec);
  if (ec) throw std::runtime_error("cannot move it aside: " + ec.message());
  std::filesystem::path wal = path, walTarget = target, shm = path;
  wal += "-wal";
  walTarget += "-wal";
  shm += "-shm";
  // An old journal must not be replayed into the fresh store.
  if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, walTarget, ec);
  std::filesystem::remove(shm, ec);
  return target;
}

}  // namespace

struct PlayerPrefs::State {
  std::recursive_mutex mutex;
  std::unique_ptr<Store> store;

  // The caller must hold the mutex. What is written to this memory store before Open is lost
  // there, as Open discards the current store.
  Store& Current() {
    if (store == nullptr) store = Store::OpenMemory();
    return *store;
  }
};

PlayerPrefs::State& PlayerPrefs::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

std::string_view PrefTypeName(PrefType type) {
  return kTypeNames[static_cast<int>(type)];
}

// True when stored settings are in use or a file is open for new ones, false when the run has only
// memory. A failure to create the folder is not checked here; it shows up when the file cannot be
// opened.
bool PlayerPrefs::Open(const std::filesystem::path& dataDir) {
  PlayerPrefs::State& state = PlayerPrefs::state();
  std::lock_guard lock(state.mutex);
  state.store.reset();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  const std::filesystem::path path = dataDir / kFileName;

  // Stored settings in a folder (or a file) the run may not write are only read: never opened
  // for writing, never moved aside as damaged.
  const bool readOnly = std::filesystem::is_regular_file(path, ec) &&
                        (::access(dataDir.c_str(), W_OK) != 0 || ::access(path.c_str(), W_OK) != 0);
  // Filled in advance for the read-only case, where OpenFile is skipped and the final message
  // still needs a cause.
  OpenFailure failure{"read-only", false};
  if (!readOnly) state.store = Store::OpenFile(path, failure);
  if (state.store == nullptr && failure.damaged) {
    try {
      std::filesystem::path aside = MoveAside(path);
      Debug::LogError("PlayerPrefs: settings file " + path.string() + " is damaged (" +
                      failure.cause + "); moved aside to " + aside.string() +
                      ", continuing with defaults");
      // Tried once more only; if the fresh file fails too, `failure` holds the new cause and the
      // run goes on in memory.
      state.store = Store::OpenFile(path, failure);
    } catch (const std::exception& error) {
      failure.cause += std::string("; ") + error.what();
    }
  }
  if (readOnly) {
    // A folder (or file) the run may not write: the stored settings are read and used, and
    // what the run changes lives in memory only.
    std::string why;
    state.store = Store::CopyReadOnly(path, why);
    if (state.store != nullptr) {
      Debug::LogError("PlayerPrefs: settings file " + path.string() +
                      " is read-only; its settings are used, changes will not be kept");
      return true;
    }
    failure.cause += "; read-only copy: " + why;
  }
  if (state.store == nullptr) {
    Debug::LogError("PlayerPrefs: cannot open settings file " + path.string() + " (" +
                    failure.cause + "); settings are kept in memory for this run");
    return false;
  }
  return true;
}

void PlayerPrefs::Close() {
  PlayerPrefs::State& state = PlayerPrefs::state();
  std::lock_guard lock(state.mutex);
  state.store.reset();
}

void PlayerPrefs::ResetClassState() {
  Close();
}

// Empty when nothing is open, and asking does not create a store.
std::filesystem::path PlayerPrefs::FilePath() {
  PlayerPrefs::State& state = PlayerPrefs::state();
  std::lock_guard lock(state.mutex);
  return state.store != nullptr ? state.store->path : std::filesystem::path();
}

// Find leaves its statement on the row, so the value is copied out before Done resets it. Skipping
// Done would leave a read open on the database.
int PlayerPrefs::GetInt(std::string_view key, int def) {
  PlayerPrefs::State& state = PlayerPrefs::state();
  std::lock_guard lock(state.mutex);
  Store& store = state.Current();
  auto found = store.Find(key);
  if (!found) return def;
  std::optional<int> value;
  if (found->first == PrefType::Int) value = ColumnInt(found->second, 1);
  store.Done();
  return value.value_or(def);
}

float PlayerPrefs::GetFloat(std::string_view key, float def) {
  PlayerPrefs::State& state = PlayerPrefs::state();
  std::lock_guard lock(state.mutex);
  Store& store = state.Current();
  auto found = store.Find(key);
  if (!found) return def;
  // No conversion between types: after SetInt of 1, GetFloat with a default of 0.5 returns 0.5.
  float value = found->first == PrefType::Float ? ColumnFloat(found->second, 1) : def;
  store.Done();
  return value;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string def) {
  PlayerPrefs::State& state = PlayerPrefs::state();
  std::lock_guard lock(state.mutex);
  Store& store = state.Current();
  auto found = store.Find(key);
  if (!found) return def;
  std::string value = found->first == PrefType::String ? ColumnString(found->second, 1) : def;
  store.Done();
  return value;
}

// The inner block ends the lock before the event is traced. A failed write is logged by the store
// and the event is still sent.
void PlayerPrefs::SetInt(std::string_view key, int value) {
  {
    PlayerPrefs::State& state = PlayerPrefs::state();
    std::lock_guard lock(state.mutex);
    state.Current().Set(key, PrefType::Int, [value](sqlite3_stmt* statement) {
      sqlite3_bind_int(statement, 3, value);
    });
  }
  Trace::Event({{"event", "setting"}, {"key", key}, {"int", value}});
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  {
    PlayerPrefs::State& state = PlayerPrefs::state();
    std::lock_guard lock(state.mutex);
    state.Current().Set(key, PrefType::Float, [value](sqlite3_stmt* statement) {
      sqlite3_bind_double(statement, 3, static_cast<double>(value));
    });
  }
  Trace::Event({{"event", "setting"}, {"key", key}, {"float", value}});
}

// The lambda binds the caller's text without a copy, which holds because Set runs the statement
// and clears its bindings before it returns.
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  {
    PlayerPrefs::State& state = PlayerPrefs::state();
    std::lock_guard lock(state.mutex);
    state.Current().Set(key, PrefType::String, [value](sqlite3_stmt* statement) {
      sqlite3_bind_text(statement, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
  }
  // Text settings may hold identifiers or keys: the trace says which was written, not what.
  Trace::Event({{"event", "setting"}, {"key", key}, {"string_length", value.size()}});
}

bool PlayerPrefs::HasKey(std::string_view key) {
  PlayerPrefs::State& state = PlayerPrefs::state();
  std::lock_guard lock(state.mutex);
  return state.Current().Has(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  PlayerPrefs::State& state = PlayerPrefs::state();
  std::lock_guard lock(state.mutex);
  state.Current().Delete(key);
}

void PlayerPrefs::DeleteAll() {
  PlayerPrefs::State& state = PlayerPrefs::state();
  std::lock_guard lock(state.mutex);
  state.Current().DeleteAll();
}

// Returns copies in key order, so the list stays valid after the lock is released and does not
// follow later changes.
std::vector<PlayerPrefs::Entry> PlayerPrefs::Entries() {
  PlayerPrefs::State& state = PlayerPrefs::state();
  std::lock_guard lock(state.mutex);
  return state.Current().Entries();
}

}  // namespace engine
