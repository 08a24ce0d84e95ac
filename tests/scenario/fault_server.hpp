// FaultServer: a loopback HTTP/1.1 server of the test's own, written on plain sockets so that it
// can break the protocol on purpose. It serves the files of one folder and answers one path with
// a fault (an oversized body with or without its length, a trickle, a redirect loop or a
// redirect to a file, a gzip bomb, broken chunking, an empty body, a reset mid-body). Every
// connection runs on its own thread; the destructor stops them all.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scenariotest {

enum class Fault {
  HugeWithLength,     // announces and sends 50 MiB
  HugeWithoutLength,  // 50 MiB up to the connection's end
  Trickle,            // one byte a second of an announced kilobyte
  RedirectLoop,       // redirects to itself
  RedirectToFile,     // redirects to file:///etc/passwd
  GzipBomb,           // 64 KiB of gzip that inflates to 64 MiB
  BrokenChunking,     // a chunk size that is not hexadecimal
  EmptyBody,          // 200 with no body at all
  ResetMidBody,       // announces 100 kB, sends 1 kB, then resets the connection
};

class FaultServer {
 public:
  static constexpr std::size_t kHugeBytes = 50u * 1024 * 1024;

  // Listens on 127.0.0.1:port (0: a port the system picks); `faulted` is the path (such as
  // "/account.xml") given the fault.
  FaultServer(int port, std::filesystem::path root, std::string faulted, Fault fault)
      : root_(std::move(root)), faulted_(std::move(faulted)), fault_(fault) {
    // Made before the game runs, so serving it takes no time of the run.
    if (fault_ == Fault::GzipBomb) bomb_ = GzipOfZeros(64u * 1024 * 1024);
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    listening_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(listener_, 16) == 0;
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (listening_) accepter_ = std::thread([this] { Accept(); });
  }
  ~FaultServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    if (accepter_.joinable()) accepter_.join();
    std::lock_guard lock(mutex_);
    for (std::thread& connection : connections_) connection.join();
  }
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  [[nodiscard]] bool listening() const { return listening_; }
  [[nodiscard]] int port() const { return port_; }
  // How often the faulted path was asked for, and the body bytes sent on it in all.
  [[nodiscard]] int faultedRequests() const { return faultedRequests_; }
  [[nodiscard]] std::size_t faultedBytesSent() const { return faultedBytesSent_; }

 private:
  void Accept() {
    while (!stopping_) {
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, client] {
        Serve(client);
        ::close(client);
      });
    }
  }

  // False once the client is gone (or the server stops).
  bool Send(int client, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      if (stopping_) return false;
      const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool SendBody(int client, const std::string& bytes) {
    if (!Send(client, bytes)) return false;
    faultedBytesSent_ += bytes.size();
    return true;
  }

  // The request's path, once its head has arrived; "" when the client sent none.
  static std::string ReadPath(int client) {
    std::string head;
    char buffer[2048];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return "";
      head.append(buffer, static_cast<std::size_t>(n));
    }
    const auto start = head.find(' ');
    const auto end = head.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) return "";
    return head.substr(start + 1, end - start - 1);
  }

  void Serve(int client) {
    const std::string path = ReadPath(client);
    if (path.empty()) return;
    if (path == faulted_) {
      ++faultedRequests_;
      ServeFault(client);
      return;
    }
    std::ifstream file(root_ / path.substr(1), std::ios::binary);
    if (path.find("..") != std::string::npos || !file) {
      (void)Send(client,
                 "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    const std::string body((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    (void)Send(client, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n\r\n" + body);
  }

  void ServeFault(int client) {
    const std::string block(64 * 1024, 'x');
    switch (fault_) {
      case Fault::HugeWithLength:
      case Fault::HugeWithoutLength: {
        const std::string length = fault_ == Fault::HugeWithLength
                                       ? "Content-Length: " + std::to_string(kHugeBytes) + "\r\n"
                                       : "";
        if (!Send(client, "HTTP/1.1 200 OK\r\n" + length + "Connection: close\r\n\r\n")) return;
        for (std::size_t sent = 0; sent < kHugeBytes; sent += block.size()) {
          if (!SendBody(client, block)) return;
        }
        return;
      }
      case Fault::Trickle:
        if (!Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 1024\r\nConnection: close\r\n\r\n")) {
          return;
        }
        for (int i = 0; i < 1024 && !stopping_; ++i) {
          if (!SendBody(client, "x")) return;
          for (int wait = 0; wait < 100 && !stopping_; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }
        return;
      case Fault::RedirectLoop:
        (void)Send(client, "HTTP/1.1 302 Found\r\nLocation: " + faulted_ +
                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
      case Fault::RedirectToFile:
        (void)Send(client,
                   "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: "
                   "0\r\nConnection: close\r\n\r\n");
        return;
      case Fault::GzipBomb: {
        if (!Send(client, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                              std::to_string(bomb_.size()) + "\r\nConnection: close\r\n\r\n")) {
          return;
        }
        (void)SendBody(client, bomb_);
        return;
      }
      case Fault::BrokenChunking:
        if (!Send(client,
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n")) {
          return;
        }
        (void)SendBody(client, "5\r\nhello\r\nzz\r\nworld\r\n0\r\n\r\n");
        return;
      case Fault::EmptyBody:
        (void)Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
      case Fault::ResetMidBody: {
        if (!Send(client,
                  "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n") ||
            !SendBody(client, std::string(1000, 'x'))) {
          return;
        }
        // A zero linger turns the close into a reset.
        const linger reset{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        return;
      }
    }
  }

  static std::string GzipOfZeros(std::size_t size) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::vector<unsigned char> zeros(1024 * 1024, 0);
    std::string out;
    std::vector<unsigned char> buffer(64 * 1024);
    for (std::size_t fed = 0; fed < size; fed += zeros.size()) {
      stream.next_in = const_cast<unsigned char*>(zeros.data());
      stream.avail_in = static_cast<uInt>(zeros.size());
      const int flush = fed + zeros.size() >= size ? Z_FINISH : Z_NO_FLUSH;
      do {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        deflate(&stream, flush);
        out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - stream.avail_out);
      } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
  }

  std::filesystem::path root_;
  std::string faulted_;
  Fault fault_;
  std::string bomb_;
  int listener_ = -1;
  int port_ = 0;
  bool listening_ = false;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> faultedRequests_ = 0;
  std::atomic<std::size_t> faultedBytesSent_ = 0;
  std::thread accepter_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace scenariotest
