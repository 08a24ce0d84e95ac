/*
 * Registers the test components' fields and methods under the names scene files and delayed calls
 * use, and defines how Probe writes to the journal. Once started, a Probe leaves two independent
 * trails, one from a repeating call and one from a coroutine.
 */
#include "scene_test_components.hpp"

#include "engine/core/registry.hpp"
#include "engine_fixture.hpp"

namespace enginetest {

ROBOCITY_REGISTER(Probe, t) {
  t.Field("label", &Probe::label).Method("Tick", &Probe::Tick);
}

ROBOCITY_REGISTER(Holder, t) {
  t.Field("number", &Holder::number)
      .Field("speed", &Holder::speed)
      .Field("flag", &Holder::flag)
      .Field("word", &Holder::word)
      .Field("size", &Holder::size)
      .Field("offset", &Holder::offset)
      .Field("turn", &Holder::turn)
      .Field("tint", &Holder::tint)
      .Field("mood", &Holder::mood)
      .Field("numbers", &Holder::numbers)
      .Field("spawns", &Holder::spawns)
      .Field("target", &Holder::target)
      .Field("probe", &Holder::probe)
      .Field("prefab", &Holder::prefab)
      .Field("pivot", &Holder::pivot);
}

void Probe::Start() {
  InvokeRepeating("Tick", 0.1f, 0.1f);
  StartCoroutine(Loop(), "Loop");
}

void Probe::OnDestroy() {
  Note("destroy " + label);
}

void Probe::Tick() {
  Note("tick " + label);
}

// Has no exit of its own, so it runs until something outside stops it. It notes before it waits,
// whereas the first tick is due only after 0.1 s.
engine::Routine Probe::Loop() {
  for (;;) {
    Note("routine " + label);
    co_await engine::WaitForSeconds{0.1f};
  }
}

}  // namespace enginetest

namespace enginetest {

void Probe::OnApplicationPause(bool paused) {
  Note(paused ? "paused" : "resumed");
}

}  // namespace enginetest
