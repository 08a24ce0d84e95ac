// `orvcfg console` over real HTTP: requests without the printed token, or with a foreign Host or
// Origin, refused; a misspelt attribute's problem at its line while editing, the preview
// following the edit, and a save that writes the encrypted document under the server's
// passphrase.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "adsdk/string_cipher.hpp"
#include "tests/tools/child_process.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr char kPassphrase[] = "ConsoleTest16ch!";

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One server runs through the whole test and the steps build on each other: the address is read
// from its output, refusals are tried first, then checking, previewing and comparing, which leave
// the file alone, and the save last.
TEST(OrvcfgConsole, ServesItsOwnPageOnlyAndEditsChecksAndSaves) {
  const fs::path dir = fs::temp_directory_path() / ("orvcfg_console_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string source = ROBOCITY_SOURCE_DIR;
  const std::string global = ReadFile(source + "/assets/config-server/global.xml");
  fs::copy_file(source + "/assets/shipped/UserDetails.xml", dir / "UserDetails.xml");
  fs::copy_file(source + "/assets/config-server/account.xml", dir / "account.xml");
  // Written from the text held in memory, so later edits of `global` are edits of exactly what the
  // server has on disk.
  std::ofstream(dir / "global.xml") << global;
  setenv("ORV_PASSPHRASE", kPassphrase, 1);
  testtools::ChildProcess console(testtools::ToolPath("orvcfg"),
                                  {"console", "--plain", "--documents", dir.string()});
  // The child has its own copy of the environment by now, so clearing the variable here does not
  // affect it.
  unsetenv("ORV_PASSPHRASE");
  // The port and token are known only from this first line, so nothing can be requested before it
  // arrives.
  ASSERT_TRUE(console.ReadOutputUntil("\n")) << console.Output();
  // "orvcfg console: http://127.0.0.1:PORT/?token=TOKEN"
  const std::string line = console.Output().substr(0, console.Output().find('\n'));
  // Skips the ten characters of the host and its colon. The slash is searched for from there,
  // which passes over the two that follow the scheme.
  const std::size_t port = line.find("127.0.0.1:") + 10;
  const std::size_t slash = line.find('/', port);
  const int portNumber = std::stoi(line.substr(port, slash - port));
  const std::string token = line.substr(line.find("token=") + 6);
  // The wrong token tried below has this length as well, so it is refused for its content.
  ASSERT_EQ(token.size(), 32u) << line;

  httplib::Client client("127.0.0.1", portNumber);
  struct Refused {
    const char* what;
    std::string path;
    httplib::Headers headers;
  };
  // The last two entries carry the right token, so the foreign header alone must be the cause of
  // the refusal.
  const Refused refused[] = {
      {"no token", "/", {}},
      {"wrong token", "/?token=" + std::string(32, 'a'), {}},
      {"api without token", "/api/file?name=global.xml", {}},
      {"foreign host",
       "/?token=" + token,
       {{"Host", "evil.example:" + std::to_string(portNumber)}}},
      {"foreign origin", "/api/files?token=" + token, {{"Origin", "http://evil.example"}}},
  };
  for (const Refused& r : refused) {
    const auto answer = client.Get(r.path, r.headers);
    // An answer is false when no response came at all; stopping here keeps the next lines from
    // reading one that does not exist.
    ASSERT_TRUE(answer) << r.what;
    EXPECT_EQ(answer->status, 403) << r.what;
    EXPECT_EQ(answer->body.find("<!DOCTYPE"), std::string::npos) << r.what;
  }
  const auto page = client.Get("/?token=" + token);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("orvcfg console"), std::string::npos);
  EXPECT_EQ(page->body.find(kPassphrase), std::string::npos);

  // API calls may carry the token in this header instead of the address.
  const httplib::Headers headers = {{"X-Token", token}};
  // Always names global.xml and expects status 200. A missing answer gives a null value, and a
  // body that is not JSON a discarded one.
  const auto Post = [&](const std::string& path, const std::string& body) {
    const auto answer = client.Post(path + "?name=global.xml", headers, body, "text/plain");
    EXPECT_TRUE(answer && answer->status == 200) << path;
    return answer ? json::parse(answer->body, nullptr, false) : json();
  };
  // The misspelt order: its problem at its line, and the preview falls back to the default.
  std::string edited = global;
  // Both spellings are ten characters long, so the rest of the line keeps its columns.
  edited.replace(edited.find("GpAdOrder="), 10, "GPAdOrder=");
  const json problems = Post("/api/check", edited)["problems"];
  bool found = false;
  for (const json& problem : problems) {
    // Line, column and hint must belong to the same problem; other problems may be listed beside
    // it.
    found = found || (problem["line"] == 48 && problem["column"] == 6 &&
                      problem["reason"].get<std::string>().find("did you mean GpAdOrder?") !=
                          std::string::npos);
  }
  EXPECT_TRUE(found) << problems.dump();
  // With the order misspelt, the preview shows six networks; the corrected order below names two
  // and shows two.
  EXPECT_EQ(Post("/api/preview", edited)["placements"]["game-play"]["networks"].size(), 6u);
  std::string fixed = global;
  fixed.replace(fixed.find("GpAdOrder=\"admob,fb,unityad\""), 29, "GpAdOrder=\"fb,admob\"");
  EXPECT_EQ(Post("/api/preview", fixed)["placements"]["game-play"]["networks"].size(), 2u);
  // Compared with the document on disk, so this has to come before the save, after which there
  // would be no change to list.
  EXPECT_EQ(Post("/api/diff", fixed)["changes"][0],
            "attribute GpAdOrder: \"admob,fb,unityad\" -> \"fb,admob\"");
  Post("/api/save", fixed);
  // The server was started with --plain and read plain files, yet what it saves is encrypted.
  // Decrypting gives back the posted text exactly.
  EXPECT_EQ(EncryptStringSample::StringCipher::Decrypt(ReadFile(dir / "global.xml"), kPassphrase),
            fixed);
  // Only the three documents' names are written to.
  const auto escape = client.Post("/api/save?name=../escape.xml", headers, fixed, "text/plain");
  ASSERT_TRUE(escape);
  EXPECT_EQ(escape->status, 400);
  // The name would lead to the parent of the document directory, so that is where a stray file is
  // looked for.
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.xml"));

  // The server is stopped before its document directory is removed.
  console.Terminate();
  (void)console.Finish();
  fs::remove_all(dir);
}

}  // namespace
