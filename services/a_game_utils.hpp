// AGameUtils: the application's identity (product and package name, mail texts), the passphrase
// of the encrypted configuration texts, the analytics key and the store links. Class-wide;
// the configuration documents overwrite MORE_APPS_DN and FLURRY_ID.
#pragma once

#include <string>

#include "engine/platform/application.hpp"
#include "services/cipher_passphrase.hpp"

class AGameUtils {
 public:
  // Store link prefixes and the e-mail plug-in's class: settings, defaulting to the market forms.
  static constexpr const char* kDefaultRateUsPrefix = "market://details?id=";
  static constexpr const char* kDefaultMoreAppsPrefix = "market://search?q=pub:";
  static constexpr const char* kDefaultWebStorePrefix =
      "https://play.google.com/store/apps/details?id=";
  static constexpr const char* kDefaultEmailPluginClass = "com.robocity.plugins.EmailPlugin";

  struct State {
    std::string PRODUCT_NAME;
    std::string PACKAGE_NAME = engine::Application::identifier();  // the platform's identifier
    std::string EMAIL_VERSION = "1.0";
    std::string Cipher_Passwords = services::CipherPassphrase();  // never logged or shown
    std::string EMAIL_ID;
    std::string MORE_APPS_DN;
    std::string FLURRY_ID;
    std::string rateUsPrefix = kDefaultRateUsPrefix;
    std::string moreAppsPrefix = kDefaultMoreAppsPrefix;
    std::string webStorePrefix = kDefaultWebStorePrefix;  // the store's app page on the web
    std::string emailPluginClass = kDefaultEmailPluginClass;
  };
  static State state;

  static void initAnalytics();
  static void rateUsLink();
  static void moreAppsLink();
  static void LogAnalyticEvent(const std::string& eventMessage);
  static void SendFeedbackMail();
};
