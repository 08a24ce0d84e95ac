/*
 * Turns the arguments into one to three documents, applies them in order and prints the resulting
 * placements as a table or JSON. All inputs, the optional ad profile included, are loaded before
 * the session is created, so an unreadable one ends the run with nothing applied. A document that
 * stops the session does not suppress the preview: its message is printed with the placements, and
 * the exit code becomes 1.
 */
#include "tools/orvcfg/preview_command.hpp"

#include <iostream>

#include "tools/orvcfg/config_session.hpp"
#include "tools/orvcfg/placement_preview.hpp"
#include "tools/orvcfg/text_file.hpp"
#include "tools/orvcfg/tool_error.hpp"

namespace orvcfg {
namespace {

struct PreviewArgs {
  SessionOptions session;
  bool json = false;
  std::optional<std::string> adProfile;
  std::vector<std::string> files;
};

PreviewArgs ParseArgs(std::span<const std::string> args) {
  PreviewArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (ParseSessionOption(args, i, parsed.session)) continue;
    if (arg == "--json") {
      parsed.json = true;
    } else if (arg == "--ad-profile") {
      // The next argument is taken as the file whatever it looks like: "--ad-profile --json" names
      // a file "--json".
      if (i + 1 == args.size()) throw UsageError("--ad-profile needs a file");
      parsed.adProfile = args[++i];
    } else {
      // Must stay last, since TakeOperand refuses any longer argument starting with "-"; a lone
      // "-" passes as an operand.
      TakeOperand(arg, parsed.files);
    }
  }
  RequireDocumentFiles(parsed.files);
  return parsed;
}

int RunPreview(std::span<const std::string> args) {
  const PreviewArgs parsed = ParseArgs(args);
  std::vector<std::string> texts;
  for (const std::string& file : parsed.files) texts.push_back(ReadTextFile(file));
  std::optional<sdk::ads::AdProfile> profile;
  if (parsed.adProfile) {
    try {
      profile = sdk::ads::AdProfile::Load(*parsed.adProfile);
    } catch (const sdk::ads::ProfileError& error) {
      throw ToolError(*parsed.adProfile, "profile error", error.what());
    }
  }
  ConfigSession session(parsed.session);
  const auto stopped = session.ApplyInTurn(texts, true);
  // Takes the profile but not the session, so it has to follow ApplyInTurn to show what the
  // documents changed.
  const auto preview = PlacementPreview(profile);
  if (parsed.json) {
    nlohmann::ordered_json out = {{"placements", preview}, {"error", nullptr}};
    if (stopped) {
      out["error"] = {{"file", DisplayName(parsed.files[stopped->document], false)},
                      {"message", stopped->message}};
    }
    // With the replace handler, invalid UTF-8 in a string becomes U+FFFD; the default handler
    // would throw.
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  } else {
    if (stopped) {
      std::cout << DisplayName(parsed.files[stopped->document], false) << ": " << stopped->message
                << "\n(the placements as the documents before it left them)\n";
    }
    std::cout << PreviewTable(preview);
  }
  return stopped ? 1 : 0;
}

}  // namespace

const Subcommand kPreviewCommand{
    "preview",
    "[--json] [--ad-profile FILE] [--plain] [--platform android|other] [--installed PKG,PKG...] "
    "[--passphrase-file FILE] SHIPPED [ACCOUNT [GLOBAL]]",
    RunPreview};

}  // namespace orvcfg
