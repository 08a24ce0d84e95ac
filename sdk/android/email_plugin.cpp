/*
 * Checks calls to a mail plug-in and keeps the accepted ones in a class-wide list, from which
 * Calls returns a copy. A call of the wrong shape throws and is not kept. Reset empties the list
 * and also restores the default class name.
 */
#include "sdk/android/email_plugin.hpp"

namespace sdk::android {
namespace {

struct EmailPluginState {
  std::string className = EmailPlugin::kDefaultClassName;
  std::vector<PluginCall> calls;
};

EmailPluginState& State() {
  static EmailPluginState state;
  return state;
}

}  // namespace

EmailPlugin& EmailPlugin::SharedInstance(const std::string& className) {
  // Compared at each lookup, so SetClassName affects later lookups but not references already
  // held.
  if (className != State().className) {
    throw PluginClassNotFound("no plug-in class " + className);
  }
  static EmailPlugin instance;
  return instance;
}

void EmailPlugin::SetClassName(const std::string& className) {
  State().className = className;
}

const std::string& EmailPlugin::className() {
  return State().className;
}

void EmailPlugin::Call(const std::string& method, const std::vector<std::string>& args) {
  if (method != kSendEmail || args.size() != 4) {
    throw PluginMethodNotFound(State().className + " has no method " + method + " with " +
                               std::to_string(args.size()) + " texts");
  }
  State().calls.push_back({method, args});
}

std::vector<PluginCall> EmailPlugin::Calls() {
  return State().calls;
}

void EmailPlugin::Reset() {
  State() = {};
}

}  // namespace sdk::android
