#include "tools/orv-config-server/config_server.hpp"

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

namespace tools {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

constexpr std::string_view kProbePage =
    "<!DOCTYPE html>\n<html><head><title>Success</title></head>"
    "<body>Success</body></html>\n";

struct ContentTypeRow {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array<ContentTypeRow, 9> kContentTypes{{
    {".xml", "application/xml"},
    {".txt", "text/plain; charset=utf-8"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".json", "application/json"},
}};

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsWithin(const std::filesystem::path& root, const std::filesystem::path& candidate) {
  auto rootIt = root.begin();
  auto it = candidate.begin();
  for (; rootIt != root.end(); ++rootIt, ++it) {
    if (it == candidate.end() || *it != *rootIt) return false;
  }
  return true;
}

// Answers are sent as they are, never compressed: the client is on the same machine, and the
// library's brotli at its highest quality costs each XML answer milliseconds before it leaves.
// (The library compresses bodies; a body handed over with its length is sent unchanged.)
void SetBody(httplib::Response& response, std::string body, const std::string& type) {
  auto shared = std::make_shared<std::string>(std::move(body));
  const std::size_t length = shared->size();
  if (length == 0) {
    response.set_content(std::string(), type);
    return;
  }
  response.set_content_provider(
      length, type, [shared](std::size_t offset, std::size_t size, httplib::DataSink& sink) {
        return sink.write(shared->data() + offset, size);
      });
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return content;
}

}  // namespace

ConfigServer::ConfigServer(ServerOptions options) : options_(std::move(options)) {
  std::error_code ec;
  root_ = std::filesystem::canonical(options_.root, ec);
  if (ec || !std::filesystem::is_directory(root_)) {
    throw std::runtime_error("--root '" + options_.root.string() + "' is not a folder");
  }
  server_ = std::make_unique<httplib::Server>();
  auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    Answer(request, response);
  };
  server_->Get(".*", handler);
  // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a second server share a
  // port that one is already listening on, and split the requests between them.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Small answers must not wait for delayed acknowledgements.
  server_->set_tcp_nodelay(true);
  // One request per connection, so no kept-alive connection sits idle when the server stops
  // (stopping waits for them). The wait for that one request is the library's keep-alive
  // timeout: a client that connects and is then descheduled for a moment (a loaded machine)
  // must still be answered, not sent an empty reply, so it is a couple of seconds, not zero.
  server_->set_keep_alive_max_count(1);
  server_->set_keep_alive_timeout(2);
  server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    WriteRequestLine(request, response);
  });
}

ConfigServer::~ConfigServer() = default;

int ConfigServer::Bind() {
  int port = options_.port;
  if (port == 0) {
    port = server_->bind_to_any_port(kLoopback);
    if (port <= 0) throw std::runtime_error("cannot bind a free port on 127.0.0.1");
  } else if (!server_->bind_to_port(kLoopback, port)) {
    throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(port));
  }
  return port;
}

bool ConfigServer::Run() {
  const bool served = server_->listen_after_bind();
  runEnded_ = true;
  return served;
}

void ConfigServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  // The library ignores a stop that comes before its listening loop has begun, so a signal
  // right after start-up waits for the loop (or for Run to give up) instead of being lost.
  while (!server_->is_running() && !runEnded_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  server_->stop();
}

void ConfigServer::HoldUntilStopped() {
  std::unique_lock lock(mutex_);
  stopped_.wait(lock, [this] { return stopping_; });
}

void ConfigServer::Answer(const httplib::Request& request, httplib::Response& response) {
  const std::string& path = request.path;
  if (options_.stalledPaths.contains(path)) {
    HoldUntilStopped();
    response.status = 503;
    return;
  }
  if (auto forced = options_.forcedStatus.find(path); forced != options_.forcedStatus.end()) {
    response.status = forced->second;
    SetBody(response, "forced status\n", "text/plain; charset=utf-8");
    return;
  }
  if (path == kProbePath) {
    SetBody(response, std::string(kProbePage), "text/html; charset=utf-8");
    return;
  }
  auto file = ResolveUnderRoot(root_, path);
  if (!file) {
    response.status = 404;
    SetBody(response, "not found\n", "text/plain; charset=utf-8");
    return;
  }
  auto content = ReadWholeFile(*file);
  if (!content) {
    response.status = 500;
    SetBody(response, "cannot read\n", "text/plain; charset=utf-8");
    return;
  }
  SetBody(response, std::move(*content), ContentTypeFor(*file));
}

void ConfigServer::WriteRequestLine(const httplib::Request& request,
                                    const httplib::Response& response) {
  std::lock_guard lock(mutex_);
  std::printf("%s %s %d\n", request.method.c_str(), request.target.c_str(), response.status);
  std::fflush(stdout);
}

std::optional<std::filesystem::path> ConfigServer::ResolveUnderRoot(
    const std::filesystem::path& root, const std::string& requestPath) {
  if (requestPath.size() < 2 || requestPath.front() != '/') return std::nullopt;
  std::filesystem::path relative;
  std::size_t start = 1;
  while (start <= requestPath.size()) {
    std::size_t end = requestPath.find('/', start);
    if (end == std::string::npos) end = requestPath.size();
    std::string_view segment(requestPath.data() + start, end - start);
    // Empty segments would let "//etc/passwd" read as absolute once joined.
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    for (char c : segment) {
      if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f) return std::nullopt;
    }
    relative /= std::string(segment);
    start = end + 1;
  }
  std::error_code ec;
  auto resolved = std::filesystem::canonical(root / relative, ec);
  // Links may point anywhere; only what really lies below root is served.
  if (ec || !IsWithin(root, resolved)) return std::nullopt;
  if (!std::filesystem::is_regular_file(resolved, ec)) return std::nullopt;
  return resolved;
}

std::string ConfigServer::ContentTypeFor(const std::filesystem::path& file) {
  const std::string extension = Lower(file.extension().string());
  for (const auto& row : kContentTypes) {
    if (row.extension == extension) return std::string(row.type);
  }
  return "application/octet-stream";
}

}  // namespace tools
