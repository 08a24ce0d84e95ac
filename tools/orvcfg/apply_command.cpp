/*
 * Turns the command line into a session and a list of documents, applies them in the order given
 * and prints the resulting state as one JSON object. A document that stops the run does not
 * suppress the report: state and log are still printed, with the error filled in.
 */
#include "tools/orvcfg/apply_command.hpp"

#include <iostream>
#include <vector>

#include "adsdk/kestrova_ads.hpp"
#include "tools/orvcfg/config_session.hpp"
#include "tools/orvcfg/config_state_json.hpp"
#include "tools/orvcfg/text_file.hpp"
#include "tools/orvcfg/tool_error.hpp"

namespace orvcfg {
namespace {

using OrvAdSdk::KestrovaAds;

struct ApplyArgs {
  SessionOptions session;
  bool online = true;
  std::vector<std::string> files;
};

ApplyArgs ParseArgs(std::span<const std::string> args) {
  ApplyArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (ParseSessionOption(args, i, parsed.session)) continue;
    // The last of the two wins, so "--online --offline" runs offline.
    if (arg == "--online" || arg == "--offline") {
      parsed.online = arg == "--online";
    } else {
      TakeOperand(arg, parsed.files);
    }
  }
  RequireDocumentFiles(parsed.files);
  return parsed;
}

int RunApply(std::span<const std::string> args) {
  const ApplyArgs parsed = ParseArgs(args);
  // Filled in the order of the files, so an index into one fits the other: a stop at document 1
  // names the second file.
  std::vector<std::string> texts;
  for (const std::string& file : parsed.files) texts.push_back(ReadTextFile(file));

  ConfigSession session(parsed.session);
  nlohmann::ordered_json error = nullptr;
  if (const auto stopped = session.ApplyInTurn(texts, parsed.online)) {
    error = {{"file", DisplayName(parsed.files[stopped->document], false)},
             {"message", stopped->message}};
  }

  // Built only after ApplyInTurn, since these calls take no session and read the state as it
  // stands now.
  nlohmann::ordered_json out;
  out["KestrovaAds"] = KestrovaAdsJson();
  out["AdIDs"] = AdIDsJson();
  out["AGameUtils"] = AGameUtilsJson();
  out["xmltype"] = StageName();
  out["log"] = session.LogLines();
  out["error"] = error;
  // Bytes that are not valid UTF-8 become U+FFFD; the default handler would throw and lose the
  // whole report.
  std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  return error.is_null() ? 0 : 1;
}

}  // namespace

const Subcommand kApplyCommand{
    "apply",
    "[--plain] [--platform android|other] [--installed PKG,PKG...] [--online|--offline] "
    "[--passphrase-file FILE] SHIPPED [ACCOUNT [GLOBAL]]",
    RunApply};

}  // namespace orvcfg
