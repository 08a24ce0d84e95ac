/*
 * Passes its arguments unread to RunCodecCommand, together with a callback that turns the text and
 * passphrase it receives into the result of StringCipher::Decrypt.
 */
#include "tools/orvcfg/decrypt_command.hpp"

#include "adsdk/string_cipher.hpp"
#include "tools/orvcfg/codec_command.hpp"

namespace orvcfg {
namespace {

int RunDecrypt(std::span<const std::string> args) {
  return RunCodecCommand(args, [](const std::string& text, const std::string& passphrase) {
    return EncryptStringSample::StringCipher::Decrypt(text, passphrase);
  });
}

}  // namespace

const Subcommand kDecryptCommand{"decrypt", "IN OUT [--passphrase-file FILE]", RunDecrypt};

}  // namespace orvcfg
