// GIF promotions: the run-long loader of the promoted games' GIFs (MyGifHandler), the loaded GIFs
// in load order (MyGifs of MyGifManager), and their disk cache in the writable data folder. A
// GIF fetched once is decoded into frames and written as one PNG per frame plus a side file, so
// later runs load it from disk without network.
//
// Cache of package P (prefix = data folder / P + "_gif_"):
//   prefix + n + ".png"   frame n, from 0
//   prefix + ".txt"       lines: P, ID, frame count, width, height, then one delay per frame;
//                         written last: P is cached when it is whole and names frames all on disk
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/images/texture.hpp"

class GifPlayer;

struct MyGifFrame {
  std::shared_ptr<engine::Texture2D> texture;
  float delay = 0.f;  // seconds; kept in the side file, not used for playback
};

// One loaded GIF. Creating it writes its cache files, each only if it is missing.
class MyGifManager {
 public:
  static constexpr const char* kKey = "_gif_";
  static constexpr const char* kTextureExtention = ".png";

  MyGifManager(std::string name, int id, std::vector<MyGifFrame> frames, int loopcount, int width,
               int height);

  std::string Name;
  int ID = 0;
  std::vector<MyGifFrame> MyGif;
  int LoopCount = 0;  // the number of frames when fetched (the GIF's own loop count is not kept)
  int Width = 0;
  int Height = 0;
  std::string Key = kKey;
  std::string TextureExtention = kTextureExtention;

 private:
  void SaveToPersistence() const;
};

class MyGifs {
 public:
  std::vector<std::shared_ptr<MyGifManager>> allGifs;  // load order; never shrinks
  [[nodiscard]] std::string Key() const { return MyGifManager::kKey; }
  [[nodiscard]] std::string TextureExtention() const { return MyGifManager::kTextureExtention; }

  void AddGif(std::string name, int id, std::vector<MyGifFrame> frames, int loopcount, int width,
              int height);
};

class MyGifHandler : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<MyGifHandler> instance;
  };
  static State state;

  MyGifs Gifs;
  bool IsLoadingAnyFromPersistance = false;
  bool IsLoadingAnyFromOuterSpace = false;
  engine::Ref<GifPlayer> LastGifCalledForDisplay;

  void Awake() override;
  void Start() override;

  [[nodiscard]] bool IsEmpty() const { return Gifs.allGifs.empty(); }
  [[nodiscard]] bool ExistInArray(const std::string& name) const;
  [[nodiscard]] static bool ExistInPersistantData(const std::string& name);
  [[nodiscard]] bool Exist(const std::string& name) const;
  [[nodiscard]] std::shared_ptr<MyGifManager> GetFromArray(const std::string& name) const;
  // A uniformly random loaded GIF, or none; with a display, none also remembers the display so
  // the loader fills it as soon as it has a GIF.
  [[nodiscard]] std::shared_ptr<MyGifManager> GetRandomGif() const;
  [[nodiscard]] std::shared_ptr<MyGifManager> GetRandomGif(GifPlayer* display);

  void LoadNSaveAll(std::vector<std::string> list);
  void GetFromOuterSpace(std::string url);

 private:
  engine::Routine LoadNSaveAllRoutine(std::vector<std::string> list);
  engine::Routine SaveInListFromPersistantData(std::string name, std::string url);
  engine::Routine FetchFromOuterSpace(std::string url);

  bool duplicate_ = false;
};
