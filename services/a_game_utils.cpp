#include "services/a_game_utils.hpp"

#include "engine/platform/application.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "sdk/android/email_plugin.hpp"
#include "services/cipher_passphrase.hpp"

// Defined here rather than inline in the header: its initialisers call into the engine and the
// passphrase lookup, which must not run before their own class-wide values exist.
AGameUtils::State AGameUtils::state;

// One key serves both mobile platforms.
void AGameUtils::initAnalytics() {
  sdk::analytics::EventAnalytics::Start(state.FLURRY_ID);
}

void AGameUtils::rateUsLink() {
  engine::Application::OpenURL(state.rateUsPrefix + state.PACKAGE_NAME);
}

void AGameUtils::moreAppsLink() {
  engine::Application::OpenURL(state.moreAppsPrefix + state.MORE_APPS_DN);
}

void AGameUtils::LogAnalyticEvent(const std::string& eventMessage) {
  engine::RuntimePlatform platform = engine::Application::platform();
  if (platform == engine::RuntimePlatform::Android ||
      platform == engine::RuntimePlatform::IPhonePlayer) {
    sdk::analytics::EventAnalytics::LogEvent(eventMessage);
  }
}

void AGameUtils::SendFeedbackMail() {
  sdk::android::EmailPlugin::SharedInstance(state.emailPluginClass)
      .Call(sdk::android::EmailPlugin::kSendEmail,
            {state.PRODUCT_NAME, state.PACKAGE_NAME, state.EMAIL_VERSION, state.EMAIL_ID});
}
