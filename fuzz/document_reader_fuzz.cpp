// The configuration document reader: the plain text of a document applied as the shipped, the
// account and the global document in turn, each from the start-of-process state, and once more
// as the global document on Android (where installed games drop out of the promotion lists). A
// document may be refused (DocumentError); nothing else may come out of the reader. The text is
// also read by the reference reader built on pugixml's element tree: both must file it into the
// same attributes or both refuse it (what they apply from there is the same code).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "adsdk/document_error.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "tests/adsdk/reference_reader.hpp"

namespace {

struct Run {
  XML stage;
  engine::RuntimePlatform platform;
};
constexpr Run kRuns[] = {
    {XML::Local, engine::RuntimePlatform::Other},
    {XML::AGlobal, engine::RuntimePlatform::Other},
    {XML::Global, engine::RuntimePlatform::Other},
    {XML::Global, engine::RuntimePlatform::Android},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string difference = adsdk_test::CompareDocuments(text);
  if (!difference.empty()) {
    std::fprintf(stderr, "the reader and the reference differ: %s\n", difference.c_str());
    std::abort();
  }
  for (const Run& run : kRuns) {
    adsdk_test::ResetConfiguration(run.stage, run.platform);
    try {
      OrvAdSdk::KestrovaAds::temp_parsingxml(text);
    } catch (const OrvAdSdk::DocumentError&) {
    }
  }
  return 0;
}
