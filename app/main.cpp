#include "engine/log.hpp"

int main() {
  engine::Debug::Log("robocity: engine not built yet");
  return 0;
}
