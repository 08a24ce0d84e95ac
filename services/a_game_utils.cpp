#include "services/a_game_utils.hpp"

#include "engine/platform/application.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "sdk/android/email_plugin.hpp"
#include "services/cipher_passphrase.hpp"

std::string AGameUtils::PRODUCT_NAME;
std::string AGameUtils::PACKAGE_NAME = engine::Application::identifier();
std::string AGameUtils::EMAIL_VERSION = "1.0";
std::string AGameUtils::Cipher_Passwords = services::CipherPassphrase();
std::string AGameUtils::EMAIL_ID;
std::string AGameUtils::MORE_APPS_DN;
std::string AGameUtils::FLURRY_ID;

std::string AGameUtils::rateUsPrefix = kDefaultRateUsPrefix;
std::string AGameUtils::moreAppsPrefix = kDefaultMoreAppsPrefix;
std::string AGameUtils::emailPluginClass = kDefaultEmailPluginClass;

// One key serves both mobile platforms.
void AGameUtils::initAnalytics() {
  sdk::analytics::EventAnalytics::Start(FLURRY_ID);
}

void AGameUtils::rateUsLink() {
  engine::Application::OpenURL(rateUsPrefix + PACKAGE_NAME);
}

void AGameUtils::moreAppsLink() {
  engine::Application::OpenURL(moreAppsPrefix + MORE_APPS_DN);
}

void AGameUtils::LogAnalyticEvent(const std::string& eventMessage) {
  engine::RuntimePlatform platform = engine::Application::platform();
  if (platform == engine::RuntimePlatform::Android ||
      platform == engine::RuntimePlatform::IPhonePlayer) {
    sdk::analytics::EventAnalytics::LogEvent(eventMessage);
  }
}

void AGameUtils::SendFeedbackMail() {
  sdk::android::EmailPlugin::SharedInstance(emailPluginClass)
      .Call(sdk::android::EmailPlugin::kSendEmail,
            {PRODUCT_NAME, PACKAGE_NAME, EMAIL_VERSION, EMAIL_ID});
}

void AGameUtils::ResetForTests() {
  PRODUCT_NAME.clear();
  PACKAGE_NAME = engine::Application::identifier();
  EMAIL_VERSION = "1.0";
  Cipher_Passwords = services::CipherPassphrase();
  EMAIL_ID.clear();
  MORE_APPS_DN.clear();
  FLURRY_ID.clear();
  rateUsPrefix = kDefaultRateUsPrefix;
  moreAppsPrefix = kDefaultMoreAppsPrefix;
  emailPluginClass = kDefaultEmailPluginClass;
}
