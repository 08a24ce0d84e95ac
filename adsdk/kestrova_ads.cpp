#include "adsdk/kestrova_ads.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "adsdk/ad_ids.hpp"
#include "adsdk/config_document.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/product_name.hpp"
#include "adsdk/reader_random.hpp"
#include "adsdk/string_cipher.hpp"
#include "adsdk/utils_orv_sdk.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "sdk/android/package_manager.hpp"
#include "services/a_game_utils.hpp"

namespace OrvAdSdk {

void KestrovaAds::temp_parsingxml(std::string obj) {
  state.dataObj = std::move(obj);
  ParseJson();
}

void KestrovaAds::init(std::optional<std::string> data) {
  if (state.HaltEverything) return;
  if (!data) {
    state.isadIDS_loadcounter = 1;
    return;
  }
  state.isadIDS_loadcounter = 2;
  if (data->size() > kMaxEncodedBytes) {
    throw DocumentError(
        "", "downloaded document is larger than " + std::to_string(kMaxEncodedBytes) + " bytes");
  }
  setDataObj(EncryptStringSample::StringCipher::Decrypt(*data, AGameUtils::state.Cipher_Passwords));
}

void KestrovaAds::setDataObj(std::string obj) {
  if (KestrovaAds::state.xmltype == XML::Global) state.isDataRead = false;
  if (state.HaltEverything) return;
  UtilsOrvSdk::Log("Setting Data for Parsing.");
  if (state.isDataRead) {
    UtilsOrvSdk::Log("Data Already Set...");
    return;
  }
  state.dataObj = std::move(obj);
  state.isDataRead = true;
  ParseJson();
  UtilsOrvSdk::Log("Successfully Read::::");
}

void KestrovaAds::ParseJson() {
  if (!state.dataObj) throw DocumentError("", "no document text");
  const std::string& text = *state.dataObj;
  if (text.size() > kMaxDocumentBytes) {
    throw DocumentError("",
                        "document is larger than " + std::to_string(kMaxDocumentBytes) + " bytes");
  }
  if (!state.nextDocument) state.nextDocument = std::make_shared<ConfigDocument>();
  state.nextDocument->Read(text);
  std::swap(state.xmlDocument, state.nextDocument);
  state.xmlObj = XmlRoot(state.xmlDocument.get());
  getIDs();
}

void KestrovaAds::InitializeAllAdNetworks() {
  // Every read applies the identifier again; the durable write is only for a value not stored
  // yet. The store is asked once per process (its fallback, a control character no document
  // value can hold, tells an absent key from a stored empty text); after that this process's
  // own last write says what is stored, as nothing else writes the key.
  const std::string_view value =
      AdIDs::state.StartAppID ? std::string_view(*AdIDs::state.StartAppID) : std::string_view();
  if (!state.storedStartAppID) {
    state.storedStartAppID = engine::PlayerPrefs::GetString("StartAppID", "\x01");
  }
  if (*state.storedStartAppID != value) {
    engine::PlayerPrefs::SetString("StartAppID", value);
    state.storedStartAppID->assign(value);
  }
}

std::string KestrovaAds::getUniqueID() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  std::tm utc{};
  localtime_r(&seconds, &local);
  gmtime_r(&seconds, &utc);
  // Milliseconds of local time since the start of year 1 (the platform's tick count / 10000).
  constexpr long long kUnixEpochFromYearOne = 62135596800LL;
  const long long localMs =
      (static_cast<long long>(seconds) + local.tm_gmtoff + kUnixEpochFromYearOne) * 1000 +
      duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d ", utc.tm_hour, utc.tm_min);
  char date[16];
  std::snprintf(date, sizeof date, "%02d ", utc.tm_mday);
  const std::string generated = std::to_string(localMs) + clock + date + kMonths[utc.tm_mon] + "," +
                                std::to_string(utc.tm_year + 1900);
  if (engine::PlayerPrefs::GetString("getUniqueIDs").empty()) {
    engine::PlayerPrefs::SetString("getUniqueIDs", generated);
  }
  return engine::PlayerPrefs::GetString("getUniqueIDs");
}

void KestrovaAds::VideoAdRewardedEvent(int amount) {
  if (state.callbackObj == nullptr) {
    UtilsOrvSdk::Log("CallbackObj is Null..User will not be rewarded.");
    return;
  }
  state.callbackObj->incentivizeUsers();
  UtilsOrvSdk::Log("The Video was successfully shown. User shall be rewarded.");
}

std::string KestrovaAds::decryptID(std::string_view val) {
  if (val.size() < 5) {
    UtilsOrvSdk::Log("Unable to Decrypt ID. Please verify the Encrypted IDs.");
    return "";
  }
  std::string restored(val);
  // The first character, and for an even length also the last, stay in place.
  const std::size_t middleEnd = val.size() % 2 == 0 ? val.size() - 1 : val.size();
  for (std::size_t i = 1; i + 1 < middleEnd; i += 2) {
    std::swap(restored[i], restored[i + 1]);
  }
  return restored;
}

void KestrovaAds::setdata_orderstring(int mp_id, std::string_view settempadorderstring) {
  auto& entries = state.ni.idnetowrk.adnetwork;
  // A document re-sets the placements in turn, so the entries to drop are usually in front.
  while (!entries.empty() && entries.front().mp_id == mp_id) entries.pop_front();
  std::erase_if(entries, [mp_id](const ADNetwork& entry) { return entry.mp_id == mp_id; });
  int position = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = settempadorderstring.find(',', start);
    const std::string_view piece = settempadorderstring.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    state.ni.addata(mp_id, std::string(piece), position++);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

std::optional<std::string> KestrovaAds::GetProductName(std::string_view getstringname) {
  const std::optional<std::string_view> name = ProductNameOf(getstringname);
  if (!name) return std::nullopt;
  return std::string(*name);
}

bool KestrovaAds::isapppresent(std::string_view appname) {
  if (engine::Application::platform() != engine::RuntimePlatform::Android) return false;
  try {
    (void)sdk::android::PackageManager::GetPackageInfo(appname, 0);
    return true;
  } catch (...) {
    return false;
  }
}

KestrovaAds::Text KestrovaAds::getaddsurlpackage() {
  // Nine slots, not ten: the last package link is never picked.
  return state.arrpackages[static_cast<std::size_t>(ReaderRandom::Below(9))];
}

void KestrovaAds::SeedRandom(std::uint32_t seed) {
  ReaderRandom::Seed(seed);
}

}  // namespace OrvAdSdk
