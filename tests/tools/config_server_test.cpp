/*
 * Drives the built orv-config-server over real loopback connections. SetUp lays out a small tree
 * with a secret file beside the served root and a link to it inside; Serve starts the program on
 * that tree, Get sends one request, and NextOutputLine reads the server's log. Log lines come in
 * the order of the requests, so a test that checks a later line has to take the earlier ones
 * first.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "startup/loopback_config_server.hpp"

namespace {

namespace fs = std::filesystem;

// The content of the file outside the root; finding it in an answer means that the root was left.
constexpr const char* kSecret = "outside-the-root";

// Creates missing parent folders first. The stream is a temporary, so the file is closed and
// complete when the call returns.
void WriteFile(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

class ConfigServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() /
            ("orv-config-server-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    root_ = base_ / "root";
    WriteFile(base_ / "secret.txt", kSecret);
    WriteFile(root_ / "docs" / "account.xml", "<Ads><IDs AdmobBanner=\"b\"/></Ads>");
    // The length is given because the data contains a zero byte: without it the string would end
    // after 8 of its 10 bytes, and the test could not show that binary files arrive whole.
    WriteFile(root_ / "icons" / "com.example.game.png", std::string("\x89PNG\r\n\x1a\n\0\1", 10));
    WriteFile(root_ / "LoadText.txt", "Loading");
    // The upper-case extension checks that the content type does not depend on case.
    WriteFile(root_ / "Promo.JPG", "jpeg bytes");
    fs::create_directories(root_ / "empty");
    // A path with no dots in it that still leads out of the root, so checking the request text
    // alone does not catch it.
    fs::create_symlink(base_ / "secret.txt", root_ / "escape.txt");
  }
  void TearDown() override { fs::remove_all(base_); }

  // The program as built beside the tests, on a free port.
  static std::unique_ptr<LoopbackConfigServer> Serve(const fs::path& root,
                                                     const std::vector<std::string>& args = {}) {
    auto server = std::make_unique<LoopbackConfigServer>();
    server->Start(Program(), root, 0, args);
    return server;
  }
  static fs::path Program() {
    return fs::path(ROBOCITY_BINARY_DIR) / "tools" / "orv-config-server" / "orv-config-server";
  }

  // Uses a new client for each call. The result is empty when no answer arrived at all, so tests
  // assert it before reading the status.
  static httplib::Result Get(int port, const std::string& target,
                             const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);  // send each target byte for byte
    client.set_read_timeout(30, 0);
    client.set_decompress(false);  // the body as it came over the wire
    return client.Get(target.c_str(), headers);
  }

  fs::path base_;
  fs::path root_;
};

// Byte for byte, also to a client that takes compressed answers (as the game's does).
TEST_F(ConfigServerTest, ServesFilesBelowRootWithTheirContentType) {
  auto server = Serve(root_);
  struct Row {
    const char* target;
    std::string body;
    const char* contentType;
  };
  const Row rows[] = {
      {"/docs/account.xml", "<Ads><IDs AdmobBanner=\"b\"/></Ads>", "application/xml"},
      {"/icons/com.example.game.png", std::string("\x89PNG\r\n\x1a\n\0\1", 10), "image/png"},
      {"/LoadText.txt", "Loading", "text/plain; charset=utf-8"},
      {"/Promo.JPG", "jpeg bytes", "image/jpeg"},
      {"/docs/account.xml?v=2", "<Ads><IDs AdmobBanner=\"b\"/></Ads>", "application/xml"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.target);
    // Offers compression on purpose; the answer must still come without Content-Encoding and with
    // the plain bytes.
    auto result = Get(server->Port(), row.target, {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, row.body);
    EXPECT_EQ(result->get_header_value("Content-Type"), row.contentType);
    EXPECT_FALSE(result->has_header("Content-Encoding"));
  }
}

TEST_F(ConfigServerTest, AnswersTheConnectivityProbeWhateverTheRootHolds) {
  // The root is an empty folder, so the answer can only come from the server itself.
  auto server = Serve((root_ / "empty"));
  auto result = Get(server->Port(), "/connectivity-check.html");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_NE(result->body.find("Success"), std::string::npos);
  EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

TEST_F(ConfigServerTest, RefusesEveryWayOutOfTheRoot) {
  auto server = Serve(root_);
  // Covers plain and percent-encoded dots and slashes, an absolute path, backslashes (%5c) and the
  // symbolic link. %252e decodes once to %2e and only a second time to a dot, so it catches double
  // decoding. The path with a single dot names a file that exists and is refused all the same.
  const char* targets[] = {
      "/../secret.txt",
      "/docs/../../secret.txt",
      "/%2e%2e/secret.txt",
      "/docs/%2E%2E/%2E%2E/secret.txt",
      "/..%2fsecret.txt",
      "/%2F"
      "etc%2Fpasswd",
      "//etc/passwd",
      "/docs/./account.xml",
      "/escape.txt",
      "/docs%5c..%5c..%5csecret.txt",
      "/%252e%252e/secret.txt",
  };
  for (const char* target : targets) {
    SCOPED_TRACE(target);
    auto result = Get(server->Port(), target);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 404);
    EXPECT_EQ(result->body.find(kSecret), std::string::npos);
    // The system's password file normally starts with the root account's entry, so this text would
    // betray it.
    EXPECT_EQ(result->body.find("root:"), std::string::npos);
  }
}

TEST_F(ConfigServerTest, MissingFilesAndFoldersAreNotFound) {
  auto server = Serve(root_);
  // A folder is answered like a missing file, with no listing, whether or not the path ends in a
  // slash.
  for (const char* target : {"/nothing.xml", "/empty", "/docs/", "/"}) {
    SCOPED_TRACE(target);
    auto result = Get(server->Port(), target);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
  }
}

TEST_F(ConfigServerTest, LogsMethodPathAndStatusOfEachRequest) {
  auto server = Serve(root_);
  ASSERT_TRUE(Get(server->Port(), "/docs/account.xml"));
  EXPECT_EQ(server->NextOutputLine(std::chrono::seconds(30)), "GET /docs/account.xml 200");
  ASSERT_TRUE(Get(server->Port(), "/nothing.xml"));
  EXPECT_EQ(server->NextOutputLine(std::chrono::seconds(30)), "GET /nothing.xml 404");
}

TEST_F(ConfigServerTest, SimulatesFailingAndStalledAnswers) {
  // --status takes a path and the code to force, joined by an equals sign, and may be repeated;
  // --stall names a path whose request is held without an answer.
  auto server = Serve(root_, {"--status", "/docs/account.xml=500", "--stall", "/LoadText.txt",
                              "--status", "/connectivity-check.html=404"});
  auto forced = Get(server->Port(), "/docs/account.xml");
  ASSERT_TRUE(forced);
  EXPECT_EQ(forced->status, 500);
  // The forced answer must not carry the real document along with the error code.
  EXPECT_EQ(forced->body.find("AdmobBanner"), std::string::npos);

  auto probe = Get(server->Port(), "/connectivity-check.html");
  ASSERT_TRUE(probe);
  // The option also overrides the built-in probe answer, which is otherwise 200.
  EXPECT_EQ(probe->status, 404);

  httplib::Client client("127.0.0.1", server->Port());
  // 0 seconds and 300,000 microseconds: the client gives up after 0.3 seconds instead of waiting
  // on the stalled answer.
  client.set_read_timeout(0, 300'000);
  auto stalled = client.Get("/LoadText.txt");
  EXPECT_FALSE(stalled);

  // A held request must not keep the server from stopping.
  EXPECT_EQ(server->Stop(), 0);
}

// A client that connects and only then gets the processor back (a loaded machine: the game's
// frame ran on before its request went out) is still answered, not sent an empty reply.
TEST_F(ConfigServerTest, AnswersAClientThatSendsItsRequestLateAfterConnecting) {
  auto server = Serve(root_);
  // A raw socket, because the pause has to fall between connecting and sending.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(server->Port()));
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string request = "GET /LoadText.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_EQ(send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  std::string answer;
  char buffer[512];
  // Reads until recv returns 0 or fails. The request does not ask for the connection to be closed,
  // so the loop ends when the server closes it after its idle time.
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, got);
  close(fd);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("Loading"), std::string::npos) << answer;
}

TEST_F(ConfigServerTest, StopsCleanlyOnTermAndInterrupt) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    auto server = Serve(root_);
    ASSERT_TRUE(Get(server->Port(), "/LoadText.txt"));
    // Takes the request's line out of the log first, so that the next line read is the farewell.
    EXPECT_EQ(server->NextOutputLine(std::chrono::seconds(30)), "GET /LoadText.txt 200");
    EXPECT_EQ(server->Stop(signal), 0);
    EXPECT_EQ(server->NextOutputLine(std::chrono::seconds(30)), "orv-config-server stopped");
  }
}

TEST_F(ConfigServerTest, RejectsBadCommandLines) {
  struct Row {
    std::string args;
    int exitCode;
  };
  // Code 2 stands for a command line that is wrong in itself: no root, a port above 65535, a
  // status that is no number, an unknown option. Code 1 stands for a well-formed one whose root is
  // missing or is not a folder.
  const Row rows[] = {
      {"--port 0", 2},
      {"--root " + root_.string() + " --port 70000", 2},
      {"--root " + root_.string() + " --status /x=abc", 2},
      {"--root " + root_.string() + " --bogus 1", 2},
      {"--root " + (base_ / "missing").string() + " --port 0", 1},
      {"--root " + (base_ / "secret.txt").string() + " --port 0", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    // The shell splits the argument text at spaces and passes the program's exit code on; the
    // output is discarded.
    const std::string command = Program().string() + " " + row.args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), row.exitCode);
  }
}

TEST_F(ConfigServerTest, LauncherReportsAMissingProgramOrABusyPort) {
  LoopbackConfigServer missing;
  EXPECT_THROW(missing.Start(base_ / "no-such-program", root_, 0), ConfigServerError);
  EXPECT_FALSE(missing.Running());

  // Stays alive to the end of the test, so its port is still taken when the second server asks for
  // it.
  auto first = Serve(root_);
  LoopbackConfigServer second;
  EXPECT_THROW(second.Start(Program(), root_, first->Port()), ConfigServerError);
  EXPECT_FALSE(second.Running());
}

// Nobody reads the request lines here: the launcher must keep draining them, or the server
// would block once its output pipe is full.
TEST_F(ConfigServerTest, KeepsAnsweringWhenNobodyReadsItsOutput) {
  auto server = Serve(root_);
  httplib::Client client("127.0.0.1", server->Port());
  // One connection serves all the requests, so the loop does not open thousands of sockets.
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  client.set_read_timeout(30, 0);
  // Each request logs "GET /docs/account.xml 200" and a newline, 26 bytes, so 4000 of them make
  // 104,000 bytes, more than the 65,536 a Linux pipe holds by default. With far fewer requests the
  // pipe would never fill and the test would prove nothing.
  for (int i = 0; i < 4000; ++i) {
    auto result = client.Get("/docs/account.xml");
    ASSERT_TRUE(result) << "request " << i;
    ASSERT_EQ(result->status, 200);
  }
}

}  // namespace
