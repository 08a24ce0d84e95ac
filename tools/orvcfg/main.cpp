// orvcfg: the operator's tool for the game's configuration files. IN and OUT may be "-" for
// standard input and output. Exit 0 on success, 2 on unusable arguments or files with one line
// on stderr; apply, check and preview exit 1 when a document stops with an error (check also on
// warnings), diff when something changes.
#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "engine/platform/program_version.hpp"
#include "tools/orvcfg/apply_command.hpp"
#include "tools/orvcfg/check_command.hpp"
#include "tools/orvcfg/console_command.hpp"
#include "tools/orvcfg/decrypt_command.hpp"
#include "tools/orvcfg/diff_command.hpp"
#include "tools/orvcfg/encrypt_command.hpp"
#include "tools/orvcfg/preview_command.hpp"
#include "tools/orvcfg/tool_error.hpp"

namespace {

// Kept apart from 1, which subcommands return when they ran but have something to report.
constexpr int kFailure = 2;

// The array order is the order in the usage text. The size must match the list: a larger size
// would leave null pointers that PrintUsage and main dereference.
const std::array<const orvcfg::Subcommand*, 7> kSubcommands = {
    &orvcfg::kEncryptCommand, &orvcfg::kDecryptCommand, &orvcfg::kApplyCommand,
    &orvcfg::kCheckCommand,   &orvcfg::kPreviewCommand, &orvcfg::kDiffCommand,
    &orvcfg::kConsoleCommand,
};

// The caller picks the stream: standard output when help was asked for, standard error after a
// mistake, so piped results stay free of it.
void PrintUsage(std::ostream& out) {
  out << "usage:";
  for (const auto* command : kSubcommands) {
    out << "\n  orvcfg " << command->name << " " << command->synopsis;
  }
  out << "\n"
         "--stage STAGE  check FILE as the Local (shipped), AGlobal (account) or Global document; "
         "by default the stage its attributes say\n"
         "--all  check SHIPPED, ACCOUNT and GLOBAL in turn as the game applies them\n"
         "--json  print the problems, the placements or the changes as JSON\n"
         "--ad-profile FILE  preview: what the simulated ad networks do with each unit\n"
         "--plain  the files hold plain XML rather than the encrypted form the game reads\n"
         "--passphrase-file FILE  the passphrase, else ORV_PASSPHRASE, else one typed at the "
         "terminal (not shown), else the build's setting\n"
         "--documents DIR  console: the folder of UserDetails.xml, account.xml and global.xml; "
         "it listens on 127.0.0.1 and prints its address with a random token\n"
         "--help  print this help\n"
         "--version  print the version\n"
         "check prints FILE:LINE:COLUMN: severity: reason per problem and exits 0 clean, 1 with "
         "errors or warnings, 2 on unusable arguments or files\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any argument is examined, so a version request needs no subcommand.
  if (engine::AnswerVersion(argc, argv, "orvcfg")) return 0;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintUsage(std::cerr);
    return kFailure;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    PrintUsage(std::cout);
    return 0;
  }
  for (const auto* command : kSubcommands) {
    if (args[0] != command->name) continue;
    // Help anywhere after the subcommand wins before anything runs: "orvcfg check a.xml --help"
    // reads no file and exits 0.
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--help" || args[i] == "-h") {
        PrintUsage(std::cout);
        return 0;
      }
    }
    const std::string prefix = "orvcfg " + std::string(command->name) + ": ";
    try {
      // The subcommand's own result becomes the exit code. The span only views args, which lives
      // until main returns.
      return command->run(std::span(args).subspan(1));
    } catch (const orvcfg::ToolError& error) {
      std::cerr << prefix << error.Line() << "\n";
    } catch (const orvcfg::UsageError& error) {
      std::cerr << prefix << error.what() << "\n";
      PrintUsage(std::cerr);
    } catch (const std::exception& error) {
      std::cerr << prefix << error.what() << "\n";
    }
    return kFailure;
  }
  // Cutting at "=" keeps a value out of the message: "--name=value" is reported as "--name".
  std::cerr << "orvcfg: unknown subcommand " << args[0].substr(0, args[0].find('=')) << "\n";
  PrintUsage(std::cerr);
  return kFailure;
}
