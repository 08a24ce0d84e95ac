#include "tools/orvcfg/config_session.hpp"
#include "adsdk/class_state.hpp"
#include "services/class_state.hpp"

#include "adsdk/ad_ids.hpp"
#include "adsdk/codec_error.hpp"
#include "adsdk/config_state_json.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/string_cipher.hpp"
#include "adsdk/utils_orv_sdk.hpp"
#include "engine/io/player_prefs.hpp"
#include "sdk/android/package_manager.hpp"
#include "services/a_game_utils.hpp"
#include "tools/orvcfg/tool_error.hpp"
#include "tools/orvcfg/tool_passphrase.hpp"

namespace orvcfg {
namespace {

using EncryptStringSample::StringCipher;
using OrvAdSdk::KestrovaAds;

// Any failure out of the reader or the codec stops the document; its text is the report.
template <typename Step>
std::optional<std::string> Stopped(Step&& step, std::string& attribute) {
  attribute.clear();
  try {
    step();
  } catch (const EncryptStringSample::CodecError& error) {
    return std::string(error.Kind()) + ": " + error.what();
  } catch (const OrvAdSdk::DocumentError& error) {
    attribute = error.attribute();
    return error.what();
  } catch (const std::exception& error) {
    return error.what();
  }
  return std::nullopt;
}

}  // namespace

// On true, i rests on the last argument used, so the caller's own ++i moves to the next; on false,
// i is unchanged and the caller may try its own options.
bool ParseSessionOption(std::span<const std::string> args, std::size_t& i,
                        SessionOptions& options) {
  const std::string& arg = args[i];
  const auto Value = [&]() -> const std::string& {
    if (i + 1 == args.size()) throw UsageError(arg + " needs a value");
    return args[++i];
  };
  if (arg == "--plain") {
    options.plain = true;
  } else if (arg == "--platform") {
    const std::string& value = Value();
    if (value == "android") {
      options.platform = engine::RuntimePlatform::Android;
    } else if (value == "other") {
      options.platform = engine::RuntimePlatform::Other;
    } else {
      throw UsageError("--platform takes android or other, not " + value);
    }
  } else if (arg == "--installed") {
    const std::string value = Value();
    options.installed.clear();
    std::size_t start = 0;
    // Empty items are dropped: "a,,b" gives "a" and "b". Without a further comma the end of the
    // text is used, and start then passes value.size(), which ends the loop.
    while (start <= value.size()) {
      const std::size_t comma = std::min(value.find(',', start), value.size());
      if (comma > start) options.installed.push_back(value.substr(start, comma - start));
      start = comma + 1;
    }
  } else if (arg == "--passphrase-file") {
    options.passphraseFile = Value();
  } else {
    return false;
  }
  return true;
}

// The passphrase is fetched before the body runs, so a failure there leaves the shared state and
// logging alone. It is stored after the resets so that they cannot wipe it.
ConfigSession::ConfigSession(const SessionOptions& options)
    : plain_(options.plain), passphrase_(ToolPassphrase(options.passphraseFile)) {
  adsdk::ResetClassState();
  services::ResetClassState();
  AGameUtils::state.Cipher_Passwords = passphrase_;
  engine::Application::SetPlatform(options.platform);
  sdk::android::PackageManager::SetInstalled(options.installed);
  engine::Debug::SetConsole(false);
  engine::Debug::AddSink(log_);
}

// Undoes only the logging changes; the configuration state stays as the documents left it.
ConfigSession::~ConfigSession() {
  engine::Debug::RemoveSink(log_);
  engine::Debug::SetConsole(true);
}

std::string ConfigSession::PlainText(const std::string& fileText) const {
  return plain_ ? fileText : StringCipher::Decrypt(fileText, passphrase_);
}

std::optional<std::string> ConfigSession::ApplyShipped(const std::string& fileText) {
  return Stopped([&] { KestrovaAds::temp_parsingxml(PlainText(fileText)); }, stoppedAt_);
}

std::optional<std::string> ConfigSession::ApplyDownloaded(const std::string& fileText) {
  return Stopped(
      [&] { KestrovaAds::init(plain_ ? StringCipher::Encrypt(fileText, passphrase_) : fileText); },
      stoppedAt_);
}

std::optional<std::string> ConfigSession::ApplyPlain(const std::string& plainText,
                                                     bool downloaded) {
  if (!downloaded) return Stopped([&] { KestrovaAds::temp_parsingxml(plainText); }, stoppedAt_);
  return Stopped([&] { KestrovaAds::init(StringCipher::Encrypt(plainText, passphrase_)); },
                 stoppedAt_);
}

std::optional<std::string> NotDownloaded(XML stage) {
  const bool account = stage == XML::AGlobal;
  const char* link = account ? "AUR" : "UR";
  const std::string& url = account ? KestrovaAds::state.AUR : KestrovaAds::state.UR;
  if (KestrovaAds::state.xmltype != stage) {
    return std::string("not applied: the splash downloads this document in stage ") +
           adsdk::StageName(stage) + ", but the stage is " +
           adsdk::StageName(KestrovaAds::state.xmltype);
  }
  if (url.empty()) {
    return std::string("not applied: \"") + link + "\" is empty, so the splash " +
           "downloads no document in stage " + adsdk::StageName(stage);
  }
  return std::nullopt;
}

std::optional<ConfigSession::Stop> ConfigSession::ApplyInTurn(const std::vector<std::string>& texts,
                                                              bool online) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0 && !online) {
      // What setConfig finds without a connection: nothing is downloaded, and init ignores
      // whatever arrives.
      KestrovaAds::state.HaltEverything = true;
      KestrovaAds::state.isadIDS_loadcounter = 1;
    } else if (i > 0) {
      if (auto skipped = NotDownloaded(i == 1 ? XML::AGlobal : XML::Global)) {
        return Stop{i, *skipped};
      }
    }
    if (auto stopped = i == 0 ? ApplyShipped(texts[i]) : ApplyDownloaded(texts[i])) {
      return Stop{i, *stopped};
    }
  }
  return std::nullopt;
}

std::vector<std::string> ConfigSession::LogLines() const {
  return log_->Texts();
}

}  // namespace orvcfg
