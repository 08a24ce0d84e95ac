#include "startup/local_content.hpp"

#include "adsdk/string_cipher.hpp"
#include "engine/application.hpp"
#include "engine/file.hpp"
#include "engine/player_prefs.hpp"
#include "services/a_game_utils.hpp"

bool LocalContent::IsAndroid() {
  return engine::Application::platform() == engine::RuntimePlatform::Android;
}

std::string LocalContent::GameIdPrefix() {
  return engine::PlayerPrefs::GetString(kGameIdKey);
}

std::string LocalContent::PrefixedPath(std::string_view name) {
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
  return EncryptStringSample::StringCipher::Decrypt(text, AGameUtils::Cipher_Passwords);
}
