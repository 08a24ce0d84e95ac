// A failure of an orvcfg subcommand, reported as one line: the file it concerns, the kind of
// error and what was wrong.
#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace orvcfg
