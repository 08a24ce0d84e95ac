#include "engine/io/file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/engine/temp_folder.hpp"

namespace {

using engine::Directory;
using engine::File;
using engine::IoError;
using testing_support::TempFolder;

// Counts direct children only, without descending into subfolders; a leftover beside the target
// raises the count above 1.
size_t CountEntries(const std::filesystem::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(File, WritesReplaceWholeFilesAndReadBackExactly) {
  TempFolder folder;
  const auto path = folder / "com.example.game.png";
  std::vector<std::uint8_t> bytes(200000);
  // Keeps the low byte of i * 31, so the data runs through all 256 byte values: index 9 gives 279,
  // stored as 23.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
  bytes[5] = 0;

  EXPECT_FALSE(File::Exists(path));
  File::WriteAllBytes(path, bytes);
  EXPECT_TRUE(File::Exists(path));
  EXPECT_EQ(File::ReadAllBytes(path), bytes);

  // Five bytes over 200000: any tail left from the longer content would show in the read.
  File::WriteAllText(path, "short");
  EXPECT_EQ(File::ReadAllText(path), "short");
  File::WriteAllText(path, "");
  EXPECT_EQ(File::ReadAllBytes(path).size(), 0u);
  // No temporary file is left beside the target.
  EXPECT_EQ(CountEntries(folder.path()), 1u);
  EXPECT_FALSE(File::Exists(folder.path()));
}

TEST(File, FailuresNameThePathAndLeaveNothingBehind) {
  TempFolder folder;
  const auto missing = folder / "missing.txt";
  try {
    File::ReadAllText(missing);
    FAIL() << "read of a missing file succeeded";
  } catch (const IoError& error) {
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos);
    EXPECT_EQ(error.path(), missing);
  }
  EXPECT_THROW(File::ReadAllBytes(folder.path()), IoError);  // a folder is not a file
  EXPECT_THROW(File::WriteAllText(folder / "no-such-folder" / "a.txt", "x"), IoError);
}

// Only temporaries of the game's own pattern whose process is gone are removed: a live
// process's (another run on the same folder, mid-write) and every other name stay.
TEST(File, StaleTemporariesOfGoneProcessesAreRemovedAndNothingElse) {
  TempFolder folder;
  // A child that has exited and been reaped: its PID names no process.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string goneFile = "a.png.tmp-" + std::to_string(gone) + "-3";
  const std::vector<std::string> kept = {
      "b.png.tmp-" + std::to_string(::getpid()) + "-0",   // this run's own
      "c.png.tmp-" + std::to_string(::getppid()) + "-1",  // a live process's
      "notes.tmp-draft",
      "d.tmp-12-",
      ".tmp-" + std::to_string(gone) + "-1",
      "e.png"};
  File::WriteAllText(folder / goneFile, "x");
  for (const std::string& name : kept) File::WriteAllText(folder / name, "x");
  EXPECT_EQ(File::RemoveStaleTemporaries(folder.path()), 1);
  EXPECT_FALSE(File::Exists(folder / goneFile));
  for (const std::string& name : kept) EXPECT_TRUE(File::Exists(folder / name)) << name;
  EXPECT_EQ(File::RemoveStaleTemporaries(folder / "no-such-folder"), 0);
}

TEST(File, ReadOnlyFolderRefusesTheWriteAndKeepsTheOldContent) {
  TempFolder folder;
  const auto kept = folder / "kept.txt";
  File::WriteAllText(kept, "old");
  ::chmod(folder.path().c_str(), 0555);
  // Permission bits do not bind root, so the write would succeed there; the mode is restored
  // before skipping.
  if (::access(folder.path().c_str(), W_OK) == 0) {
    ::chmod(folder.path().c_str(), 0755);
    GTEST_SKIP() << "this user writes into read-only folders (root)";
  }
  // The temporary file cannot be made, so nothing is replaced and nothing is left behind.
  EXPECT_THROW(File::WriteAllText(kept, "new"), IoError);
  ::chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(File::ReadAllText(kept), "old");
  EXPECT_EQ(CountEntries(folder.path()), 1u);
}

TEST(Directory, CreatesNestedFoldersAndRefusesAFileInTheWay) {
  TempFolder folder;
  const auto nested = folder / "a" / "b" / "c";
  EXPECT_FALSE(Directory::Exists(nested));
  Directory::CreateDirectory(nested);
  // Repeating the call on an existing folder must not throw.
  Directory::CreateDirectory(nested);
  EXPECT_TRUE(Directory::Exists(nested));
  File::WriteAllText(folder / "file", "x");
  EXPECT_FALSE(Directory::Exists(folder / "file"));
  EXPECT_THROW(Directory::CreateDirectory(folder / "file" / "sub"), IoError);
}

}  // namespace
