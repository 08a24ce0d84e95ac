// A loopback port that binds now, drawn below the kernel's ephemeral range so that the outgoing
// connections of parallel runs are not handed the same port before a test's server takes it.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <random>

namespace scenariotest {

inline int FreePort() {
  std::mt19937 draw(std::random_device{}() ^ static_cast<unsigned>(getpid()));
  std::uniform_int_distribution<int> ports(20000, 32000);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int port = ports(draw);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    if (bound) return port;
  }
  return 0;
}

}  // namespace scenariotest
