// orv-config-server --root DIR [--port PORT]: serves the sample configuration on loopback until
// SIGTERM or SIGINT.
#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <exception>
#include <thread>

#include "engine/platform/program_version.hpp"
#include "tools/orv-config-server/config_server.hpp"
#include "tools/orv-config-server/server_options.hpp"

int main(int argc, char** argv) {
  if (engine::AnswerVersion(argc, argv, "orv-config-server")) return 0;
  tools::ServerOptions options;
  try {
    options = tools::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const tools::UsageError& error) {
    std::fprintf(stderr, "orv-config-server: %s\n%s", error.what(), tools::ServerUsage().c_str());
    return 2;
  }
  if (options.showHelp) {
    std::printf("%s", tools::ServerUsage().c_str());
    return 0;
  }

  // Signals go to one waiting thread (set before any worker starts, so all inherit the mask),
  // which stops the server from outside the signal context.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    tools::ConfigServer server(options);
    const int port = server.Bind();
    std::printf("orv-config-server listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);

    std::thread signalWaiter([&server, signals] {
      int received = 0;
      sigwait(&signals, &received);
      server.Stop();
    });
    const bool served = server.Run();
    if (!served) {
      // Run ended without a signal: wake the waiter so it can be joined.
      pthread_kill(signalWaiter.native_handle(), SIGTERM);
    }
    signalWaiter.join();
    std::printf("orv-config-server stopped\n");
    std::fflush(stdout);
    return served ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orv-config-server: %s\n", error.what());
    return 1;
  }
}
