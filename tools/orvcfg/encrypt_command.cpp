/*
 * Passes its arguments unread to RunCodecCommand, together with a callback that turns the text and
 * passphrase it receives into the result of StringCipher::Encrypt.
 */
#include "tools/orvcfg/encrypt_command.hpp"

#include "adsdk/string_cipher.hpp"
#include "tools/orvcfg/codec_command.hpp"

namespace orvcfg {
namespace {

int RunEncrypt(std::span<const std::string> args) {
  return RunCodecCommand(args, [](const std::string& text, const std::string& passphrase) {
    return EncryptStringSample::StringCipher::Encrypt(text, passphrase);
  });
}

}  // namespace

const Subcommand kEncryptCommand{"encrypt", "IN OUT [--passphrase-file FILE]", RunEncrypt};

}  // namespace orvcfg
