/*
 * Applies the old and the new document separately, under the same session options and stage, and
 * prints how the two resulting states differ. RunDiff first sorts the arguments into options and
 * file operands, then reads both texts, hands each to ApplyAlone and passes the two results to
 * Diff. An error in either document is printed beside the changes and does not end the run.
 */
#include "tools/orvcfg/diff_command.hpp"

#include <iostream>

#include "tools/orvcfg/config_state_json.hpp"
#include "tools/orvcfg/document_diff.hpp"
#include "tools/orvcfg/text_file.hpp"
#include "tools/orvcfg/tool_error.hpp"

namespace orvcfg {
namespace {

int RunDiff(std::span<const std::string> args) {
  SessionOptions session;
  std::optional<XML> stage;
  bool json = false;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (ParseSessionOption(args, i, session)) continue;
    if (arg == "--json") {
      json = true;
    } else if (arg == "--stage") {
      // Tested before the increment below, so args[++i] stays in range when --stage is the last
      // argument.
      if (i + 1 == args.size()) throw UsageError("--stage needs a value");
      stage = StageFromName(args[++i]);
      if (!stage) throw UsageError("--stage takes Local, AGlobal or Global, not " + args[i]);
    } else {
      TakeOperand(arg, files);
    }
  }
  if (files.size() != 2) throw UsageError("expected two files: old and new");
  const std::string oldText = ReadTextFile(files[0]);
  const std::string newText = ReadTextFile(files[1]);
  const AppliedDocument before = ApplyAlone(oldText, session, stage);
  const AppliedDocument after = ApplyAlone(newText, session, stage);
  const std::vector<Change> changes = Diff(before, after);
  if (json) {
    nlohmann::ordered_json out = {{"changes", nlohmann::ordered_json::array()}};
    for (const Change& change : changes) {
      out["changes"].push_back({{"section", change.section},
                                {"name", change.name},
                                {"before", change.before},
                                {"after", change.after}});
    }
    out["errors"] = {{"old", before.error ? nlohmann::ordered_json(*before.error) : nullptr},
                     {"new", after.error ? nlohmann::ordered_json(*after.error) : nullptr}};
    // The replace handler writes invalid UTF-8 from a document as U+FFFD; with the default handler
    // dump would throw on it.
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  } else {
    if (before.error) std::cout << DisplayName(files[0], false) << ": " << *before.error << "\n";
    if (after.error) std::cout << DisplayName(files[1], false) << ": " << *after.error << "\n";
    for (const Change& change : changes) std::cout << ChangeLine(change) << "\n";
    if (changes.empty()) std::cout << "no changes\n";
  }
  // Only the change list decides the exit code: documents that stopped with an error but left
  // equal states still give 0.
  return changes.empty() ? 0 : 1;
}

}  // namespace

const Subcommand kDiffCommand{
    "diff",
    "[--json] [--stage Local|AGlobal|Global] [--plain] [--platform android|other] "
    "[--passphrase-file FILE] OLD NEW",
    RunDiff};

}  // namespace orvcfg
