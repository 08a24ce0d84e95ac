// AGameUtils: the application's identity (product and package name, mail texts), the passphrase
// of the encrypted configuration texts, the analytics key and the store links. Class-wide;
// the configuration documents overwrite MORE_APPS_DN and FLURRY_ID.
#pragma once

#include <string>

class AGameUtils {
 public:
  static std::string PRODUCT_NAME;
  static std::string PACKAGE_NAME;  // the platform's package identifier
  static std::string EMAIL_VERSION;
  static std::string Cipher_Passwords;  // never logged or shown
  static std::string EMAIL_ID;
  static std::string MORE_APPS_DN;
  static std::string FLURRY_ID;

  // Store link prefixes and the e-mail plug-in's class: settings, defaulting to the market forms.
  static constexpr const char* kDefaultRateUsPrefix = "market://details?id=";
  static constexpr const char* kDefaultMoreAppsPrefix = "market://search?q=pub:";
  static constexpr const char* kDefaultEmailPluginClass = "com.robocity.plugins.EmailPlugin";
  static std::string rateUsPrefix;
  static std::string moreAppsPrefix;
  static std::string emailPluginClass;

  static void initAnalytics();
  static void rateUsLink();
  static void moreAppsLink();
  static void LogAnalyticEvent(const std::string& eventMessage);
  static void SendFeedbackMail();

  // Every field back to its value when the class is first used.
  static void ResetForTests();
};
