#include "tools/orvcfg/check_command.hpp"

#include <iostream>
#include <optional>

#include "tools/orvcfg/config_session.hpp"
#include "tools/orvcfg/config_state_json.hpp"
#include "tools/orvcfg/document_check.hpp"
#include "tools/orvcfg/text_file.hpp"
#include "tools/orvcfg/tool_error.hpp"

namespace orvcfg {
namespace {

struct CheckArgs {
  SessionOptions session;
  std::optional<XML> stage;
  bool all = false;
  bool json = false;
  std::vector<std::string> files;
};

XML ParseStage(const std::string& value) {
  if (std::optional<XML> stage = StageFromName(value)) return *stage;
  throw UsageError("--stage takes Local, AGlobal or Global, not " + value);
}

CheckArgs ParseArgs(std::span<const std::string> args) {
  CheckArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (ParseSessionOption(args, i, parsed.session)) continue;
    if (arg == "--stage") {
      if (i + 1 == args.size()) throw UsageError("--stage needs a value");
      parsed.stage = ParseStage(args[++i]);
    } else if (arg == "--all") {
      parsed.all = true;
    } else if (arg == "--json") {
      parsed.json = true;
    } else {
      TakeOperand(arg, parsed.files);
    }
  }
  if (parsed.all) {
    if (parsed.files.empty() || parsed.files.size() > 3) {
      throw UsageError("--all expects one to three files: shipped [account [global]]");
    }
    if (parsed.stage) throw UsageError("--all takes each file's stage from its place");
  } else if (parsed.files.size() != 1) {
    throw UsageError("expected one file (or --all SHIPPED ACCOUNT GLOBAL)");
  }
  return parsed;
}

int RunCheck(std::span<const std::string> args) {
  const CheckArgs parsed = ParseArgs(args);
  std::vector<DocumentInput> inputs;
  for (const std::string& file : parsed.files) {
    inputs.push_back({DisplayName(file, false), ReadTextFile(file)});
  }
  const CheckReport report = parsed.all ? CheckDocuments(inputs, parsed.session)
                                        : CheckDocument(inputs[0], parsed.session, parsed.stage);
  if (parsed.json) {
    std::cout << report.Json().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
  } else {
    for (const Problem& problem : report.problems) std::cout << problem.Line() << "\n";
    if (!report.HasProblems()) {
      for (const CheckedDocument& document : report.documents) {
        std::cout << document.file << ": ok (stage " << StageName(document.stage) << ")\n";
      }
    }
  }
  return report.HasProblems() ? 1 : 0;
}

}  // namespace

const Subcommand kCheckCommand{
    "check",
    "[--stage Local|AGlobal|Global] [--json] [--plain] [--platform android|other] "
    "[--installed PKG,PKG...] [--passphrase-file FILE] FILE | --all SHIPPED [ACCOUNT [GLOBAL]]",
    RunCheck};

}  // namespace orvcfg
