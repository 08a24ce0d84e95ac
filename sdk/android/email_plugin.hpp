// Stand-in for the native Android e-mail plug-in: a Java class whose shared instance composes a
// feedback mail. Offers: look up the shared instance by class name, and the one method it has,
// "sendEmail" with four texts, which is recorded instead of sent.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace sdk::android {

// The plug-in class asked for is not in the app (the Java side's ClassNotFoundException).
class PluginClassNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A method the plug-in does not have, or the wrong number of arguments.
class PluginMethodNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PluginCall {
  std::string method;
  std::vector<std::string> args;
};

class EmailPlugin {
 public:
  static constexpr const char* kDefaultClassName = "com.robocity.plugins.EmailPlugin";
  static constexpr const char* kSendEmail = "sendEmail";

  // Shared instance of the named class; throws PluginClassNotFound for any other class name.
  static EmailPlugin& SharedInstance(const std::string& className);

  // Which class name the installed plug-in answers to.
  static void SetClassName(const std::string& className);
  [[nodiscard]] static const std::string& className();

  void Call(const std::string& method, const std::vector<std::string>& args);

  [[nodiscard]] static std::vector<PluginCall> Calls();
  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  struct State {
    std::string className = kDefaultClassName;
    std::vector<PluginCall> calls;
  };
  static State state;
};

}  // namespace sdk::android
