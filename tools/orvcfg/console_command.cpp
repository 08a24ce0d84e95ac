#include "tools/orvcfg/console_command.hpp"

#include <httplib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>

#include "adsdk/string_cipher.hpp"
#include "tools/orvcfg/config_session.hpp"
#include "tools/orvcfg/console_page.hpp"
#include "tools/orvcfg/document_check.hpp"
#include "tools/orvcfg/document_diff.hpp"
#include "tools/orvcfg/placement_preview.hpp"
#include "tools/orvcfg/text_file.hpp"
#include "tools/orvcfg/tool_error.hpp"

namespace orvcfg {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// The documents a console edits, by the names the game gives them.
constexpr const char* kDocumentNames[] = {"UserDetails.xml", "account.xml", "global.xml"};

std::string RandomToken() {
  std::random_device device;
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string token;
  for (int i = 0; i < 32; ++i) token += kLetters[device() % (sizeof kLetters - 1)];
  return token;
}

bool LooksPlain(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  return first != std::string_view::npos && text[first] == '<';
}

bool IsDocumentName(const std::string& name) {
  for (const char* known : kDocumentNames) {
    if (name == known) return true;
  }
  return false;
}

class Console {
 public:
  Console(fs::path folder, SessionOptions options, std::string token)
      : folder_(std::move(folder)), options_(std::move(options)), token_(std::move(token)) {
    // The page sends plain text; the files on disk may be either form.
    plainOptions_ = options_;
    plainOptions_.plain = true;
    ConfigSession session(options_);
    passphrase_ = session.Passphrase();
  }

  // Requests from elsewhere than this console's own page are refused: without the token, with
  // a Host other than the address it listens on (a rebinding name), or from another origin.
  bool Allowed(const httplib::Request& request, int port) const {
    const std::string expectedHost = "127.0.0.1:" + std::to_string(port);
    if (request.get_header_value("Host") != expectedHost) return false;
    if (request.has_header("Origin") &&
        request.get_header_value("Origin") != "http://" + expectedHost) {
      return false;
    }
    const std::string given = request.has_param("token") ? request.get_param_value("token")
                                                         : request.get_header_value("X-Token");
    return given.size() == token_.size() && std::equal(given.begin(), given.end(), token_.begin());
  }

  ordered_json Files() const {
    ordered_json files = ordered_json::array();
    for (const char* name : kDocumentNames) {
      if (fs::exists(folder_ / name)) files.push_back(name);
    }
    return files;
  }

  // The plain text of a document on disk, "" when it is not there or cannot be opened.
  std::string DiskText(const std::string& name) const {
    const fs::path path = folder_ / name;
    if (!fs::exists(path)) return "";
    const std::string text = ReadTextFile(path.string());
    if (LooksPlain(text)) return text;
    try {
      return EncryptStringSample::StringCipher::Decrypt(text, passphrase_);
    } catch (const std::exception&) {
      return "";
    }
  }

  ordered_json Check(const std::string& name, const std::string& text) {
    const std::lock_guard lock(mutex_);
    return CheckDocument({name, text}, plainOptions_, std::nullopt).Json();
  }

  // The placements with the edited document in its place among the others on disk.
  ordered_json Preview(const std::string& name, const std::string& text) {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const char* document : kDocumentNames) {
      texts.push_back(document == name ? text : DiskText(document));
      if (texts.back().empty()) {
        texts.pop_back();
        break;
      }
    }
    ConfigSession session(plainOptions_);
    ordered_json out = {{"error", nullptr}};
    if (!texts.empty()) {
      if (const auto stopped = session.ApplyInTurn(texts, true)) {
        out["error"] = std::string(kDocumentNames[stopped->document]) + ": " + stopped->message;
      }
    }
    out["placements"] = PlacementPreview();
    return out;
  }

  ordered_json DiffAgainstDisk(const std::string& name, const std::string& text) {
    const std::lock_guard lock(mutex_);
    const auto before = ApplyAlone(DiskText(name), plainOptions_, std::nullopt);
    const auto after = ApplyAlone(text, plainOptions_, std::nullopt);
    ordered_json changes = ordered_json::array();
    for (const Change& change : Diff(before, after)) changes.push_back(ChangeLine(change));
    return {{"changes", changes}};
  }

  std::string Encrypted(const std::string& text) const {
    return EncryptStringSample::StringCipher::Encrypt(text, passphrase_);
  }

  void Save(const std::string& name, const std::string& text) const {
    WriteTextFile((folder_ / name).string(), Encrypted(text));
  }

 private:
  fs::path folder_;
  SessionOptions options_;
  SessionOptions plainOptions_;
  std::string token_;
  std::string passphrase_;  // stays here: the page never sees it
  std::mutex mutex_;        // the configuration state is one per process
};

httplib::Server* gServer = nullptr;

void StopOnSignal(int) {
  if (gServer != nullptr) gServer->stop();
}

int RunConsole(std::span<const std::string> args) {
  SessionOptions options;
  fs::path folder = ".";
  int port = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (ParseSessionOption(args, i, options)) continue;
    if (arg == "--documents" || arg == "--port") {
      if (i + 1 == args.size()) throw UsageError(arg + " needs a value");
      if (arg == "--documents") {
        folder = args[++i];
      } else {
        port = std::stoi(args[++i]);
      }
    } else {
      throw UsageError("unknown argument " + arg.substr(0, arg.find('=')));
    }
  }
  if (!fs::is_directory(folder)) throw ToolError(folder.string(), "read error", "not a folder");
  const std::string token = RandomToken();
  Console console(folder, options, token);
  httplib::Server server;
  int bound = port;
  const auto Guard = [&](const httplib::Request& request, httplib::Response& response) {
    if (console.Allowed(request, bound)) return true;
    response.status = 403;
    response.set_content("refused\n", "text/plain");
    return false;
  };
  const auto Json = [](httplib::Response& response, const ordered_json& value) {
    response.set_content(value.dump(-1, ' ', false, ordered_json::error_handler_t::replace),
                         "application/json");
  };
  const auto Name = [](const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.get_param_value("name");
    if (IsDocumentName(name)) return name;
    response.status = 400;
    response.set_content("unknown document name\n", "text/plain");
    return std::string();
  };
  server.Get("/", [&](const httplib::Request& request, httplib::Response& response) {
    if (!Guard(request, response)) return;
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; script-src 'unsafe-inline'; style-src "
                        "'unsafe-inline'; connect-src 'self'");
    response.set_content(ConsolePage(), "text/html; charset=utf-8");
  });
  server.Get("/api/files", [&](const httplib::Request& request, httplib::Response& response) {
    if (Guard(request, response)) Json(response, {{"files", console.Files()}});
  });
  server.Get("/api/file", [&](const httplib::Request& request, httplib::Response& response) {
    if (!Guard(request, response)) return;
    const std::string name = Name(request, response);
    if (!name.empty()) Json(response, {{"name", name}, {"text", console.DiskText(name)}});
  });
  const auto Post = [&](const char* path, auto&& answer) {
    server.Post(path, [&, answer](const httplib::Request& request, httplib::Response& response) {
      if (!Guard(request, response)) return;
      const std::string name = Name(request, response);
      if (!name.empty()) answer(name, request.body, response);
    });
  };
  Post("/api/check", [&](const std::string& name, const std::string& text, httplib::Response& r) {
    Json(r, console.Check(name, text));
  });
  Post("/api/preview", [&](const std::string& name, const std::string& text, httplib::Response& r) {
    Json(r, console.Preview(name, text));
  });
  Post("/api/diff", [&](const std::string& name, const std::string& text, httplib::Response& r) {
    Json(r, console.DiffAgainstDisk(name, text));
  });
  Post("/api/save", [&](const std::string& name, const std::string& text, httplib::Response& r) {
    console.Save(name, text);
    Json(r, {{"saved", name}});
  });
  Post("/api/encrypted", [&](const std::string&, const std::string& text, httplib::Response& r) {
    r.set_content(console.Encrypted(text), "text/plain");
  });
  bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : port;
  if (bound <= 0 || (port != 0 && !server.bind_to_port("127.0.0.1", port))) {
    throw ToolError("127.0.0.1", "listen error", "cannot listen on the port");
  }
  std::cout << "orvcfg console: http://127.0.0.1:" << bound << "/?token=" << token << std::endl;
  gServer = &server;
  std::signal(SIGINT, StopOnSignal);
  std::signal(SIGTERM, StopOnSignal);
  server.listen_after_bind();
  gServer = nullptr;
  return 0;
}

}  // namespace

const Subcommand kConsoleCommand{
    "console", "[--documents DIR] [--port PORT] [--passphrase-file FILE]", RunConsole};

}  // namespace orvcfg
