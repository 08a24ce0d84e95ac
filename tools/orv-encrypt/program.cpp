// The operator's console for the configuration codec: encrypts a typed text under a typed
// passphrase and shows the encoded text and its decoding, so the two can be compared. At a
// terminal the passphrase is not shown as it is typed.
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "adsdk/string_cipher.hpp"
#include "engine/platform/hidden_prompt.hpp"
#include "engine/platform/program_version.hpp"

namespace EncryptStringSample {

class Program {
 public:
  static int Main(std::istream& in, std::ostream& out, std::ostream& err) {
    constexpr const char* kAskPassword = "Please enter a password to use:\n";
    std::optional<std::string> password;
    if (engine::InputIsTerminal()) {
      password = engine::ReadHiddenLine(kAskPassword, out);
    } else {
      out << kAskPassword << std::flush;
      password = ReadLine(in);
    }
    if (!password) return EndOfInput(err);
    out << "Please enter a string to encrypt:\n";
    const auto plaintext = ReadLine(in);
    if (!plaintext) return EndOfInput(err);
    out << "\n";

    const auto encryptedstring = StringCipher::Encrypt(*plaintext, *password);
    out << "Your encrypted string is:\n" << encryptedstring << "\n\n";
    const auto decryptedstring = StringCipher::Decrypt(encryptedstring, *password);
    out << "Your decrypted string is:\n" << decryptedstring << "\n\n";
    out << "Press any key to exit...\n" << std::flush;
    (void)ReadLine(in);
    return 0;
  }

 private:
  // One typed line; a carriage return before the line feed belongs to the line ending.
  static std::optional<std::string> ReadLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  // Input ended before both lines came: encrypting with a missing passphrase would be wrong.
  static int EndOfInput(std::ostream& err) {
    err << "orv-encrypt: input ended before the passphrase and the text were both given\n";
    return 1;
  }
};

}  // namespace EncryptStringSample

int main(int argc, char** argv) {
  if (engine::AnswerVersion(argc, argv, "orv-encrypt")) return 0;
  if (argc > 1) {
    const std::string arg = argv[1];
    const bool help = arg == "--help" || arg == "-h";
    (help ? std::cout : std::cerr)
        << "usage: orv-encrypt\n"
           "  asks for a passphrase (not shown at a terminal) and a text, and prints the text\n"
           "  encrypted as the game reads it and decrypted again\n"
           "--version  print the version\n"
           "--help  print this help\n";
    if (!help)
      std::cerr << "orv-encrypt: unknown argument " << arg.substr(0, arg.find('=')) << "\n";
    return help ? 0 : 2;
  }
  try {
    return EncryptStringSample::Program::Main(std::cin, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "orv-encrypt: " << error.what() << "\n";
    return 1;
  }
}
