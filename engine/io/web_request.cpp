/*
 * Implements the life of one request: Send hands it to HttpLoader, and Finish, Abort or Drop ends
 * it. Finish and Abort complete it for waiters, while Drop only marks it cancelled.
 */
#include "engine/io/web_request.hpp"

#include <utility>

#include "engine/io/http_loader.hpp"

namespace engine {

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  // The constructor is private, so make_shared cannot reach it.
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::~WebRequest() {
  // Passes a raw pointer because shared_from_this no longer works once the last reference is gone.
  if (sent_ && !isDone() && !cancelled_) HttpLoader::Cancel(this);
}

std::shared_ptr<WebRequest> WebRequest::Send() {
  auto self = shared_from_this();
  if (sent_) return self;
  // Set before the owner check, so a request dropped here cannot be sent later.
  sent_ = true;
  if (!OwnerAlive()) {
    Drop();
    return self;
  }
  HttpLoader::Start(self);
  return self;
}

void WebRequest::SetOwner(std::function<bool()> isAlive) {
  isAlive_ = std::move(isAlive);
}

void WebRequest::SetOwner(std::weak_ptr<const void> token) {
  isAlive_ = [token = std::move(token)] { return !token.expired(); };
}

void WebRequest::SetCallback(Callback callback) {
  callback_ = std::move(callback);
}

void WebRequest::Abort() {
  if (isDone() || cancelled_) return;
  if (sent_) HttpLoader::Cancel(this);
  callback_ = nullptr;
  error_ = "GET " + url_ + " failed: aborted";
  Complete();
}

void WebRequest::Finish(std::string body, long responseCode, std::string error) {
  body_ = std::move(body);
  responseCode_ = responseCode;
  error_ = std::move(error);
  // Whoever runs here may drop the last outside reference to this request.
  auto keepAlive = shared_from_this();
  // Moved out first, so replacing callback_ during the call does not destroy the function being
  // run.
  Callback callback = std::move(callback_);
  callback_ = nullptr;
  if (callback) {
    try {
      callback(*this);
    } catch (...) {
      Complete();  // waiters still see the outcome when the callback throws
      throw;
    }
  }
  Complete();
}

void WebRequest::Drop() {
  cancelled_ = true;
  callback_ = nullptr;
}

}  // namespace engine
