// The validator behind `orvcfg check` (and the console): applies configuration documents the way
// the game does and lists every problem it finds with the file, line and column it concerns,
// a severity and a one-line reason. Errors stop a document or give a value the game cannot use;
// warnings are documents the game applies but not as their writer meant (a misspelt attribute,
// a network without an adapter, a count larger than the entries given); notes say what the game
// ignores.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "adsdk/kestrova_ads.hpp"
#include "tools/orvcfg/config_session.hpp"

namespace orvcfg {

enum class Severity { Error, Warning, Note };

struct Problem {
  std::string file;
  int line = 1;
  int column = 1;
  Severity severity = Severity::Error;
  std::string reason;

  [[nodiscard]] std::string Line() const;  // FILE:LINE:COLUMN: severity: reason
};

struct CheckedDocument {
  std::string file;
  XML stage = XML::Local;
  bool applied = false;  // it was read to its end
};

struct CheckReport {
  std::vector<CheckedDocument> documents;
  std::vector<Problem> problems;

  // Errors or warnings; notes alone leave a document clean.
  [[nodiscard]] bool HasProblems() const;
  [[nodiscard]] nlohmann::ordered_json Json() const;
};

// A document as given: the name reports use and the file's text (encrypted or plain).
struct DocumentInput {
  std::string file;
  std::string text;
};

// The stage a document is written for, from what it holds: without the identifiers every
// shipped and global document carries it is an account document; with the promotion block only
// downloads read ("PackageF" and on) it is a global one; otherwise the shipped one.
[[nodiscard]] XML InferStage(const std::string& plainText);

// One document at the stage given, or the stage it is written for.
[[nodiscard]] CheckReport CheckDocument(const DocumentInput& input, const SessionOptions& options,
                                        std::optional<XML> stage);
// Shipped, account and global documents in turn, as the splash applies them, with the links
// from the shipped document to the other two.
[[nodiscard]] CheckReport CheckDocuments(const std::vector<DocumentInput>& inputs,
                                         const SessionOptions& options);

[[nodiscard]] const char* SeverityName(Severity severity);

}  // namespace orvcfg
