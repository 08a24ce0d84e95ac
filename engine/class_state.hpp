// The engine layer's one reset of class-wide state: the world (objects, scenes, time, routines,
// delayed calls), scene loading, downloads, input, pointers and modal panels, platform and
// application settings, physics settings, animator controllers read, navigation meshes,
// templates, the played-sound journal, drawing caches, the fixed wall clock, the settings store
// and the run's random seed, all back to their start-of-process values at once. Each engine class
// with class-wide state has its own `ResetClassState()`; this calls them in an order that lets
// nothing of the old world reach the new one. What is wiring rather than state stays: registered
// component types, phase hooks, object identities (a Ref from before stays empty). The log's
// sinks and the trace file belong to whoever runs the engine and are theirs to set.
#pragma once

namespace engine {

void ResetClassState();

// The whole game's one reset: the engine's, then the reset of every layer above it that the
// program links, lowest first. Every test fixture and benchmark that starts from a fresh game
// calls this and nothing else, so none can forget a layer.
void ResetAllClassState();

// How a layer above the engine joins ResetAllClassState: once, from a static initialiser of its
// class_state.cpp, with its place in the layer table (ROBOCITY_LAYER_RANK, which the build gives
// every layer). Returns true.
bool AddLayerReset(int rank, void (*reset)());

}  // namespace engine
