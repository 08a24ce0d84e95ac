#include "houseads/my_gif_handler.hpp"

#include <charconv>
#include <sstream>

#include "adsdk/kestrova_ads.hpp"
#include "adsdk/reader_random.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/images/gif_decoder.hpp"
#include "engine/images/image_conversion.hpp"
#include "engine/io/file.hpp"
#include "engine/io/web_request.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "houseads/gif_player.hpp"
#include "houseads/house_ad_cache.hpp"
#include "houseads/web_link.hpp"

using OrvAdSdk::KestrovaAds;

MyGifHandler::State MyGifHandler::state;

ROBOCITY_REGISTER(MyGifHandler, t) {
  t.Method("IsEmpty", &MyGifHandler::IsEmpty);
}

namespace {

// Frame 3 gives "_gif_3.png", appended to the package name by the cache path helper.
std::string FrameSuffix(int frame) {
  return std::string(MyGifManager::kKey) + std::to_string(frame) + MyGifManager::kTextureExtention;
}

std::string SideFileSuffix() {
  return std::string(MyGifManager::kKey) + ".txt";
}

std::string PackageOf(const std::string& url) {
  return KestrovaAds::GetProductName(url).value_or("");
}

// The whole text must be a number: "12" passes, while "", "12a" and "12" followed by a carriage
// return fail.
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// The side file's header as written by SaveToPersistence; none (with the reason) when it is
// damaged, short, or names a frame count or size beyond what a GIF may have.
struct SideFile {
  std::string name;
  int id = 0;
  // Written from LoopCount, which both callers of AddGif set to the frame count. On reload it
  // decides how many frame files are tried.
  int frames = 0;
  int width = 0;
  int height = 0;
};

std::optional<SideFile> ReadSideFile(const std::filesystem::path& path, std::string& why) {
  std::string text;
  try {
    text = engine::File::ReadAllText(path);
  } catch (const std::exception& e) {
    why = e.what();
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Only the five header lines are needed. A 3-frame GIF has eight lines, and its three delay
  // lines are not read back.
  if (lines.size() < 5) {
    why = "side file has " + std::to_string(lines.size()) + " lines, needs 5";
    return std::nullopt;
  }
  SideFile side;
  side.name = lines[0];
  if (!ParseInt(lines[1], side.id) || !ParseInt(lines[2], side.frames) ||
      !ParseInt(lines[3], side.width) || !ParseInt(lines[4], side.height)) {
    why = "side file header is not numbers";
    return std::nullopt;
  }
  // These limits are checked before the values size a texture or drive the frame loop, so a
  // damaged header cannot ask for a huge allocation.
  if (side.frames < 1 || side.frames > engine::GifDecoder::kMaxFrames || side.width < 1 ||
      side.width > engine::GifDecoder::kMaxSide || side.height < 1 ||
      side.height > engine::GifDecoder::kMaxSide) {
    why = "side file names " + std::to_string(side.frames) + " frames of " +
          std::to_string(side.width) + "x" + std::to_string(side.height);
    return std::nullopt;
  }
  return side;
}

// The cache of `name` when it is complete: its side file is whole and every frame it names is on
// disk. Anything less (a run killed between its writes, a frame deleted) is no cache at all.
std::optional<SideFile> CompleteCache(const std::string& name, std::string& why) {
  auto sideFile = houseads::CacheFile(name, SideFileSuffix());
  if (!sideFile) {
    why = "not a file name";
    return std::nullopt;
  }
  if (!engine::File::Exists(*sideFile)) {
    why = "side file missing";
    return std::nullopt;
  }
  std::optional<SideFile> side = ReadSideFile(*sideFile, why);
  if (!side) return std::nullopt;
  for (int k = 0; k < side->frames; ++k) {
    auto frame = houseads::CacheFile(name, FrameSuffix(k));
    if (!frame || !engine::File::Exists(*frame)) {
      why = "frame " + std::to_string(k) + " of " + std::to_string(side->frames) + " missing";
      return std::nullopt;
    }
  }
  return side;
}

// True when some file of `name`'s cache is on disk, whole or not.
bool AnyCacheFile(const std::string& name) {
  for (const std::string& suffix : {SideFileSuffix(), FrameSuffix(0)}) {
    auto file = houseads::CacheFile(name, suffix);
    if (file && engine::File::Exists(*file)) return true;
  }
  return false;
}

}  // namespace

MyGifManager::MyGifManager(std::string name, int id, std::vector<MyGifFrame> frames, int loopcount,
                           int width, int height)
    : Name(std::move(name)),
      ID(id),
      MyGif(std::move(frames)),
      LoopCount(loopcount),
      Width(width),
      Height(height) {
  // Runs last because it reads the members set above. It also runs for GIFs reloaded from disk,
  // where the existing files make it write nothing.
  SaveToPersistence();
}

void MyGifManager::SaveToPersistence() const {
  // A complete cache (this GIF loaded from disk, or written by an earlier run) is kept as it is.
  std::string why;
  if (CompleteCache(Name, why)) return;
  auto side = houseads::CacheFile(Name, SideFileSuffix());
  if (!side) return;  // a name that could leave the data folder is never written
  // The side file is what makes the cache whole: it goes first and is written last, each file
  // is published by a rename, so a run killed at any point leaves either no cache (the next
  // launch fetches the GIF again) or a whole one, never frames of two fetches under one side file.
  std::error_code ec;
  std::filesystem::remove(*side, ec);
  int n = 0;
  for (const MyGifFrame& frame : MyGif) {
    auto file = houseads::CacheFile(Name, FrameSuffix(n++));
    if (!file) return;
    if (!houseads::WriteCacheFile(*file, engine::ImageConversion::EncodeToPNG(*frame.texture))) {
      return;
    }
  }
  std::string text = Name + "\n" + std::to_string(ID) + "\n" + std::to_string(LoopCount) + "\n" +
                     std::to_string(Width) + "\n" + std::to_string(Height);
  for (const MyGifFrame& frame : MyGif) {
    std::ostringstream delay;
    delay << frame.delay;
    text += "\n" + delay.str();
  }
  houseads::WriteCacheFile(
      *side, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void MyGifs::AddGif(std::string name, int id, std::vector<MyGifFrame> frames, int loopcount,
                    int width, int height) {
  // The constructor encodes and writes synchronously, so a fetched GIF is listed only after its
  // cache writes were tried. Shared ownership lets a display hold a GIF independently of this
  // list.
  allGifs.push_back(std::make_shared<MyGifManager>(std::move(name), id, std::move(frames),
                                                   loopcount, width, height));
}

void MyGifHandler::Awake() {
  // One loader for the whole run: a second one (a scene that carries it loaded again) stays idle.
  if (state.instance && state.instance.Get() != this) {
    duplicate_ = true;
    return;
  }
  state.instance = engine::Ref<MyGifHandler>(this);
  // The object outlives scene changes, and with it the loaded list, the flags and the running
  // coroutines.
  DontDestroyOnLoad(gameObject());
}

void MyGifHandler::Start() {
  if (duplicate_) return;
  LoadNSaveAll(KestrovaAds::state.arlistgif);
}

bool MyGifHandler::ExistInArray(const std::string& name) const {
  return GetFromArray(name) != nullptr;
}

bool MyGifHandler::ExistInPersistantData(const std::string& name) {
  std::string why;
  return CompleteCache(name, why).has_value();
}

bool MyGifHandler::Exist(const std::string& name) const {
  return ExistInArray(name) || ExistInPersistantData(name);
}

std::shared_ptr<MyGifManager> MyGifHandler::GetFromArray(const std::string& name) const {
  for (const auto& gif : Gifs.allGifs) {
    if (gif->Name == name) return gif;
  }
  return nullptr;
}

std::shared_ptr<MyGifManager> MyGifHandler::GetRandomGif() const {
  if (Gifs.allGifs.empty()) return nullptr;
  return Gifs.allGifs[static_cast<std::size_t>(
      OrvAdSdk::ReaderRandom::Below(static_cast<int>(Gifs.allGifs.size())))];
}

std::shared_ptr<MyGifManager> MyGifHandler::GetRandomGif(GifPlayer* display) {
  auto gif = GetRandomGif();
  // Only one waiting display is kept, so a later request that finds no GIF replaces the earlier
  // one.
  if (!gif) LastGifCalledForDisplay = engine::Ref<GifPlayer>(display);
  return gif;
}

void MyGifHandler::LoadNSaveAll(std::vector<std::string> list) {
  // The list is moved into the coroutine, so later changes to the caller's list do not affect a
  // running load.
  StartCoroutine(LoadNSaveAllRoutine(std::move(list)), "LoadNSaveAll");
}

void MyGifHandler::GetFromOuterSpace(std::string url) {
  StartCoroutine(FetchFromOuterSpace(std::move(url)), "GetFromOuterSpace");
}

engine::Routine MyGifHandler::LoadNSaveAllRoutine(std::vector<std::string> list) {
  std::size_t i = 0;
  while (i < list.size()) {
    const std::string name = PackageOf(list[i]);
    // A display that asked before any GIF was loaded gets one at every step while it is active.
    if (GifPlayer* display = LastGifCalledForDisplay.Get();
        display != nullptr && display->gameObject()->activeInHierarchy() && !IsEmpty()) {
      display->DisplayMyGif(GetRandomGif());
    }
    if (ExistInArray(name)) {
      ++i;
      co_await engine::NextFrame{};
      continue;
    }
    if (ExistInPersistantData(name)) {
      if (IsLoadingAnyFromPersistance) {
        co_await engine::NextFrame{};
        continue;
      }
      IsLoadingAnyFromPersistance = true;
      StartCoroutine(SaveInListFromPersistantData(name, list[i]), "SaveInListFromPersistantData");
      ++i;
      continue;
    }
    if (IsLoadingAnyFromOuterSpace) {
      co_await engine::NextFrame{};
      continue;
    }
    if (std::string why; AnyCacheFile(name) && !CompleteCache(name, why)) {
      engine::Debug::Log("GIF cache of " + name + " incomplete (" + why + "): fetched again");
    }
    engine::Debug::Log("get call from outer space");
    IsLoadingAnyFromOuterSpace = true;
    StartCoroutine(FetchFromOuterSpace(list[i]), "GetFromOuterSpace");
    ++i;
  }
}

engine::Routine MyGifHandler::SaveInListFromPersistantData(std::string name, std::string url) {
  auto firstFrame = houseads::CacheFile(name, FrameSuffix(0));
  auto sideFile = houseads::CacheFile(name, SideFileSuffix());
  std::string why = "side file missing";
  std::optional<SideFile> side;
  if (firstFrame && sideFile && engine::File::Exists(*firstFrame) &&
      engine::File::Exists(*sideFile)) {
    side = ReadSideFile(*sideFile, why);
  }
  if (!side) {
    // The mark is cleared so one damaged cache entry costs that GIF only, not every later one.
    engine::Debug::Log("GIF cache of " + name + " skipped: " + why);
    IsLoadingAnyFromPersistance = false;
    co_return;
  }
  std::vector<MyGifFrame> frames;
  std::string damage;
  for (int k = 0; k < side->frames && damage.empty(); ++k) {
    co_await engine::NextFrame{};
    auto file = houseads::CacheFile(name, FrameSuffix(k));
    if (!file) {
      damage = "not a file name";
      break;
    }
    auto texture = std::make_shared<engine::Texture2D>(side->width, side->height);
    try {
      std::vector<std::uint8_t> bytes = engine::File::ReadAllBytes(*file);
      if (auto loaded = engine::ImageConversion::LoadImage(*texture, bytes); !loaded) {
        damage = file->filename().string() + ": " + loaded.error;
      }
    } catch (const std::exception& e) {
      damage = e.what();
    }
    texture->filterMode = engine::FilterMode::Point;
    texture->wrapMode = engine::TextureWrapMode::Clamp;
    frames.push_back({std::move(texture), 0.f});
  }
  IsLoadingAnyFromPersistance = false;
  if (damage.empty()) {
    Gifs.AddGif(side->name, side->id, std::move(frames), side->frames, side->width, side->height);
    co_return;
  }
  // A frame that does not decode (empty or cut short by a power cut, or no picture) makes the
  // whole cache no cache: it is removed, side file first, and the GIF fetched as on a first run.
  engine::Debug::Log("GIF cache of " + name + " damaged (" + damage + "): fetched again");
  std::error_code ec;
  std::filesystem::remove(*sideFile, ec);
  for (int k = 0; k < side->frames; ++k) {
    if (auto file = houseads::CacheFile(name, FrameSuffix(k))) std::filesystem::remove(*file, ec);
  }
  while (IsLoadingAnyFromOuterSpace) co_await engine::NextFrame{};
  IsLoadingAnyFromOuterSpace = true;
  StartCoroutine(FetchFromOuterSpace(std::move(url)), "GetFromOuterSpace");
}

engine::Routine MyGifHandler::FetchFromOuterSpace(std::string url) {
  if (url.empty()) {
    engine::Debug::LogError("URL is nothing.");
    IsLoadingAnyFromOuterSpace = false;
    co_return;
  }
  std::string location = url;
  // A web link is fetched; any other scheme ("httpx:", "file:") is refused.
  const bool web = houseads::IsWebLink(url);
  if (!web && url.find(':') != std::string::npos) {
    (void)houseads::FetchableLink(url);
    IsLoadingAnyFromOuterSpace = false;
    co_return;
  }
  if (!web) {
    // A relative path names a shipped file; one that could leave the shipped folder is refused.
    std::filesystem::path relative(url);
    bool inside = relative.is_relative() && !relative.empty();
    for (const auto& part : relative) {
      if (part == "..") inside = false;
    }
    if (!inside) {
      engine::Debug::LogError("File load error.\nnot a path inside the shipped files: " + url);
      IsLoadingAnyFromOuterSpace = false;
      co_return;
    }
    location =
        (std::filesystem::path(engine::Application::streamingAssetsPath()) / relative).string();
  }
  auto request = engine::WebRequest::Get(location)->Send();
  co_await request;
  if (!request->error().empty()) {
    // The mark is cleared so one failed fetch does not keep every later GIF from loading.
    engine::Debug::LogError("File load error.\n" + request->error());
    IsLoadingAnyFromOuterSpace = false;
    co_return;
  }
  engine::GifDecodeResult decoded = engine::GifDecoder::Decode(
      request->bytes(), {engine::FilterMode::Point, engine::TextureWrapMode::Clamp});
  IsLoadingAnyFromOuterSpace = false;
  if (!decoded) {
    engine::Debug::LogError("Gif texture get error.");
    co_return;
  }
  std::vector<MyGifFrame> frames;
  for (engine::GifFrame& frame : decoded.image.frames) {
    frames.push_back({std::move(frame.texture), frame.delaySeconds});
  }
  const int count = static_cast<int>(frames.size());
  Gifs.AddGif(PackageOf(url), 0, std::move(frames), count, decoded.image.width,
              decoded.image.height);
}
