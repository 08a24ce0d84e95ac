// WebRequest: one GET of a document or a picture, by http(s) URL, file:// URL or plain path.
// `WebRequest::Get(url)->Send()` starts it; HttpLoader steps it at frame start and it completes
// on the main thread. A routine waits for it with `co_await request` (it is an AsyncOperation).
//
// Error texts (empty on success) always have the form "GET <url> failed: <cause>", where the
// cause is one of:
//   "connection refused", "could not connect (<reason>)", "could not resolve host",
//   "connect timed out after <s> s",
//   "timed out after <s> s", "HTTP <status>", "body larger than <n> bytes",
//   "more than <n> redirects", "unsupported protocol", "certificate not trusted",
//   "TLS handshake failed", "invalid URL", "connection lost", "file missing",
//   "not a regular file", "cannot read file", "aborted", or libcurl's own text for the rest.
// An HTTP error status (400 and above) keeps the response body and code next to the error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/core/async_operation.hpp"

namespace engine {

class HttpLoader;

class WebRequest final : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
 public:
  using Callback = std::function<void(WebRequest&)>;

  [[nodiscard]] static std::shared_ptr<WebRequest> Get(std::string url);
  ~WebRequest() override;

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Starts the transfer (once; later calls do nothing) and returns this request. The loader
  // holds it weakly: the caller keeps the shared_ptr alive until completion, and dropping the
  // last one cancels the transfer.
  std::shared_ptr<WebRequest> Send();

  // The request lives only as long as its owner: once isAlive() says false (checked every step
  // and right before completion) the transfer is cancelled, the request never completes and
  // no callback runs.
  void SetOwner(std::function<bool()> isAlive);
  void SetOwner(std::weak_ptr<const void> token);

  // Runs once on completion (success or failure), not after Abort or a lost owner.
  void SetCallback(Callback callback);

  // A tighter body limit for this request than the loader's (set before Send; 0 or a larger
  // value keeps the loader's). A body over it fails with "body larger than <n> bytes" as soon
  // as that many bytes have arrived, so a request for a small document never holds a large one.
  void SetMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }
  [[nodiscard]] std::size_t maxBodyBytes() const { return maxBodyBytes_; }

  // Cancels the transfer: the request is done with the cause "aborted"; routines waiting for
  // it resume, the callback set by SetCallback does not run.
  void Abort();

  [[nodiscard]] const std::string& url() const { return url_; }
  // The body as received (a document's text; the same bytes as bytes()).
  [[nodiscard]] const std::string& text() const { return body_; }
  [[nodiscard]] std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
  }
  // HTTP status of the last response; 0 for files and when no response arrived.
  [[nodiscard]] long responseCode() const { return responseCode_; }
  [[nodiscard]] const std::string& error() const { return error_; }
  // True once the transfer was dropped for a lost owner or a loader reset (it never completes).
  [[nodiscard]] bool isCancelled() const { return cancelled_; }
  [[nodiscard]] bool OwnerAlive() const { return !isAlive_ || isAlive_(); }

 private:
  friend class HttpLoader;
  explicit WebRequest(std::string url) : url_(std::move(url)) {}

  // Stores the outcome and completes; the callback runs only while the owner lives.
  void Finish(std::string body, long responseCode, std::string error);
  // The owner is gone: nothing about this request is delivered any more.
  void Drop();

  std::string url_;
  std::string body_;
  long responseCode_ = 0;
  std::string error_;
  std::function<bool()> isAlive_;
  Callback callback_;
  std::size_t maxBodyBytes_ = 0;
  bool sent_ = false;
  bool cancelled_ = false;
};

}  // namespace engine
