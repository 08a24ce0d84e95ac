/*
 * Turns clips into SDL2_mixer chunks, plays them on mixer channels and keeps their loudness in
 * step with the player's volumes. The mixer is reached through function pointers found at run
 * time, so Play gives -1 until Open has succeeded. Play takes its chunk from one of two caches, by
 * address for clips with samples and by name for the others, then notes volume and group per
 * channel so that SetVolumes can work the loudness out again. Close empties both caches before it
 * closes the device.
 */
#include "engine/audio/audio_output.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/io/file.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"

namespace engine {
namespace {

// SDL2_mixer brings its decoders and synthesisers (some twenty shared libraries) to every start
// of the game, a few milliseconds of loading, though only a window opens a sound device; so the
// library is opened with the device, and stays loaded from then on.
#define ROBOCITY_MIXER_FUNCTIONS(X) \
  X(Mix_OpenAudio)                  \
  X(Mix_CloseAudio)                 \
  X(Mix_AllocateChannels)           \
  X(Mix_LoadWAV_RW)                 \
  X(Mix_FreeChunk)                  \
  X(Mix_PlayChannel)                \
  X(Mix_HaltChannel)                \
  X(Mix_Volume)                     \
  X(Mix_SetPosition)                \
  X(Mix_Playing)                    \
  X(Mix_GetChunk)

constexpr const char* kMixerFile = "libSDL2_mixer-2.0.so.0";

struct Mixer {
// decltype takes each pointer's type from the SDL header without linking to the function, so a
// call with wrong arguments still fails to compile.
#define ROBOCITY_MIXER_POINTER(name) decltype(&::name) name = nullptr;
  ROBOCITY_MIXER_FUNCTIONS(ROBOCITY_MIXER_POINTER)
#undef ROBOCITY_MIXER_POINTER
  // Empty once every function was found; otherwise why there is no sound.
  std::string error;
};

Mixer LoadMixer() {
  Mixer api;
  // RTLD_NOW resolves the library's symbols here, so a missing dependency shows up as a load error
  // and not in the middle of play. The handle is not closed, which keeps the pointers valid.
  void* handle = dlopen(kMixerFile, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    api.error = std::string("SDL2_mixer cannot be loaded: ") + (why ? why : "?");
    return api;
  }
// Only the first missing function is named in the error; the lookups after it still run.
#define ROBOCITY_MIXER_FIND(name)                                        \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name)); \
  if (api.name == nullptr && api.error.empty()) {                        \
    api.error = std::string(kMixerFile) + " has no " #name;              \
  }
  ROBOCITY_MIXER_FUNCTIONS(ROBOCITY_MIXER_FIND)
#undef ROBOCITY_MIXER_FIND
  return api;
}

// Only called once the output is open, which needs every function found.
const Mixer& Mix() {
  // The static makes this one attempt per process: after a failed load, later calls of Open report
  // the same error without trying again.
  static const Mixer api = LoadMixer();
  return api;
}

// The weak pointer lets a clip die while its chunk is cached. The chunk is a raw pointer that must
// be freed by hand, as ChunkFor and Close do.
struct ChunkEntry {
  std::weak_ptr<AudioClip> clip;
  Mix_Chunk* chunk = nullptr;
};

}  // namespace

struct AudioOutput::State {
  bool open = false;
  std::optional<std::string> soundFolder;
  std::map<const AudioClip*, ChunkEntry> chunks;
  // Sounds of clips known only by name, read from the sounds folder; null when there is none.
  std::map<std::string, Mix_Chunk*> named;
  // Per channel: the volume it was asked to play at and its group, to follow the gains.
  std::array<std::pair<float, AudioGroup>, AudioOutput::kChannels> channels{};
  // The player's volumes; kept while the output is closed and across Close.
  float master = 1.0f;
  float music = 1.0f;
  float effects = 1.0f;
};

AudioOutput::State& AudioOutput::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

// Scales 0..1 to the mixer's whole steps of 0..128, rounding to the nearest: volume 0.7 at gain 1
// is 89.6 and becomes 90. The product is clamped, so a volume above 1 can make up for a low gain
// but not pass the maximum.
int MixerVolume(float volume, AudioGroup group) {
  return static_cast<int>(Mathf::Clamp01(volume * AudioOutput::Gain(group)) * MIX_MAX_VOLUME +
                          0.5f);
}

// Wraps the samples as a WAV file in memory, because the mixer's loader reads files. The buffer
// must outlive the load call; the final 1 has the loader close the stream. Null when the mixer
// refuses the data.
Mix_Chunk* ChunkFromPcm(const PcmSound& sound) {
  std::vector<std::uint8_t> wav = WavFile::Encode(sound);
  // The mixer converts to the device's format; it copies what it needs.
  return Mix().Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}

Mix_Chunk* NamedChunk(AudioOutput::State& s, const std::string& name) {
  auto it = s.named.find(name);
  if (it != s.named.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  const std::string path =
      (std::filesystem::path(AudioOutput::soundFolder()) / (name + ".wav")).string();
  try {
    // Load either throws or returns a clip with samples, so sound() can be dereferenced here.
    chunk = ChunkFromPcm(*AudioClip::Load(path)->sound());
    if (chunk == nullptr) Debug::LogError("Sound \"" + name + "\": " + Mix_GetError());
  } catch (const std::exception& e) {
    Debug::LogError("Sound \"" + name + "\" not played: " + e.what());
  }
  // A failure is cached as null too, so a missing file costs one error line and is not read again
  // until Close or SetSoundFolder empties the cache.
  s.named[name] = chunk;
  return chunk;
}

Mix_Chunk* ChunkFor(AudioOutput::State& s, const std::shared_ptr<AudioClip>& clip) {
  if (!clip->sound()) return NamedChunk(s, clip->name());
  ChunkEntry& entry = s.chunks[clip.get()];
  // A cached chunk counts only while the clip it was made from lives. If that clip has expired,
  // the entry is left over from an earlier clip at the same address, and its chunk is freed and
  // rebuilt.
  if (entry.chunk != nullptr && !entry.clip.expired()) return entry.chunk;
  if (entry.chunk != nullptr) Mix().Mix_FreeChunk(entry.chunk);
  entry.clip = clip;
  entry.chunk = ChunkFromPcm(*clip->sound());
  if (entry.chunk == nullptr) Debug::LogError("Sound \"" + clip->name() + "\": " + Mix_GetError());
  return entry.chunk;
}

// Looks a chunk up without making one, so asking about a clip that was not played loads nothing
// and gives null.
Mix_Chunk* ChunkOf(const AudioClip* clip) {
  AudioOutput::State& s = AudioOutput::state();
  if (clip == nullptr) return nullptr;
  if (!clip->sound()) {
    auto it = s.named.find(clip->name());
    return it == s.named.end() ? nullptr : it->second;
  }
  auto it = s.chunks.find(clip);
  return it == s.chunks.end() ? nullptr : it->second.chunk;
}

}  // namespace

bool AudioOutput::Open() {
  AudioOutput::State& s = AudioOutput::state();
  if (s.open) return true;
  std::string why;
  if (!Mix().error.empty()) {
    why = Mix().error;
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
  } else if (Mix().Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    why = Mix_GetError();
    // Undoes the audio start made just above, once the error text has been copied, since shutting
    // down could replace it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (!why.empty()) {
    Debug::Log("No audio device (" + why + "): the game runs without sound");
    return false;
  }
  Mix().Mix_AllocateChannels(kChannels);
  s.open = true;
  return true;
}

void AudioOutput::Close() {
  AudioOutput::State& s = AudioOutput::state();
  if (!s.open) return;
  // Channels stop first, as they read from the chunks freed next; the chunks in turn go before the
  // device that they were converted for. Clearing the maps makes a later Open build new ones.
  Mix().Mix_HaltChannel(-1);
  for (auto& [clip, entry] : s.chunks) {
    if (entry.chunk != nullptr) Mix().Mix_FreeChunk(entry.chunk);
  }
  for (auto& [name, chunk] : s.named) {
    if (chunk != nullptr) Mix().Mix_FreeChunk(chunk);
  }
  s.chunks.clear();
  s.named.clear();
  Mix().Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
}

bool AudioOutput::isOpen() {
  return AudioOutput::state().open;
}

int AudioOutput::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop,
                      AudioGroup group) {
  AudioOutput::State& s = AudioOutput::state();
  if (!s.open || !clip) return -1;
  Mix_Chunk* chunk = ChunkFor(s, clip);
  if (chunk == nullptr) return -1;
  // The first -1 asks for any free channel; the loop count is -1 for endless and 0 for a single
  // play.
  const int channel = Mix().Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return -1;
  // Stores the volume before the gain is applied, so SetVolumes can apply a new gain without
  // compounding the old one.
  if (channel < kChannels) s.channels[static_cast<std::size_t>(channel)] = {volume, group};
  Mix().Mix_Volume(channel, MixerVolume(volume, group));
  // Clears any panning that Place left on this channel for an earlier sound.
  Mix().Mix_SetPosition(channel, 0, 0);
  return channel;
}

void AudioOutput::Stop(int channel, const AudioClip* clip) {
  if (IsPlaying(channel, clip)) Mix().Mix_HaltChannel(channel);
}

// A busy channel is not enough, as it may have been given to another sound; it must also hold this
// clip's chunk.
bool AudioOutput::IsPlaying(int channel, const AudioClip* clip) {
  if (!AudioOutput::state().open || channel < 0) return false;
  Mix_Chunk* chunk = ChunkOf(clip);
  return chunk != nullptr && Mix().Mix_Playing(channel) != 0 &&
         Mix().Mix_GetChunk(channel) == chunk;
}

void AudioOutput::Place(int channel, float angleDegrees, float distance) {
  if (!AudioOutput::state().open || channel < 0) return;
  // Wraps the angle into one turn, so -90 (left) becomes 270. Distance is cut to a byte, so 0.5
  // becomes 127, and values above 1 count as 1.
  const auto angle = static_cast<Sint16>(Mathf::Repeat(angleDegrees, 360.0f));
  Mix().Mix_SetPosition(channel, angle, static_cast<Uint8>(Mathf::Clamp01(distance) * 255.0f));
}

void AudioOutput::SetVolumes(float master, float music, float effects) {
  AudioOutput::State& s = AudioOutput::state();
  s.master = Mathf::Clamp01(master);
  s.music = Mathf::Clamp01(music);
  s.effects = Mathf::Clamp01(effects);
  if (!s.open) return;
  for (int channel = 0; channel < kChannels; ++channel) {
    // Idle channels are skipped, as Play sets the volume when it next uses one.
    if (Mix().Mix_Playing(channel) == 0) continue;
    const auto& [volume, group] = s.channels[static_cast<std::size_t>(channel)];
    Mix().Mix_Volume(channel, MixerVolume(volume, group));
  }
}

// With master 0.5 and music 0.8, music gets 0.4. Works while the output is closed, which the play
// journal relies on.
float AudioOutput::Gain(AudioGroup group) {
  const AudioOutput::State& s = AudioOutput::state();
  return s.master * (group == AudioGroup::Music ? s.music : s.effects);
}

// Only the volumes are reset: the device, the cached chunks and the sound folder stay as they are,
// and playing channels keep their loudness until the next SetVolumes.
void AudioOutput::ResetClassState() {
  AudioOutput::State& s = AudioOutput::state();
  s.master = s.music = s.effects = 1.0f;
}

// Chunks found by name came from the old folder, so they are dropped and read again on next play.
// While the output is closed the cache is empty and the mixer is not called.
void AudioOutput::SetSoundFolder(std::string folder) {
  AudioOutput::state().soundFolder = std::move(folder);
  for (auto& [name, chunk] : AudioOutput::state().named) {
    if (chunk != nullptr) Mix().Mix_FreeChunk(chunk);
  }
  AudioOutput::state().named.clear();
}

std::string AudioOutput::soundFolder() {
  const AudioOutput::State& s = AudioOutput::state();
  // Being optional, an unset folder differs from one set to an empty string; the default is worked
  // out anew on each call.
  if (s.soundFolder) return *s.soundFolder;
  return (std::filesystem::path(Application::streamingAssetsPath()) / "sounds").string();
}

}  // namespace engine
