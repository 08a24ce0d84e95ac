// A failure of an orvcfg subcommand, reported as one line: the file it concerns, the kind of
// error and what was wrong.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace orvcfg {

class ToolError final : public std::runtime_error {
 public:
  ToolError(std::string subject, std::string kind, const std::string& detail)
      : std::runtime_error(detail), subject_(std::move(subject)), kind_(std::move(kind)) {}

  [[nodiscard]] const std::string& Subject() const { return subject_; }
  [[nodiscard]] const std::string& Kind() const { return kind_; }
  [[nodiscard]] std::string Line() const { return subject_ + ": " + kind_ + ": " + what(); }

 private:
  std::string subject_;
  std::string kind_;
};

// Wrong arguments: the subcommand prints its usage after the message.
class UsageError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An argument that is none of the subcommand's options: an operand (a file, a text), or an
// unknown option, refused by its name only (whatever follows "=" may be a secret typed by
// mistake).
inline void TakeOperand(const std::string& arg, std::vector<std::string>& operands) {
  if (arg.size() > 1 && arg[0] == '-') {
    throw UsageError("unknown option " + arg.substr(0, arg.find('=')));
  }
  operands.push_back(arg);
}

// The documents a subcommand applies in turn: the shipped one, then the account and the global.
inline void RequireDocumentFiles(const std::vector<std::string>& files) {
  if (files.empty() || files.size() > 3) {
    throw UsageError("expected one to three files: shipped [account [global]]");
  }
}

}  // namespace orvcfg
