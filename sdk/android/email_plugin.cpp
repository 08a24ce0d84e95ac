/*
 * Checks a plug-in call the way the bridge would and records it. SharedInstance compares the class
 * name with a settable one, and Call appends to a class-wide list that Calls hands out as a copy.
 */
#include "sdk/android/email_plugin.hpp"

namespace sdk::android {

EmailPlugin::State EmailPlugin::state;
EmailPlugin& EmailPlugin::SharedInstance(const std::string& className) {
  if (className != EmailPlugin::state.className) {
    throw PluginClassNotFound("no plug-in class " + className);
  }
  static EmailPlugin instance;
  return instance;
}

void EmailPlugin::SetClassName(const std::string& className) {
  EmailPlugin::state.className = className;
}

const std::string& EmailPlugin::className() {
  return EmailPlugin::state.className;
}

void EmailPlugin::Call(const std::string& method, const std::vector<std::string>& args) {
  // Both conditions are checked before recording: "sendEmail" with three texts throws and leaves
  // the list unchanged.
  if (method != kSendEmail || args.size() != 4) {
    throw PluginMethodNotFound(EmailPlugin::state.className + " has no method " + method +
                               " with " + std::to_string(args.size()) + " texts");
  }
  EmailPlugin::state.calls.push_back({method, args});
}

std::vector<PluginCall> EmailPlugin::Calls() {
  return EmailPlugin::state.calls;
}

}  // namespace sdk::android
