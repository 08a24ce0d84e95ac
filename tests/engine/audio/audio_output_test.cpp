// Sound: WAV decoding of good and damaged files, the generated sound effects, and sources heard
// through SDL2_mixer on SDL's dummy sound driver (a device that plays into nowhere, so CI needs
// no sound card), or not at all when there is no device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/audio_output.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/wav_file.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/file.hpp"
#include "tests/engine/scene_fixture.hpp"

using engine::AudioClip;
using engine::AudioOutput;
using engine::AudioSource;
using engine::PcmSound;
using engine::WavFile;

namespace {

// Builds a sawtooth that climbs in steps of 600 from -15000 to 49 * 600 - 15000 = 14400 and then
// drops back, so it stays inside 16 bits. The samples argument counts per channel: in stereo the
// values are interleaved and twice as many are pushed, which keeps the length in seconds the same.
PcmSound Tone(int samples, int channels = 1) {
  PcmSound sound{22050, channels, {}};
  for (int i = 0; i < samples * channels; ++i) {
    sound.samples.push_back(static_cast<std::int16_t>((i % 50) * 600 - 15000));
  }
  return sound;
}

const std::string kSounds = std::string(ROBOCITY_BINARY_DIR) + "/assets/StreamingAssets/sounds";

}  // namespace

TEST(WavFileTest, EncodedSoundsDecodeToTheSameSamples) {
  for (int channels : {1, 2}) {
    // 2205 samples per channel at 22050 Hz last 0.1 s for one channel and for two, so the length
    // check below also catches a length that forgets to divide by the channel count.
    const PcmSound sound = Tone(2205, channels);
    const auto decoded = WavFile::Decode(WavFile::Encode(sound));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.sound.channels, channels);
    EXPECT_EQ(decoded.sound.sampleRate, 22050);
    EXPECT_EQ(decoded.sound.samples, sound.samples);
    EXPECT_FLOAT_EQ(decoded.sound.length(), 0.1f);
  }
}

TEST(WavFileTest, DamagedFilesAreRefusedWithTheReason) {
  const std::vector<std::uint8_t> good = WavFile::Encode(Tone(100));
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // Returns a copy of the good file with some bytes overwritten in place. The copy never grows, so
  // at plus the patch size must stay within the file.
  auto with = [&](std::size_t at, std::vector<std::uint8_t> patch) {
    auto bytes = good;
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<long>(at));
    return bytes;
  };
  // The offsets count on a plain 44-byte WAV header with little-endian fields: format tag at 20,
  // channel count at 22, bits per sample at 34 and data size at 40. Cutting at 60 leaves 16 of the
  // 200 sample bytes that the header promises, while cutting at 36 ends the file just before the
  // data chunk begins.
  const Row rows[] = {
      {"empty", {}, "RIFF"},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 60), "past the end"},
      {"compressed", with(20, {2, 0}), "not PCM"},
      {"six channels", with(22, {6, 0}), "channels"},
      {"24-bit", with(34, {24, 0}), "24-bit"},
      {"huge data size", with(40, {0xff, 0xff, 0xff, 0x7f}), "past the end"},
      {"no data", std::vector<std::uint8_t>(good.begin(), good.begin() + 36), "no sound data"},
  };
  for (const Row& row : rows) {
    auto bytes = row.bytes;
    if (std::string(row.name) == "no data") {
      // 36 bytes less the 8 of the RIFF header give 28. Patching one byte is enough because the
      // old size, 236, also fits in the lowest byte; a longer tone would need the higher bytes
      // cleared too.
      bytes[4] = 28;  // RIFF size without the data chunk
    }
    const auto decoded = WavFile::Decode(bytes);
    EXPECT_FALSE(decoded.ok()) << row.name;
    EXPECT_NE(decoded.error.find(row.reason), std::string::npos)
        << row.name << ": " << decoded.error;
    // A refused file must hand back no samples, not the part decoded before the damage was
    // noticed.
    EXPECT_TRUE(decoded.sound.samples.empty()) << row.name;
  }
}

TEST(GeneratedSounds, EveryEffectIsAShortAudibleSound) {
  for (const char* name : {"click", "success", "failure", "punch", "explosion", "horn"}) {
    auto clip = AudioClip::Load(kSounds + "/" + name + ".wav");
    EXPECT_EQ(clip->name(), name);
    EXPECT_GT(clip->length(), 0.02f) << name;
    EXPECT_LT(clip->length(), 2.0f) << name;
    int peak = 0;
    // Widening to int first lets -32768 give 32768, which a 16-bit value can't hold.
    for (std::int16_t s : clip->sound()->samples) peak = std::max(peak, std::abs(int{s}));
    EXPECT_GT(peak, 8000) << name << " is nearly silent";
  }
}

// Each test picks its sound driver through an environment variable and opens the device itself.
// Both outlive a single test, so the teardown closes the device and clears the variable before the
// base fixture goes; otherwise the next test would inherit them.
class SoundTest : public enginetest::SceneTest {
 protected:
  void TearDown() override {
    AudioOutput::Close();
    ::unsetenv("SDL_AUDIODRIVER");
    SceneTest::TearDown();
  }
  // SDL reads the variable when its audio starts, so it has to be set before Open. The last
  // argument, 1, replaces a driver already chosen in the environment.
  static bool OpenDummyDevice() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    return AudioOutput::Open();
  }
};

TEST_F(SoundTest, WithoutASoundDeviceOneLineSaysSoAndSourcesStillRecordWhatTheyPlay) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(AudioOutput::Open());
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_NE(log->Lines()[0].text.find("No audio device"), std::string::npos);
  EXPECT_FALSE(AudioOutput::isOpen());

  // The list of played sounds is shared by the whole class, so it is cleared here to make the
  // count below cover only this Play.
  AudioSource::ResetClassState();
  auto* source = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->clip = AudioClip::Load(kSounds + "/horn.wav");
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  ASSERT_EQ(AudioSource::Played().size(), 1u);
  EXPECT_EQ(AudioSource::Played()[0].clip, "horn");
  // Still the one line from the failed Open: playing without a device adds nothing to the log.
  EXPECT_EQ(log->Lines().size(), 1u);
}

TEST_F(SoundTest, ASourcePlaysItsClipOnAChannelUntilStoppedOrDisabled) {
  ASSERT_TRUE(OpenDummyDevice()) << "SDL's dummy sound driver did not open";
  // Five seconds of sound, so that the clip doesn't run out by itself while the channels are being
  // counted.
  auto clip = std::make_shared<AudioClip>("tone", Tone(22050 * 5));
  auto* source = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->clip = clip;
  source->Play();
  // Channels are counted by clip, since the test shouldn't depend on which channel number was
  // handed out. The one-shot below uses the same clip, so it raises this count to 2.
  int playing = 0;
  for (int channel = 0; channel < AudioOutput::kChannels; ++channel) {
    playing += AudioOutput::IsPlaying(channel, clip.get()) ? 1 : 0;
  }
  EXPECT_EQ(playing, 1);
  source->PlayOneShot(clip, 0.5f);
  playing = 0;
  for (int channel = 0; channel < AudioOutput::kChannels; ++channel) {
    playing += AudioOutput::IsPlaying(channel, clip.get()) ? 1 : 0;
  }
  EXPECT_EQ(playing, 2) << "a one-shot plays beside the source's own clip";

  source->Stop();
  playing = 0;
  for (int channel = 0; channel < AudioOutput::kChannels; ++channel) {
    playing += AudioOutput::IsPlaying(channel, clip.get()) ? 1 : 0;
  }
  EXPECT_EQ(playing, 1) << "stopping the source leaves its one-shot playing";

  // Started again because Stop already ended it; without this, the check after disabling the
  // object would pass with nothing to stop.
  source->Play();
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SoundTest, ClipsComeFromSceneFilesOrByNameFromTheSoundsFolder) {
  ASSERT_TRUE(OpenDummyDevice());
  AudioOutput::SetSoundFolder(kSounds);
  // The size is passed explicitly because WAV bytes contain zeros, which would end a C string
  // early. The two Encode calls give equally long results for the same tone, and both temporaries
  // live until Write returns.
  Write("scenes/click.wav",
        std::string(reinterpret_cast<const char*>(WavFile::Encode(Tone(2205)).data()),
                    WavFile::Encode(Tone(2205)).size()));
  Write("scenes/broken.wav", "RIFF but not really");
  // A and B name files beside the scene, one good and one damaged; C and D give a bare name that
  // is looked up in the sounds folder, where only C's exists.
  UseScenes({{"S", R"({"objects": [
    {"name": "A", "components": [{"type": "AudioSource", "fields": {"clip": {"file": "click.wav"}}}]},
    {"name": "B", "components": [{"type": "AudioSource", "fields": {"clip": {"file": "broken.wav"}}}]},
    {"name": "C", "components": [{"type": "AudioSource", "fields": {"clip": "explosion"}}]},
    {"name": "D", "components": [{"type": "AudioSource", "fields": {"clip": "no-such-sound"}}]}
  ]})"}});
  engine::SceneManager::LoadNow("S");
  // Find's result is used unchecked, so the name must belong to an active object in the loaded
  // scene.
  auto source = [](const char* name) {
    return engine::GameObject::Find(name)->GetComponent<AudioSource>();
  };
  EXPECT_FLOAT_EQ(source("A")->clip->length(), 0.1f);
  // Only B has complained so far. D's missing sound isn't reported by loading the scene, but when
  // it is first played further down.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("broken.wav"), std::string::npos) << Errors()[0];
  // A clip that failed to decode is still an object with its name, so the source doesn't end up
  // with a null clip.
  EXPECT_EQ(source("B")->clip->name(), "broken");

  AudioSource::PlayClipAtPoint(source("C")->clip, {30, 0, 0});
  // Stops the test here if nothing was recorded, since back() on an empty list is undefined.
  ASSERT_FALSE(AudioSource::Played().empty());
  EXPECT_TRUE(AudioSource::Played().back().atPoint);
  EXPECT_TRUE(AudioSource::Played().back().position == engine::Vector3(30, 0, 0));
  int playing = 0;
  for (int channel = 0; channel < AudioOutput::kChannels; ++channel) {
    playing += AudioOutput::IsPlaying(channel, source("C")->clip.get()) ? 1 : 0;
  }
  EXPECT_EQ(playing, 1) << "a clip named without a file is read from the sounds folder";

  source("D")->Play();
  source("D")->Play();
  ASSERT_EQ(Errors().size(), 2u) << "a missing sound is one line, however often it is played";
  EXPECT_NE(Errors()[1].find("no-such-sound"), std::string::npos);
}
