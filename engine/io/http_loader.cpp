/*
 * Turns requests into transfers and hands the results back on the thread that calls Step. Start
 * sorts a request by its URL into a libcurl transfer, a file read, a refusal or a wait for a
 * recorded answer, and adds it to one shared list. Step drops ownerless requests, collects
 * finished work from the list into outcomes, and then delivers those through the request's Finish.
 * Callbacks therefore run while no loop over the list is active, and may start or cancel requests.
 * A frame hook calls Step for as long as the list has entries.
 */
#include "engine/io/http_loader.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/frame_hooks.hpp"
#include "engine/core/time.hpp"
#include "engine/io/web_request.hpp"
#include "engine/platform/log.hpp"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Fed: an http(s) request waiting for its recorded answer.
enum class Source { Network, File, Refused, Fed };

// One request on its way. libcurl holds raw pointers to this object and its error buffer, so it
// must keep its address while `easy` is open; the list therefore stores it through a unique_ptr.
struct Transfer {
  // Compared by Cancel and never dereferenced. The weak pointer cannot serve there, because it
  // locks to null once the request is being destroyed.
  const WebRequest* key = nullptr;
  std::weak_ptr<WebRequest> request;
  std::string url;
  Source source = Source::Network;
  std::string target;  // file path, or the cause for a request refused before it started
  CURL* easy = nullptr;
  curl_slist* connectTo = nullptr;  // the loopback ports moved elsewhere, for this transfer
  // Copied in Start, so a later SetSettings leaves a transfer that is already running as it was.
  HttpSettings settings;
  std::string body;
  // Tells ReceiveBody's own refusal from other write errors, which arrive under the same libcurl
  // code.
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

struct Outcome {
  std::weak_ptr<WebRequest> request;
  std::string body;
  long responseCode = 0;
  std::string error;
  bool answer = false;  // came over the network (or stands for what did)
};

// Set once the loader is torn down at exit, for requests that outlive it in other statics.
bool loaderGone = false;

}  // namespace

struct HttpLoader::State {
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;
  HttpSettings settings;
  int hookId = 0;
  bool stepping = false;
  HttpLoader::AnswerObserver observer;
  bool feeding = false;
  // Must be in rising frame order, as CollectFed stops at the first answer not yet due.
  std::deque<HttpAnswer> answers;

  State() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
  }
  // Easy handles have to leave the multi handle before it is cleaned up, and the global cleanup
  // follows both. The flag keeps a later Cancel from reaching this destroyed object through
  // state().
  ~State() {
    for (auto& transfer : transfers) Release(*transfer);
    curl_multi_cleanup(multi);
    curl_global_cleanup();
    loaderGone = true;
  }
  // Does nothing without an easy handle, so it may be called for files, refusals and fed requests,
  // or twice for one transfer. The connect-to list is freed after the easy handle, because libcurl
  // uses the list without copying it.
  void Release(Transfer& transfer) const {
    if (transfer.easy == nullptr) return;
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
    curl_slist_free_all(transfer.connectTo);
    transfer.connectTo = nullptr;
  }
};

HttpLoader::State& HttpLoader::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

std::string Failure(const std::string& url, const std::string& cause) {
  return "GET " + url + " failed: " + cause;
}

std::string Seconds(std::chrono::milliseconds limit) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(limit.count()) / 1000.0);
  return text;
}

std::string TooLarge(const HttpSettings& settings) {
  return "body larger than " + std::to_string(settings.maxBodyBytes) + " bytes";
}

// Lower-case scheme of "scheme://rest", or "" when the text is a plain path.
std::string SchemeOf(const std::string& url) {
  auto end = url.find("://");
  if (end == std::string::npos || end == 0) return {};
  std::string scheme = url.substr(0, end);
  for (char& c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

// "file:///a/b", "file://localhost/a/b" → "/a/b"; the rest is taken as written (no escapes).
std::string FilePathOf(const std::string& url) {
  std::string path = url.substr(std::strlen("file://"));
  constexpr std::string_view kLocalHost = "localhost/";
  if (path.size() >= kLocalHost.size() &&
      std::equal(kLocalHost.begin(), kLocalHost.end(), path.begin(),
                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
    // The slash that ends the prefix stays as the root: "localhost/a/b" loses 9 characters and
    // becomes "/a/b".
    path.erase(0, kLocalHost.size() - 1);
  }
  return path;
}

// Returning fewer bytes than were offered makes libcurl abort with CURLE_WRITE_ERROR, which
// NetworkCause turns into the size message when tooLarge is set. A body of exactly maxBodyBytes
// still passes.
size_t ReceiveBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  size_t length = size * count;
  // Bodies without a Content-Length are cut off here, once they pass the limit.
  if (transfer.body.size() + length > transfer.settings.maxBodyBytes) {
    transfer.tooLarge = true;
    return 0;
  }
  transfer.body.append(data, length);
  return length;
}

// Loopback never goes through a proxy (the sample configuration server and tests live there);
// hosts the environment already exempts stay exempt.
const char* NoProxyHosts() {
  // Built once, so later changes to the environment have no effect. CURLOPT_NOPROXY replaces the
  // environment's list, which is why that list is appended here; the lower-case variable wins when
  // both are filled.
  static const std::string hosts = [] {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
      if (const char* extra = std::getenv(name); extra != nullptr && *extra != '\0') {
        list += ',';
        list += extra;
        break;
      }
    }
    return list;
  }();
  return hosts.c_str();
}

// Configures a handle without starting it; null when libcurl cannot make one. `transfer` must
// outlive the handle, and the caller stores the result in `transfer.easy` for Release to free.
CURL* OpenEasy(Transfer& transfer) {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return nullptr;
  const HttpSettings& settings = transfer.settings;
  curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  // file://, ftp:// and the like never go through libcurl, also not by a redirect.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(settings.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(settings.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, NoProxyHosts());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Robocity");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ReceiveBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  // A pair of 8080 and 9090 makes connections meant for loopback port 8080 go to port 9090. A
  // failed append returns null and leaves the old list intact, so the result goes through `more`
  // to keep that list from being lost.
  for (const auto& [from, to] : settings.loopbackPorts) {
    const std::string route =
        "127.0.0.1:" + std::to_string(from) + ":127.0.0.1:" + std::to_string(to);
    if (curl_slist* more = curl_slist_append(transfer.connectTo, route.c_str())) {
      transfer.connectTo = more;
    }
  }
  if (transfer.connectTo != nullptr) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, transfer.connectTo);
  return easy;
}

// Must run before Release, since it asks the easy handle for details. Cases that break out have no
// wording of their own and end in libcurl's text: the error buffer if it was filled, else the
// general text for the code.
std::string NetworkCause(CURLcode code, Transfer& transfer) {
  const HttpSettings& settings = transfer.settings;
  switch (code) {
    case CURLE_FILESIZE_EXCEEDED:
      return TooLarge(settings);
    case CURLE_WRITE_ERROR:
      if (transfer.tooLarge) return TooLarge(settings);
      break;
    case CURLE_COULDNT_CONNECT: {
      long osError = 0;
      curl_easy_getinfo(transfer.easy, CURLINFO_OS_ERRNO, &osError);
      if (osError == ECONNREFUSED) return "connection refused";
      if (osError != 0) {
        return std::string("could not connect (") + std::strerror(static_cast<int>(osError)) + ")";
      }
      break;
    }
    case CURLE_COULDNT_RESOLVE_HOST:
      return "could not resolve host";
    case CURLE_OPERATION_TIMEDOUT: {
      curl_off_t connected = 0;
      curl_off_t elapsed = 0;
      curl_easy_getinfo(transfer.easy, CURLINFO_CONNECT_TIME_T, &connected);
      curl_easy_getinfo(transfer.easy, CURLINFO_TOTAL_TIME_T, &elapsed);
      // Both time limits end in the same code, so progress tells them apart. With the default 10 s
      // and 30 s, a host that never answers has no connect time after about 10 s and is reported
      // as a connect timeout; a body that stalls has one and is reported against the 30 s.
      auto total = std::chrono::duration_cast<std::chrono::microseconds>(settings.totalTimeout);
      if (connected == 0 && elapsed < total.count()) {
        return "connect timed out after " + Seconds(settings.connectTimeout) + " s";
      }
      return "timed out after " + Seconds(settings.totalTimeout) + " s";
    }
    case CURLE_TOO_MANY_REDIRECTS:
      return "more than " + std::to_string(settings.maxRedirects) + " redirects";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "unsupported protocol";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "certificate not trusted";
    case CURLE_SSL_CONNECT_ERROR:
      return "TLS handshake failed";
    case CURLE_URL_MALFORMAT:
      return "invalid URL";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return "connection lost";
    default:
      break;
  }
  if (transfer.errorBuffer[0] != '\0') return transfer.errorBuffer;
  return curl_easy_strerror(code);
}

// The status is read first, so a transfer that broke off midway still reports the one it received.
// Its partial body is not handed on. To libcurl a 404 is a success, so statuses from 400 up get
// their error here and keep their body.
Outcome NetworkOutcome(CURLcode code, Transfer& transfer) {
  Outcome outcome;
  outcome.request = transfer.request;
  outcome.answer = true;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &outcome.responseCode);
  if (code != CURLE_OK) {
    outcome.error = Failure(transfer.url, NetworkCause(code, transfer));
    return outcome;
  }
  outcome.body = std::move(transfer.body);
  if (outcome.responseCode >= 400) {
    outcome.error = Failure(transfer.url, "HTTP " + std::to_string(outcome.responseCode));
  }
  return outcome;
}

// Reads the file in one go on the calling thread. `answer` stays false, so the observer is not
// told, and the size is checked before a buffer of that size is allocated.
Outcome FileOutcome(const Transfer& transfer) {
  Outcome outcome;
  outcome.request = transfer.request;
  auto fail = [&](const std::string& cause) {
    outcome.error = Failure(transfer.url, cause);
    return outcome;
  };
  if (transfer.source == Source::Refused) return fail(transfer.target);
  const std::filesystem::path path(transfer.target);
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return fail("file missing");
  if (!std::filesystem::is_regular_file(status)) return fail("not a regular file");
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot read file");
  if (size > transfer.settings.maxBodyBytes) return fail(TooLarge(transfer.settings));

  std::FILE* file = std::fopen(transfer.target.c_str(), "rb");
  if (file == nullptr) return fail("cannot read file");
  std::string body(static_cast<size_t>(size), '\0');
  size_t read = std::fread(body.data(), 1, body.size(), file);
  bool failed = std::ferror(file) != 0;
  // A file that grew since its size was taken is read no further than the limit.
  if (!failed && read == body.size() && std::fgetc(file) != EOF) {
    std::fclose(file);
    return fail(TooLarge(transfer.settings));
  }
  std::fclose(file);
  if (failed) return fail("cannot read file");
  // A file that shrank since its size was taken fills less of the buffer; the unfilled end is cut
  // off.
  body.resize(read);
  outcome.body = std::move(body);
  return outcome;
}

// The frame hook is there only while requests are in flight. `renew` registers it again even
// when it seems present, so a request sent after the frame loop cleared its hooks still moves.
void UpdateHook(HttpLoader::State& state, bool renew = false) {
  // Removing the old hook first keeps a renewal from leaving two, which would step twice a frame.
  if (state.hookId != 0 && (renew || state.transfers.empty())) {
    FrameHooks::Remove(state.hookId);
    state.hookId = 0;
  }
  if (!state.transfers.empty() && state.hookId == 0) {
    state.hookId = FrameHooks::Add([](bool headless) {
      HttpLoader::Step(headless ? HttpLoader::Settings().headlessWait
                                : std::chrono::milliseconds{0});
    });
  }
}

// Cancels every transfer whose request or owner is gone; returns the requests left ownerless.
std::vector<std::shared_ptr<WebRequest>> DropOrphans(HttpLoader::State& state) {
  // The requests are returned for the caller to drop, so nothing that happens in Drop can disturb
  // the iterator over the list.
  std::vector<std::shared_ptr<WebRequest>> orphans;
  auto& transfers = state.transfers;
  for (auto it = transfers.begin(); it != transfers.end();) {
    auto request = (*it)->request.lock();
    if (request && request->OwnerAlive()) {
      ++it;
      continue;
    }
    state.Release(**it);
    it = transfers.erase(it);
    if (request) orphans.push_back(std::move(request));
  }
  return orphans;
}

// Moves the transfers libcurl reports finished into outcomes.
void CollectNetwork(HttpLoader::State& state, std::vector<Outcome>& finished) {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(state.multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    // Copied now, because the message is no longer valid once Release removes the handle.
    CURLcode code = message->data.result;
    auto it = std::find_if(state.transfers.begin(), state.transfers.end(),
                           [&](const auto& entry) { return entry.get() == transfer; });
    if (it == state.transfers.end()) continue;
    // Comes before Release, as NetworkOutcome still queries the handle.
    finished.push_back(NetworkOutcome(code, **it));
    state.Release(**it);
    state.transfers.erase(it);
  }
}

// Hands the recorded answers that are due to the requests waiting for them, in recorded order;
// an answer whose request has not been sent yet waits for it.
void CollectFed(HttpLoader::State& state, std::vector<Outcome>& finished) {
  // The search finds the oldest entry first, so two requests for one URL are served in the order
  // they were sent. At frame 11, with answers for frames 10, 10 and 12, the first two are tried
  // and the third ends the loop.
  const std::int64_t frame = Time::frameCount();
  auto& transfers = state.transfers;
  for (auto answer = state.answers.begin();
       answer != state.answers.end() && answer->frame <= frame;) {
    auto waiting = std::find_if(transfers.begin(), transfers.end(), [&](const auto& transfer) {
      return transfer->source == Source::Fed && transfer->url == answer->url;
    });
    if (waiting == transfers.end()) {
      ++answer;
      continue;
    }
    Outcome outcome;
    outcome.request = (*waiting)->request;
    outcome.body = std::move(answer->body);
    outcome.responseCode = answer->responseCode;
    outcome.error = std::move(answer->error);
    outcome.answer = true;
    finished.push_back(std::move(outcome));
    transfers.erase(waiting);
    answer = state.answers.erase(answer);
  }
}

// Refusals are finished here too, so a bad URL reaches its request in a step, like other failures,
// and not from inside Start.
void CollectFiles(HttpLoader::State& state, std::vector<Outcome>& finished) {
  auto& transfers = state.transfers;
  for (auto it = transfers.begin(); it != transfers.end();) {
    if ((*it)->source == Source::Network || (*it)->source == Source::Fed) {
      ++it;
      continue;
    }
    finished.push_back(FileOutcome(**it));
    it = transfers.erase(it);
  }
}

// With `network` false, looks for work that CollectFiles can finish at once. Fed requests count
// for neither, so a step does not wait for them.
bool Any(const HttpLoader::State& state, bool network) {
  return std::any_of(state.transfers.begin(), state.transfers.end(), [&](const auto& transfer) {
    return network ? transfer->source == Source::Network
                   : transfer->source == Source::File || transfer->source == Source::Refused;
  });
}

}  // namespace

void HttpLoader::SetSettings(const HttpSettings& settings) {
  HttpLoader::state().settings = settings;
}

const HttpSettings& HttpLoader::Settings() {
  return HttpLoader::state().settings;
}

// Everything is collected before the first delivery, so a request sent from a callback is left for
// a later step, even if it just reads a file. The count includes requests whose callback threw.
int HttpLoader::Step(std::chrono::milliseconds maxWait) {
  HttpLoader::State& state = HttpLoader::state();
  // A completion callback that steps again would deliver out of order.
  if (state.stepping) return 0;
  state.stepping = true;

  for (auto& orphan : DropOrphans(state)) orphan->Drop();
  std::vector<Outcome> finished;
  if (Any(state, true)) {
    // The first perform runs whatever the limit, so a wait of 0 still moves transfers. Each poll
    // gets the time that is left: of 5 ms, a wake-up after 2 ms leaves at most 3 for the next.
    const auto deadline = Clock::now() + maxWait;
    int running = 0;
    curl_multi_perform(state.multi, &running);
    CollectNetwork(state, finished);
    // Wait only while nothing at all is ready to hand over.
    while (finished.empty() && !Any(state, false) && running > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      curl_multi_poll(state.multi, nullptr, 0, static_cast<int>(left.count()), nullptr);
      curl_multi_perform(state.multi, &running);
      CollectNetwork(state, finished);
    }
  }
  if (state.feeding) CollectFed(state, finished);
  CollectFiles(state, finished);

  int delivered = 0;
  for (Outcome& outcome : finished) {
    auto request = outcome.request.lock();
    // Destroyed or aborted by a callback delivered before it in this step.
    if (!request || request->isDone() || request->isCancelled()) continue;
    if (!request->OwnerAlive()) {
      request->Drop();
      continue;
    }
    ++delivered;
    // The observer goes first, because Finish is given the body and error by move.
    if (outcome.answer && state.observer) {
      state.observer(
          {Time::frameCount(), request->url(), outcome.responseCode, outcome.body, outcome.error});
    }
    // A throwing callback is the caller's fault: log it and hand over the rest.
    try {
      request->Finish(std::move(outcome.body), outcome.responseCode, std::move(outcome.error));
    } catch (const std::exception& e) {
      Debug::LogError("GET " + request->url() + " callback failed: " + e.what());
    } catch (...) {
      Debug::LogError("GET " + request->url() + " callback failed");
    }
  }
  state.stepping = false;
  UpdateHook(state);
  return delivered;
}

void HttpLoader::SetAnswerObserver(AnswerObserver observer) {
  HttpLoader::state().observer = std::move(observer);
}

// Replaces answers left from an earlier call. Transfers already on the network carry on, as Start
// checks the flag for new requests.
void HttpLoader::FeedAnswers(std::deque<HttpAnswer> answers) {
  HttpLoader::State& state = HttpLoader::state();
  state.feeding = true;
  state.answers = std::move(answers);
}

bool HttpLoader::feeding() {
  return HttpLoader::state().feeding;
}

int HttpLoader::InFlight() {
  return static_cast<int>(HttpLoader::state().transfers.size());
}

// The list is emptied before the first Drop, while strong references keep the requests alive, so a
// request that reacts to Drop finds no transfer of its own. The multi handle stays open for later
// requests.
void HttpLoader::ResetClassState() {
  HttpLoader::State& state = HttpLoader::state();
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (auto& transfer : state.transfers) {
    state.Release(*transfer);
    if (auto request = transfer->request.lock()) requests.push_back(std::move(request));
  }
  state.transfers.clear();
  for (auto& request : requests) request->Drop();
  state.settings = HttpSettings{};
  state.feeding = false;
  state.answers.clear();
  UpdateHook(state);
}

// Delivers nothing itself: even a refusal is queued, so the sender has returned from here before
// its request completes.
void HttpLoader::Start(const std::shared_ptr<WebRequest>& request) {
  HttpLoader::State& state = HttpLoader::state();
  auto transfer = std::make_unique<Transfer>();
  transfer->key = request.get();
  transfer->request = request;
  transfer->url = request->url();
  transfer->settings = state.settings;
  // A request can only tighten the limit, and 0 sets none. With 16 MiB configured, asking for 32
  // keeps 16 and asking for 1 gets 1.
  if (request->maxBodyBytes() != 0 && request->maxBodyBytes() < transfer->settings.maxBodyBytes) {
    transfer->settings.maxBodyBytes = request->maxBodyBytes();
  }

  const std::string scheme = SchemeOf(transfer->url);
  if (transfer->url.empty()) {
    transfer->source = Source::Refused;
    transfer->target = "invalid URL";
  } else if (scheme.empty()) {
    transfer->source = Source::File;
    transfer->target = transfer->url;
  } else if (scheme == "file") {
    transfer->source = Source::File;
    transfer->target = FilePathOf(transfer->url);
  } else if (scheme != "http" && scheme != "https") {
    transfer->source = Source::Refused;
    transfer->target = "unsupported protocol";
  } else if (state.feeding) {
    transfer->source = Source::Fed;
  } else {
    transfer->easy = OpenEasy(*transfer);
    if (transfer->easy == nullptr ||
        curl_multi_add_handle(state.multi, transfer->easy) != CURLM_OK) {
      state.Release(*transfer);
      transfer->source = Source::Refused;
      transfer->target = "could not start the transfer";
    }
  }
  state.transfers.push_back(std::move(transfer));
  UpdateHook(state, true);
}

// Finding nothing is normal, since a request whose outcome was collected has already left the
// list.
void HttpLoader::Cancel(const WebRequest* request) {
  if (loaderGone) return;
  HttpLoader::State& state = HttpLoader::state();
  auto& transfers = state.transfers;
  auto it = std::find_if(transfers.begin(), transfers.end(),
                         [&](const auto& transfer) { return transfer->key == request; });
  if (it != transfers.end()) {
    state.Release(**it);
    transfers.erase(it);
  }
  if (!state.stepping) UpdateHook(state);
}

}  // namespace engine
