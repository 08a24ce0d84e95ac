/*
 * Turns the names of shipped files into paths or links, and turns what is fetched from them into
 * plain text or a sprite on a panel. The path helpers are string joins that read the GameId
 * setting anew on each call. The two coroutines wait for a web request and end early with a log
 * line on a fetch error, so their callback is the sign of success. Direct reads and fetched texts
 * both pass through DecryptText, which takes the passphrase from AGameUtils at the moment of the
 * call.
 */
#include "startup/local_content.hpp"

#include <memory>
#include <utility>

#include "adsdk/string_cipher.hpp"
#include "engine/images/image_conversion.hpp"
#include "engine/images/texture.hpp"
#include "engine/io/file.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/io/web_request.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/image.hpp"
#include "services/a_game_utils.hpp"

namespace {

constexpr int kPlaceholderSide = 512;
constexpr float kPixelsPerUnit = 128.f;
constexpr const char* kFileNotFound = "filenotfound";

}  // namespace

bool LocalContent::IsAndroid() {
  return engine::Application::platform() == engine::RuntimePlatform::Android;
}

std::string LocalContent::GameIdPrefix() {
  return engine::PlayerPrefs::GetString(kGameIdKey);
}

std::string LocalContent::PrefixedPath(std::string_view name) {
  // The prefix is part of the file name, not a folder: prefix "7_" and name "UserSplash.jpg" give
  // "<folder>/7_UserSplash.jpg".
  return engine::Application::streamingAssetsPath() + "/" + GameIdPrefix() + std::string(name);
}

std::string LocalContent::PictureUrl(std::string_view name) {
  return IsAndroid() ? PrefixedPath(name) : kFileScheme + PrefixedPath(name);
}

std::string LocalContent::LoadTextUrl() {
  if (IsAndroid()) return PrefixedPath("LoadText.txt");
  return kFileScheme + engine::Application::streamingAssetsPath() + "/LoadText.txt";
}

std::string LocalContent::ReadEncryptedFile(const std::string& path) {
  return DecryptText(engine::File::ReadAllText(path));
}

std::string LocalContent::DecryptText(std::string_view text) {
  return EncryptStringSample::StringCipher::Decrypt(text, AGameUtils::state.Cipher_Passwords);
}

// The parameters are taken by value because the coroutine outlives the call: its frame keeps its
// own copies across the wait, when the caller's strings may be gone.
engine::Routine LocalContent::FetchEncryptedText(std::string url, bool printErrorText,
                                                 std::function<void(std::string)> onText) {
  auto request = engine::WebRequest::Get(url)->Send();
  co_await request;
  if (!request->error().empty()) {
    engine::print(printErrorText ? kFileNotFound + request->error() : kFileNotFound);
    co_return;
  }
  std::string plain = DecryptText(request->text());
  if (onText) onText(std::move(plain));
}

engine::Routine LocalContent::LoadPicture(std::string url, engine::Ref<engine::GameObject> panel,
                                          std::function<void()> onShown) {
  auto texture = std::make_shared<engine::Texture2D>(kPlaceholderSide, kPlaceholderSide,
                                                     engine::TextureFormat::DXT1, false);
  auto request = engine::WebRequest::Get(url)->Send();
  co_await request;
  if (!request->error().empty()) {
    engine::print(kFileNotFound + request->error());
    co_return;
  }
  // A file that is there but is no picture would otherwise show the blank placeholder.
  if (auto loaded = engine::ImageConversion::LoadImage(*texture, request->bytes()); !loaded) {
    engine::Debug::LogError("picture " + url + " cannot be shown: " + loaded.error);
    co_return;
  }
  auto* image = panel->GetComponent<engine::Image>();
  if (image == nullptr) co_return;
  image->SetEnabled(true);
  // Measured after decoding, so the rectangle follows the picture and not the placeholder: a 1024
  // x 256 picture gives a sprite of 8 x 2 units.
  image->sprite =
      engine::Sprite::Create(texture,
                             engine::Rect{0.f, 0.f, static_cast<float>(texture->width()),
                                          static_cast<float>(texture->height())},
                             engine::Vector2{0.5f, 0.5f}, kPixelsPerUnit);
  if (onShown) onShown();
}
