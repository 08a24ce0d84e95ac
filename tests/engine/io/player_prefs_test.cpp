/*
 * Exercises the settings store through its static calls: values round-trip over Close and Open,
 * damaged files are set aside, and killed writers lose nothing they had reported. The store is
 * process-wide state, so the fixture resets class state after each test and gives each test a
 * folder of its own. A capture sink collects log lines, which lets a test assert that a healthy
 * run logs nothing. The kill tests fork a writer that opens the store itself, and the parent opens
 * the same folder only after that child has been reaped. The damage cases run one test body over a
 * table of functions that corrupt the file's bytes.
 */
#include "engine/io/player_prefs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/class_state.hpp"
#include "engine/io/file.hpp"
#include "engine/platform/log.hpp"
#include "tests/engine/temp_folder.hpp"

namespace {

using engine::PlayerPrefs;
using engine::PrefType;
using testing_support::TempFolder;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsole(false);
    engine::Debug::AddSink(capture_);
  }
  // Runs before the members are destroyed, so the class state is reset while folder_ still exists
  // and the sink is still attached.
  void TearDown() override {
    engine::ResetAllClassState();
    engine::Debug::RemoveSink(capture_);
  }

  // Matches on the name's prefix. A name ending in -wal is skipped, so a store set aside together
  // with its journal counts once.
  std::vector<std::filesystem::path> DamagedFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& item : std::filesystem::directory_iterator(folder_.path())) {
      if (item.path().filename().string().starts_with("playerprefs.sqlite.damaged-") &&
          !item.path().string().ends_with("-wal")) {
        found.push_back(item.path());
      }
    }
    return found;
  }

  TempFolder folder_;
  std::shared_ptr<engine::CaptureLogSink> capture_ = std::make_shared<engine::CaptureLogSink>();
};

// Closing and reopening between the writes and the reads means the values must come from the file,
// not from memory.
TEST_F(PlayerPrefsTest, ThreeTypesSurviveReopenAndAbsentOrMistypedKeysReadAsDefault) {
  ASSERT_TRUE(PlayerPrefs::Open(folder_.path()));
  PlayerPrefs::SetInt("LevelOpen", 7);
  // The lowest 32-bit int. It is written as a subtraction because 2147483648 does not fit an int,
  // so negating that literal would give a wider type.
  PlayerPrefs::SetInt("Negative", -2147483647 - 1);
  // 0.1 has no exact binary form, so the exact comparison after the reopen fails if the float is
  // rounded on its way through the file.
  PlayerPrefs::SetFloat("Volume", 0.1f);
  // The quote would end an SQL literal if the value were pasted into a statement. Reading it back
  // whole shows that it is handled as data.
  PlayerPrefs::SetString("GameId", "robo'; DROP TABLE prefs; --");
  // The lengths are given because a std::string built from a plain literal stops at the null byte.
  PlayerPrefs::SetString(std::string("nul\0key", 7), std::string("a\0b", 3));
  PlayerPrefs::SetString("Rate Seen", "");
  PlayerPrefs::Close();

  ASSERT_TRUE(PlayerPrefs::Open(folder_.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("LevelOpen"), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("Negative"), -2147483647 - 1);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetString("GameId"), "robo'; DROP TABLE prefs; --");
  EXPECT_EQ(PlayerPrefs::GetString(std::string("nul\0key", 7)), std::string("a\0b", 3));
  // A key cut at its null byte would have been stored as "nul".
  EXPECT_FALSE(PlayerPrefs::HasKey("nul"));
  // An empty string is a stored value. GetString gives "" for it and for an absent key alike, so
  // only HasKey tells them apart.
  EXPECT_TRUE(PlayerPrefs::HasKey("Rate Seen"));

  // Absent keys.
  EXPECT_EQ(PlayerPrefs::GetInt("Missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("Missing"), 0.f);
  EXPECT_EQ(PlayerPrefs::GetString("Missing"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("Missing", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetString("Missing", "x"), "x");
  // A key read as another type than it was written with.
  EXPECT_EQ(PlayerPrefs::GetInt("Volume", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("LevelOpen"), 0.f);
  EXPECT_EQ(PlayerPrefs::GetString("LevelOpen"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("GameId"), 0);

  // Writing another type replaces the key's type.
  PlayerPrefs::SetString("LevelOpen", "seven");
  EXPECT_EQ(PlayerPrefs::GetInt("LevelOpen"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("LevelOpen"), "seven");

  PlayerPrefs::DeleteKey("LevelOpen");
  EXPECT_FALSE(PlayerPrefs::HasKey("LevelOpen"));
  EXPECT_TRUE(PlayerPrefs::HasKey("Volume"));
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(folder_.path()));
  EXPECT_TRUE(PlayerPrefs::Entries().empty());
  // Absent and mistyped reads are ordinary results, so none of them logged a line.
  EXPECT_TRUE(capture_->Lines().empty());
}

// The keys are written as b, c, a, nan and expected as a, b, c, nan, so the order cannot be the
// order of writing.
TEST_F(PlayerPrefsTest, EntriesListEveryKeyWithItsTypeInKeyOrder) {
  ASSERT_TRUE(PlayerPrefs::Open(folder_.path()));
  PlayerPrefs::SetString("b", "text");
  PlayerPrefs::SetFloat("c", 2.5f);
  PlayerPrefs::SetInt("a", 1);
  // SQLite turns a NaN bound as a real into NULL, which makes it an edge case for a float setting:
  // it must not read as absent or as 0. NaN is unequal to itself, hence isnan in the checks.
  PlayerPrefs::SetFloat("nan", std::nanf(""));

  auto entries = PlayerPrefs::Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, "a");
  EXPECT_EQ(entries[0].type(), PrefType::Int);
  EXPECT_EQ(std::get<int>(entries[0].value), 1);
  EXPECT_EQ(entries[1].type(), PrefType::String);
  EXPECT_EQ(std::get<std::string>(entries[1].value), "text");
  EXPECT_EQ(entries[2].type(), PrefType::Float);
  EXPECT_EQ(std::get<float>(entries[2].value), 2.5f);
  EXPECT_TRUE(std::isnan(std::get<float>(entries[3].value)));
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
}

TEST_F(PlayerPrefsTest, WithoutOpenTheStoreLivesInMemoryAndCloseForgetsIt) {
  PlayerPrefs::SetInt("ConsentAd", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentAd"), 1);
  EXPECT_TRUE(PlayerPrefs::FilePath().empty());
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::HasKey("ConsentAd"));
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

// The child acknowledges each write through a pipe once the call has returned; every
// acknowledged write must be readable after the child is killed without warning.
TEST_F(PlayerPrefsTest, KilledWriterLosesNoAcknowledgedWrite) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    // The child opens the store after the fork, because an SQLite connection must not be carried
    // across one. It leaves through _exit so that it runs no test teardown or destructors
    // inherited from the parent.
    if (!PlayerPrefs::Open(folder_.path())) ::_exit(3);
    for (int i = 0;; ++i) {
      PlayerPrefs::SetInt("k" + std::to_string(i), i);
      PlayerPrefs::SetString("s" + std::to_string(i), std::string(100, 'x'));
      // Sent only after both calls have returned, so number i acknowledges both k<i> and s<i>. An
      // int is far below the pipe's atomic write size, so the parent does not see half a number.
      if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
    }
  }
  ::close(fds[1]);
  // Reads until number 150 arrives, which is 151 pairs of writes. The parent has closed its own
  // write end, so a child that dies early gives end of file, and the size check fails instead of
  // the read blocking.
  int last = -1;
  for (int got = 0; last < 150;) {
    got = ::read(fds[0], &last, sizeof last);
    ASSERT_EQ(got, static_cast<int>(sizeof last)) << "writer stopped early";
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that left through _exit(3) or _exit(4) was not ended by the signal and fails here.
  ASSERT_TRUE(WIFSIGNALED(status));
  // Acknowledgements still in the pipe were also written.
  for (int next = 0; ::read(fds[0], &next, sizeof next) == sizeof next;) last = next;
  ::close(fds[0]);

  ASSERT_TRUE(PlayerPrefs::Open(folder_.path()));
  for (int i = 0; i <= last; ++i) {
    // The default -1 is never written, so a lost key cannot pass for a stored value, not even for
    // i = 0.
    ASSERT_EQ(PlayerPrefs::GetInt("k" + std::to_string(i), -1), i) << "write " << i << " lost";
    ASSERT_EQ(PlayerPrefs::GetString("s" + std::to_string(i)).size(), 100u);
  }
  EXPECT_TRUE(capture_->Lines().empty());
}

// Writers killed at varying moments, again and again on the same store: after every kill each
// write a writer acknowledged is there (the one in flight may or may not be), and the store opens
// as it is, never moved aside. ROBOCITY_KILL_ROUNDS sets the number of kills for a longer soak.
TEST_F(PlayerPrefsTest, RepeatedKillsLoseNoAcknowledgedWriteAndNeverDamageTheStore) {
  const char* roundsSetting = std::getenv("ROBOCITY_KILL_ROUNDS");
  const int rounds = roundsSetting != nullptr ? std::atoi(roundsSetting) : 50;
  constexpr int kSlots = 4;
  const auto Text = [](int write) {
    return "write " + std::to_string(write) + std::string(80, '.');
  };
  // Reverses Text: for "write 12...." it skips the six characters of "write " and atoi stops at
  // the first dot, giving 12. An absent slot reads as "" and gives -1, which is also the value for
  // nothing acknowledged yet.
  const auto NumberIn = [](const std::string& text) {
    return text.starts_with("write ") ? std::atoi(text.c_str() + 6) : -1;
  };
  // The fixed seed repeats the same draws on every run; the exact moment of each kill still
  // depends on scheduling.
  std::mt19937 draw(2026);
  int acknowledged = -1;  // the last write acknowledged over all rounds
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Numbering goes on from the last acknowledged write, so one that was in flight at the kill is
    // written again under the same number.
    const int first = acknowledged + 1;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      if (!PlayerPrefs::Open(folder_.path())) ::_exit(3);
      for (int i = first;; ++i) {
        // Three separate writes precede one acknowledgement, so a kill between them can leave the
        // counter one ahead of the slot and the half.
        PlayerPrefs::SetInt("counter", i);
        PlayerPrefs::SetString("slot" + std::to_string(i % kSlots), Text(i));
        PlayerPrefs::SetFloat("half", static_cast<float>(i) / 2);
        if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
      }
    }
    ::close(fds[1]);
    // Kill after a few acknowledgements, at a varying moment of the next write.
    const int wanted = first + static_cast<int>(draw() % 6);
    // wanted lies 0 to 5 above first, so a round waits for one to six acknowledgements.
    for (int got = 0; acknowledged < wanted;) {
      got = static_cast<int>(::read(fds[0], &acknowledged, sizeof acknowledged));
      ASSERT_EQ(got, static_cast<int>(sizeof acknowledged)) << "writer stopped early";
    }
    // The empty volatile asm keeps the compiler from removing the loop.
    for (auto spin = draw() % 200000; spin > 0; --spin) asm volatile("");
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (int next = 0; ::read(fds[0], &next, sizeof next) == sizeof next;) acknowledged = next;
    ::close(fds[0]);

    ASSERT_TRUE(PlayerPrefs::Open(folder_.path()));
    const int counter = PlayerPrefs::GetInt("counter", -1);
    // With 17 acknowledged the counter is 17, or 18 if the next write got that far. Less is a lost
    // write, more is one that was never started.
    EXPECT_GE(counter, acknowledged);
    EXPECT_LE(counter, acknowledged + 1);
    for (int slot = 0; slot < kSlots; ++slot) {
      // The slot's last acknowledged write, or a later one that was in flight.
      int last = acknowledged;
      while (last >= 0 && last % kSlots != slot) --last;
      // With 9 acknowledged, slot 2 was last written by 6 and may already hold 10. A slot not
      // reached yet has last = -1, which matches NumberIn of an empty string.
      const int stored = NumberIn(PlayerPrefs::GetString("slot" + std::to_string(slot)));
      EXPECT_GE(stored, last) << "slot " << slot;
      EXPECT_LE(stored, acknowledged + 1) << "slot " << slot;
    }
    EXPECT_GE(PlayerPrefs::GetFloat("half", -1.f), static_cast<float>(acknowledged) / 2);
    // Closed before the next round forks, so that no child inherits an open store.
    PlayerPrefs::Close();
    ASSERT_TRUE(DamagedFiles().empty());
    ASSERT_TRUE(capture_->Lines().empty()) << capture_->Lines().front().text;
  }
}

struct DamageCase {
  const char* name;
  // Turns the bytes of a healthy store into a damaged one.
  std::vector<std::uint8_t> (*damage)(std::vector<std::uint8_t>);
};

const DamageCase kDamageCases[] = {
    {"NotSqlite",
     [](std::vector<std::uint8_t>) {
       std::string text = "this is a cache file, not a settings store\n";
       return std::vector<std::uint8_t>(text.begin(), text.end());
     }},
    {"TruncatedHeader",
     [](std::vector<std::uint8_t> bytes) {
       // An SQLite file starts with a 100-byte header, so this cuts inside it.
       bytes.resize(60);
       return bytes;
     }},
    {"TruncatedMidway",
     [](std::vector<std::uint8_t> bytes) {
       // The test requires more than 8192 bytes, so at least 4196 stay: the header is whole, but
       // later content is gone.
       bytes.resize(bytes.size() / 2 + 100);
       return bytes;
     }},
    {"ScribbledPages",
     [](std::vector<std::uint8_t> bytes) {
       // The first 4096 bytes stay intact, so the file still begins like a healthy store. XOR with
       // a nonzero value changes each byte it touches.
       for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] ^= 0x5a;
       return bytes;
     }},
};

// Found by gtest through argument-dependent lookup; without it a failing case would be printed as
// raw bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) {
  *out << damage.name;
}

class PlayerPrefsDamageTest : public PlayerPrefsTest,
                              public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PlayerPrefsDamageTest, DamagedStoreIsMovedAsideAndPlayGoesOnWithDefaults) {
  ASSERT_TRUE(PlayerPrefs::Open(folder_.path()));
  for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), "value");
  PlayerPrefs::Close();  // checkpoints the journal into the main file
  const auto store = folder_ / PlayerPrefs::kFileName;
  // The 400 keys are there to reach this size, which the midway cut and the scribbling rely on.
  ASSERT_GT(std::filesystem::file_size(store), 8192u);
  auto damaged = GetParam().damage(engine::File::ReadAllBytes(store));
  engine::File::WriteAllBytes(store, damaged);

  ASSERT_TRUE(PlayerPrefs::Open(folder_.path()));
  auto aside = DamagedFiles();
  ASSERT_EQ(aside.size(), 1u);
  // The file set aside keeps the damaged bytes exactly as they were found.
  EXPECT_EQ(engine::File::ReadAllBytes(aside[0]), damaged);
  auto lines = capture_->Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
  EXPECT_NE(lines[0].text.find("damaged"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[0].text.find(aside[0].filename().string()), std::string::npos);

  EXPECT_EQ(PlayerPrefs::GetString("key1"), "");
  PlayerPrefs::SetInt("ConsentAd", 1);
  PlayerPrefs::Close();
  // The replacement must itself be a healthy store: the new setting survives a reopen and no
  // second file is set aside.
  ASSERT_TRUE(PlayerPrefs::Open(folder_.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentAd"), 1);
  EXPECT_EQ(DamagedFiles().size(), 1u);
}

// gtest allows only letters, digits and underscores in these names and needs them unique, which
// limits what a row may be called.
INSTANTIATE_TEST_SUITE_P(Damage, PlayerPrefsDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerPrefsTest, UnwritableFolderKeepsSettingsInMemory) {
  // A plain file in the folder's place makes Open fail even for root, who could write into a
  // read-only folder.
  const auto blocker = folder_ / "not-a-folder";
  engine::File::WriteAllText(blocker, "x");
  EXPECT_FALSE(PlayerPrefs::Open(blocker));
  EXPECT_TRUE(capture_->ContainsPart("kept in memory"));
  PlayerPrefs::SetInt("LevelOpen", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelOpen"), 2);
  EXPECT_EQ(engine::File::ReadAllText(blocker), "x");
}

}  // namespace
