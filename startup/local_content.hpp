// LocalContent: where the shipped files live on each platform and how their encrypted texts are
// read. Every name carries the "GameId" setting as prefix; on platforms other than Android the
// pictures and the loading text go through the URL loader as file:/// links, and the loading
// text is shipped there without the prefix.
#pragma once

#include <string>
#include <string_view>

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
};
