#include "tools/orvcfg/codec_command.hpp"

#include <optional>
#include <vector>

#include "adsdk/codec_error.hpp"
#include "tools/orvcfg/text_file.hpp"
#include "tools/orvcfg/tool_error.hpp"
#include "tools/orvcfg/tool_passphrase.hpp"

namespace orvcfg {
namespace {

struct CodecArgs {
  std::string input;
  std::string output;
  std::optional<std::string> passphraseFile;
};

CodecArgs ParseArgs(std::span<const std::string> args) {
  constexpr std::string_view kFileOption = "--passphrase-file";
  std::vector<std::string> positional;
  std::optional<std::string> passphraseFile;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == kFileOption) {
      if (i + 1 == args.size()) throw UsageError("--passphrase-file needs a file name");
      passphraseFile = args[++i];
    } else if (arg.starts_with(std::string(kFileOption) + "=")) {
      passphraseFile = arg.substr(kFileOption.size() + 1);
    } else {
      TakeOperand(arg, positional);
    }
  }
  if (positional.size() != 2) throw UsageError("expected an input and an output file");
  return {positional[0], positional[1], passphraseFile};
}

}  // namespace

int RunCodecCommand(std::span<const std::string> args, const CodecStep& step) {
  const auto parsed = ParseArgs(args);
  const auto passphrase = ToolPassphrase(parsed.passphraseFile);
  const auto text = ReadTextFile(parsed.input);
  std::string result;
  try {
    result = step(text, passphrase);
  } catch (const EncryptStringSample::CodecError& error) {
    // Only codec failures are tied to the input's name here; other exceptions pass through
    // unchanged.
    throw ToolError(DisplayName(parsed.input, false), error.Kind(), error.what());
  }
  // Reached only when the step succeeded, so a codec failure leaves the output file untouched.
  WriteTextFile(parsed.output, result);
  return 0;
}

}  // namespace orvcfg
