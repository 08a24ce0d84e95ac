/*
 * Runs the check subcommand: one file is applied in a fresh ConfigSession with the stage set
 * beforehand, and the result is one line and an exit code. Every stage goes through ApplyShipped,
 * so even an AGlobal or Global file is read by temp_parsingxml and not by init.
 */
#include "tools/orvcfg/check_command.hpp"

#include <iostream>
#include <optional>

#include "adsdk/kestrova_ads.hpp"
#include "tools/orvcfg/config_session.hpp"
#include "tools/orvcfg/config_state_json.hpp"
#include "tools/orvcfg/text_file.hpp"
#include "tools/orvcfg/tool_error.hpp"

namespace orvcfg {
namespace {

struct CheckArgs {
  SessionOptions session;
  XML stage = XML::Local;
  std::optional<std::string> file;
};

XML ParseStage(const std::string& value) {
  if (std::optional<XML> stage = StageFromName(value)) return *stage;
  throw UsageError("--stage takes Local, AGlobal or Global, not " + value);
}

// A second file name is refused instead of replacing the first, while a repeated --stage simply
// overrides the earlier one.
CheckArgs ParseArgs(std::span<const std::string> args) {
  CheckArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (ParseSessionOption(args, i, parsed.session)) continue;
    if (arg == "--stage") {
      if (i + 1 == args.size()) throw UsageError("--stage needs a value");
      parsed.stage = ParseStage(args[++i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError("unknown option " + arg.substr(0, arg.find('=')));
    } else if (parsed.file) {
      throw UsageError("expected one file");
    } else {
      parsed.file = arg;
    }
  }
  if (!parsed.file) throw UsageError("expected one file");
  return parsed;
}

int RunCheck(std::span<const std::string> args) {
  const CheckArgs parsed = ParseArgs(args);
  const std::string text = ReadTextFile(*parsed.file);
  ConfigSession session(parsed.session);
  // Must follow the session's construction, which puts the class state back to its start, and
  // precede ApplyShipped, so that the document is read at the chosen stage.
  OrvAdSdk::KestrovaAds::state.xmltype = parsed.stage;
  if (auto stopped = session.ApplyShipped(text)) {
    std::cout << DisplayName(*parsed.file, false) << ": " << *stopped << "\n";
    return 1;
  }
  std::cout << "ok\n";
  return 0;
}

}  // namespace

const Subcommand kCheckCommand{
    "check",
    "[--stage Local|AGlobal|Global] [--plain] [--platform android|other] "
    "[--installed PKG,PKG...] [--passphrase-file FILE] FILE",
    RunCheck};

}  // namespace orvcfg
