// LocalContent: where the shipped files live on each platform and how their encrypted texts are
// read. Every name carries the "GameId" setting as prefix; on platforms other than Android the
// pictures and the loading text go through the URL loader as file:/// links, and the loading
// text is shipped there without the prefix.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

class LocalContent {
 public:
  static constexpr const char* kGameIdKey = "GameId";
  static constexpr const char* kFileScheme = "file:///";

  [[nodiscard]] static bool IsAndroid();
  // The "GameId" setting ("" when absent: names are then used without prefix).
  [[nodiscard]] static std::string GameIdPrefix();

  // Streaming-assets folder + "/" + prefix + name, the same on every platform.
  [[nodiscard]] static std::string PrefixedPath(std::string_view name);
  // A picture for the URL loader: the prefixed path on Android, its file:/// link elsewhere.
  [[nodiscard]] static std::string PictureUrl(std::string_view name);
  // "LoadText.txt" for the URL loader; off Android it is the one shipped file without prefix.
  [[nodiscard]] static std::string LoadTextUrl();

  // Reads the whole file from the file system and decrypts it with the configuration
  // passphrase. Throws engine::IoError when it cannot be read and the codec's errors when it
  // cannot be decrypted.
  [[nodiscard]] static std::string ReadEncryptedFile(const std::string& path);
  // Decrypts a fetched text with the configuration passphrase (codec errors as above).
  [[nodiscard]] static std::string DecryptText(std::string_view text);

  // Encrypted text through the URL loader: on a fetch error prints "filenotfound" (followed by
  // the error text when printErrorText) and ends; otherwise hands the decrypted text to onText.
  // A text that cannot be decrypted ends the routine with the codec's error.
  static engine::Routine FetchEncryptedText(std::string url, bool printErrorText,
                                            std::function<void(std::string)> onText);

  // Picture into an image panel: fetches the file into a 512 x 512 placeholder texture that
  // takes the picture's own size and format, and gives the panel's Image a sprite covering the
  // whole texture (pivot at the centre, 128 pixels per unit) and enables it; then onShown runs.
  // A fetch error prints "filenotfound" followed by the error text; a panel without an Image
  // keeps the picture unshown. In both cases onShown does not run.
  static engine::Routine LoadPicture(std::string url, engine::Ref<engine::GameObject> panel,
                                     std::function<void()> onShown = {});
};
