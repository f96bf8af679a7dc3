#pragma once
// HTTP GET on worker threads, with the result handed back on the main thread.
//
// A request runs on a worker; its callback runs on the main thread during the input poll of a later
// frame than the one that started it. In deterministic mode (the default of headless runs and tests)
// that poll first waits for every request started in earlier frames, so a request started in frame N
// always completes in frame N+1 and runs repeat exactly. The desktop (Options().headless false) does
// not wait, so that the network never holds a frame.
//
// Failures come in two kinds: networkError (no usable answer: bad URL, DNS, refused, TLS, time-out)
// and an HTTP error status (the server answered with 4xx or 5xx; networkError is false, status set).
// https verifies the server's certificate and host name against the system CA bundle. A run started
// offline (Options().offline) sends nothing: every request ends in a network error.
#include <functional>
#include <map>
#include <string>

namespace engine {

struct HttpResponse {
  bool networkError = false;
  bool timedOut = false;                      // a network error caused by the time-out
  int status = 0;                             // 0 when networkError
  std::map<std::string, std::string> headers; // keys lower-case; repeated headers joined with ", "
  std::string body;
  std::string error;                          // empty on success; says what failed otherwise

  bool isHttpError() const { return !networkError && status >= 400; }
  bool ok() const { return !networkError && status >= 200 && status < 300; }
};

class HttpClient {
 public:
  static constexpr const char* kCaBundle = "/etc/ssl/certs/ca-certificates.crt";
  static constexpr double kDefaultTimeout = 30.0;

  // Starts a GET of `url` (http or https). The whole request, connecting included, must finish within
  // `timeoutSeconds` (<= 0: kDefaultTimeout; at most a day). Main thread only. Redirects are followed.
  static void Get(const std::string& url, double timeoutSeconds, std::function<void(const HttpResponse&)> done);

  // See the header comment. Overrides the default that follows Options().headless.
  static void SetDeterministic(bool on);
  // Requests started and not yet delivered.
  static int Pending();
  // Tests: blocks until every started request is finished, then delivers them (main thread).
  static void WaitAll();
};

// Splits an absolute http(s) URL. False (with a reason) for anything else, including URLs carrying
// spaces, control characters, raw non-ASCII bytes or user credentials.
struct ParsedUrl {
  std::string scheme;  // "http" or "https"
  std::string host;    // without brackets for IPv6
  int port = 0;        // the scheme's default when absent
  std::string target;  // path and query, at least "/"
};
bool ParseHttpUrl(const std::string& url, ParsedUrl& out, std::string& error);

}  // namespace engine
