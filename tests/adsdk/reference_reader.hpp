// The configuration document reader as it was built on pugixml's element tree, kept as the
// reference the one-pass reader is held to, and the comparison of the two: the same text read
// by each from the start-of-process state must leave the same configuration, log lines, stage
// events and stored settings, or be refused by both.
#pragma once

#include <string>
#include <vector>

#include "adsdk/kestrova_ads.hpp"
#include "engine/platform/application.hpp"

namespace adsdk_test {

// Parses KestrovaAds.state.dataObj with pugixml and applies it, as ParseJson does with the
// one-pass reader. Throws DocumentError where the reader refuses a document.
void ReferenceParseJson();

// "" when the one-pass reader files text into the same document as the reference (the root's
// name and every "IDs" element's attributes, row by row) or both refuse it; otherwise what
// differs. The apply that follows is the same code for both.
std::string CompareDocuments(const std::string& text);

// The start-of-process state a read at `stage` on `platform` starts from: every class-wide state
// reset, no stored settings, a fixed random seed, and one installed game (so the Android run
// takes the "already installed" branch for it).
void ResetConfiguration(XML stage, engine::RuntimePlatform platform);

// What one read leaves behind.
struct ReadOutcome {
  bool refused = false;
  std::string error;
  std::string state;  // KestrovaAds, AdIDs and AGameUtils as JSON
  std::vector<std::string> log;
  std::vector<std::string> events;  // stage events queued for the next frame
  std::string storedStartAppId;

  bool operator==(const ReadOutcome&) const = default;
};

// Reads text as the shipped document is read (temp_parsingxml) at a stage on a platform, from
// the start-of-process state, with the one-pass reader or with the reference.
ReadOutcome ReadWith(bool reference, const std::string& text, XML stage,
                     engine::RuntimePlatform platform);

// "" when both readers agree on text in every stage (and on Android as the global document);
// otherwise what differs, for the first run that differs.
std::string CompareWithReference(const std::string& text);

}  // namespace adsdk_test
