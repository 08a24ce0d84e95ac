// A run on the operator's own configuration documents: a folder holding any of
// "UserDetails.xml" (the shipped document), "account.xml" and "global.xml", each plain or
// encrypted. They go, encrypted as the game reads them, into a private copy of the build's
// shipped folder and of the sample server's served folder, which the run then uses instead.
// Their links ("AUR", "UR", the promotion pictures) are used as written: to be served, they
// name the loopback server's address.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

class OperatorDocuments {
 public:
  // Throws std::runtime_error naming the file at fault (a folder without documents, an encrypted
  // one the passphrase does not open, a copy that fails).
  explicit OperatorDocuments(const std::filesystem::path& folder);
  ~OperatorDocuments();
  OperatorDocuments(const OperatorDocuments&) = delete;
  OperatorDocuments& operator=(const OperatorDocuments&) = delete;

  [[nodiscard]] const std::filesystem::path& ShippedFolder() const { return shipped_; }
  [[nodiscard]] const std::filesystem::path& ServedFolder() const { return served_; }
  // Which document came from where, for the snapshot.
  [[nodiscard]] const nlohmann::json& Summary() const { return summary_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path shipped_;
  std::filesystem::path served_;
  nlohmann::json summary_;
};

}  // namespace app
