/*
 * Builds a private copy of the game's shipped and served folders with an operator's documents
 * written over the samples. The constructor works in two stages: it first passes each document
 * through Encrypted and holds the results in memory, and only then makes the folders under root_
 * and writes into them. A document not supplied leaves the copied sample in place. The destructor
 * removes root_, so a run must be done with both folders before the object goes.
 */
#include "app/operator_documents.hpp"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "adsdk/codec_error.hpp"
#include "adsdk/string_cipher.hpp"
#include "engine/platform/application.hpp"
#include "services/cipher_passphrase.hpp"
#include "startup/loopback_config_server.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using EncryptStringSample::StringCipher;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

// Tells XML from cipher text by the first character after an optional byte order mark and white
// space: "\n <a>" gives index 2, a '<', so it is plain. Empty or blank text has no such character
// and counts as not plain.
bool LooksPlain(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

// The document as the game reads it: plain text encrypted, encrypted text checked to open.
std::string Encrypted(const fs::path& path, const std::string& passphrase, nlohmann::json& form) {
  const std::string text = ReadAll(path);
  if (LooksPlain(text)) {
    form = "plain, encrypted for the run";
    return StringCipher::Encrypt(text, passphrase);
  }
  try {
    // A wrong passphrase may yield garbage instead of an exception, so the result must also look
    // like XML. The empty throw only jumps to the catch below, which gives both failures one
    // message naming the file.
    if (!LooksPlain(StringCipher::Decrypt(text, passphrase))) throw std::runtime_error("");
  } catch (const std::exception&) {
    throw std::runtime_error(path.string() + ": wrong passphrase or damaged text");
  }
  form = "encrypted";
  return text;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
  if (from.empty() || !fs::is_directory(from)) {
    throw std::runtime_error("the build's folder " + from.string() + " is missing");
  }
  // With no overwrite option, fs::copy fails on a file that already exists, so the target must be
  // new.
  fs::copy(from, to, fs::copy_options::recursive);
}

}  // namespace

OperatorDocuments::OperatorDocuments(const fs::path& folder) {
  if (!fs::is_directory(folder)) throw std::runtime_error(folder.string() + ": not a folder");
  const fs::path shippedDocument = folder / "UserDetails.xml";
  const fs::path account = folder / "account.xml";
  const fs::path global = folder / "global.xml";
  if (!fs::exists(shippedDocument) && !fs::exists(account) && !fs::exists(global)) {
    throw std::runtime_error(folder.string() +
                             ": holds none of UserDetails.xml, account.xml and global.xml");
  }
  const std::string passphrase = services::CipherPassphrase();
  summary_ = {{"folder", folder.string()}};
  // Checked before anything is copied, so a bad file costs no copying.
  std::vector<std::pair<fs::path, std::string>> documents;
  for (const auto& [path, key] :
       {std::pair{shippedDocument, "shipped"}, {account, "account"}, {global, "global"}}) {
    if (!fs::exists(path)) {
      summary_[key] = "sample";
      continue;
    }
    nlohmann::json form;
    documents.emplace_back(path, Encrypted(path, passphrase, form));
    summary_[key] = form;
  }

  root_ = fs::temp_directory_path() / ("robocity-documents-" + std::to_string(::getpid()));
  // Process ids are reused, and files left by an earlier run under the same id would make
  // CopyFolder fail.
  fs::remove_all(root_);
  shipped_ = root_ / "StreamingAssets";
  served_ = root_ / "orv-config-server";
  fs::create_directories(root_);
  CopyFolder(engine::Application::streamingAssetsPath(), shipped_);
  CopyFolder(LoopbackConfigServer::FindServedFolder(), served_);
  for (const auto& [path, text] : documents) {
    if (path.filename() != "UserDetails.xml") {
      WriteAll(served_ / path.filename(), text);
      continue;
    }
    // Every shipped document name the build carries (with and without the game's prefix).
    for (const auto& entry : fs::directory_iterator(shipped_)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with("UserDetails.xml")) WriteAll(entry.path(), text);
    }
  }
}

OperatorDocuments::~OperatorDocuments() {
  // Takes a failed removal as a code, since an exception leaving a destructor would end the
  // program.
  std::error_code ignored;
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

}  // namespace app
