// A configuration run for `orvcfg apply` and `orvcfg check`: starts from the start-of-process
// configuration state on the platform chosen, captures the game's log lines, and applies
// documents the way the splash does, turning a stopped document into its error text.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "adsdk/kestrova_ads.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"

namespace orvcfg {

// Options that apply and check share.
struct SessionOptions {
  bool plain = false;  // files hold plain XML rather than the shipped encrypted form
  engine::RuntimePlatform platform = engine::RuntimePlatform::Other;
  std::vector<std::string> installed;
  std::optional<std::string> passphraseFile;
};

// Takes the option at args[i] (and its value) into options; false when it is not one of them.
// Throws UsageError for a bad value.
bool ParseSessionOption(std::span<const std::string> args, std::size_t& i, SessionOptions& options);

// Why the splash would not download the document of this stage (AGlobal: the account document
// from "AUR", Global: the global one from "UR") after what has been applied, if it would not.
[[nodiscard]] std::optional<std::string> NotDownloaded(XML stage);

class ConfigSession {
 public:
  explicit ConfigSession(const SessionOptions& options);
  ~ConfigSession();
  ConfigSession(const ConfigSession&) = delete;
  ConfigSession& operator=(const ConfigSession&) = delete;

  // The shipped document, through temp_parsingxml. Returns the error that stopped it, if any.
  [[nodiscard]] std::optional<std::string> ApplyShipped(const std::string& fileText);
  // A downloaded document, through init (a plain file is encrypted first, so it takes the same
  // path as a download).
  [[nodiscard]] std::optional<std::string> ApplyDownloaded(const std::string& fileText);
  // Plain text, as the shipped document (downloaded false) or a download.
  [[nodiscard]] std::optional<std::string> ApplyPlain(const std::string& plainText,
                                                      bool downloaded);
  // Shipped, account and global texts in turn as the splash applies them (online: downloads
  // only from the links the documents give; offline: nothing downloaded, so init ignores what
  // arrives). Says which document stopped and why, if one did.
  struct Stop {
    std::size_t document;
    std::string message;
  };
  [[nodiscard]] std::optional<Stop> ApplyInTurn(const std::vector<std::string>& texts, bool online);
  // The attribute the last stopped document names, "" when none.
  [[nodiscard]] const std::string& StoppedAt() const { return stoppedAt_; }
  [[nodiscard]] const std::string& Passphrase() const { return passphrase_; }
  [[nodiscard]] bool Plain() const { return plain_; }
  [[nodiscard]] std::vector<std::string> LogLines() const;

  // The file's plain text (decrypted unless the session reads plain files); throws CodecError.
  [[nodiscard]] std::string PlainText(const std::string& fileText) const;

 private:
  bool plain_;
  std::string passphrase_;
  std::string stoppedAt_;
  std::shared_ptr<engine::CaptureLogSink> log_ = std::make_shared<engine::CaptureLogSink>();
};

}  // namespace orvcfg
