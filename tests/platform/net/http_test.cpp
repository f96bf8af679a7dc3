// Against a server on 127.0.0.1 only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "platform/net/http.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/time.h"
#include "support/runtime_fixture.h"
#include "support/wait.h"

using namespace engine;

namespace {

// A loopback server. /slow holds its answer until released (or the server stops).
class LoopbackServer {
 public:
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {
    auto& s = *server_;
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Custom", "Value");
      res.set_header("X-Multi", "a");
      res.set_header("X-Multi", "b");
      res.set_content("hello", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    s.Get("/boom", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    s.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.target, "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Held until released, or for as long as a test would wait for it.
      (void)testsupport::WaitUntil([this] { return release_.load(); }, "the release of /slow",
                                   testsupport::kPatienceSeconds, std::chrono::milliseconds(5));
      res.set_content("late", "text/plain");
    });
    port_ = s.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    EXPECT_TRUE(testsupport::WaitUntil([this] { return server_->is_running(); }, "the loopback server to run"));
  }
  ~LoopbackServer() {
    release_ = true;
    server_->stop();
    thread_.join();
  }
  int port() const { return port_; }
  void Release() { release_ = true; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> release_{false};
};

class HttpTest : public testsupport::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    HttpClient::SetDeterministic(true);
  }
  void TearDown() override {
    HttpClient::WaitAll();
    HttpClient::SetDeterministic(true);
    RuntimeTest::TearDown();
  }
  std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(server_.port()) + path; }

  // Starts a GET and steps frames until its callback ran on this thread; returns the response.
  HttpResponse Fetch(const std::string& url, double timeout = testsupport::kPatienceSeconds) {
    std::optional<HttpResponse> got;
    HttpClient::Get(url, timeout, [&](const HttpResponse& r) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread_);
      got = r;
    });
    EXPECT_FALSE(got) << "never inside the starting call";
    Frames(1);
    EXPECT_TRUE(got) << "deterministic mode completes in the next frame";
    return got.value_or(HttpResponse{});
  }

  LoopbackServer server_;
  std::thread::id mainThread_ = std::this_thread::get_id();
};

TEST_F(HttpTest, SuccessGivesStatusBodyAndLowerCaseHeaders) {
  HttpResponse r = Fetch(Url("/ok"));
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");
  EXPECT_TRUE(r.error.empty());
  EXPECT_EQ(r.headers["x-custom"], "Value");
  EXPECT_EQ(r.headers["x-multi"], "a, b");
  EXPECT_EQ(r.headers["content-type"], "text/plain");
  EXPECT_EQ(r.headers.count("X-Custom"), 0u);

  HttpResponse moved = Fetch(Url("/moved"));
  EXPECT_EQ(moved.status, 200);
  EXPECT_EQ(moved.body, "hello");

  EXPECT_EQ(Fetch(Url("/echo?key=a%20b#frag")).body, "/echo?key=a%20b");
}

TEST_F(HttpTest, HttpErrorStatusesAreNotNetworkErrors) {
  for (auto [path, status] : {std::pair{"/missing", 404}, std::pair{"/boom", 503}}) {
    HttpResponse r = Fetch(Url(path));
    EXPECT_FALSE(r.networkError) << path;
    EXPECT_TRUE(r.isHttpError()) << path;
    EXPECT_EQ(r.status, status) << path;
    EXPECT_FALSE(r.error.empty()) << path;
  }
  EXPECT_EQ(Fetch(Url("/missing")).body, "nope");
}

TEST_F(HttpTest, NetworkFailuresAreReportedAsSuch) {
  // A port that was just free: nobody listens there.
  int freePort;
  {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    freePort = ntohs(a.sin_port);
    close(fd);
  }
  const std::string urls[] = {
      "http://127.0.0.1:" + std::to_string(freePort) + "/",
      "ftp://127.0.0.1/file",
      "http://127.0.0.1:" + std::to_string(server_.port()) + "/ok\r\nX-Injected: 1",
      "http://user:secret@127.0.0.1/",
      "not a url",
      "http://127.0.0.1:99999/",
  };
  for (const auto& url : urls) {
    HttpResponse r = Fetch(url);
    EXPECT_TRUE(r.networkError) << url;
    EXPECT_FALSE(r.timedOut) << url;
    EXPECT_EQ(r.status, 0) << url;
    EXPECT_FALSE(r.error.empty()) << url;
    EXPECT_EQ(r.error.find("secret"), std::string::npos) << "credentials must not be echoed";
  }
}

TEST_F(HttpTest, AnOfflineRunSendsNothingAndAnswersWithANetworkError) {
  engine::Options().offline = true;
  HttpResponse r = Fetch(Url("/ok"));  // the server is up: only the run's setting can refuse it
  engine::Options().offline = false;
  EXPECT_TRUE(r.networkError);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("offline"), std::string::npos) << r.error;
  EXPECT_TRUE(Fetch(Url("/ok")).ok());
}

TEST_F(HttpTest, TimeOutEndsTheRequest) {
  HttpResponse r = Fetch(Url("/slow"), 0.3);
  EXPECT_TRUE(r.networkError);
  EXPECT_TRUE(r.timedOut);
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(HttpTest, CallbacksArriveInStartingOrderAndARequestFromACallbackWaitsAFrame) {
  std::vector<std::string> order;
  const double timeout = testsupport::kPatienceSeconds;
  HttpClient::Get(Url("/missing"), timeout, [&](const HttpResponse&) { order.push_back("missing"); });
  HttpClient::Get(Url("/ok"), timeout, [&](const HttpResponse&) {
    order.push_back("ok");
    HttpClient::Get(Url("/ok"), timeout, [&](const HttpResponse&) { order.push_back("chained"); });
  });
  EXPECT_EQ(HttpClient::Pending(), 2);
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"missing", "ok"}));
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"missing", "ok", "chained"}));
  EXPECT_EQ(HttpClient::Pending(), 0);
}

TEST_F(HttpTest, WithoutDeterminismFramesDoNotWaitForTheNetwork) {
  HttpClient::SetDeterministic(false);
  bool done = false;
  HttpClient::Get(Url("/slow"), testsupport::kPatienceSeconds, [&](const HttpResponse& r) {
    EXPECT_EQ(r.body, "late");
    done = true;
  });
  Frames(3);
  EXPECT_FALSE(done);
  server_.Release();
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] {
        Frames(1);
        return done;
      },
      "the released answer to arrive", testsupport::kPatienceSeconds, std::chrono::milliseconds(5)));
}

TEST_F(HttpTest, ResetDropsUndeliveredResponses) {
  bool called = false;
  HttpClient::Get(Url("/ok"), 5, [&](const HttpResponse&) { called = true; });
  Runtime::Get().Reset();
  EXPECT_EQ(HttpClient::Pending(), 0);
  Frames(2);
  EXPECT_FALSE(called);
}

// A self-signed certificate for 127.0.0.1 that no system CA vouches for.
struct SelfSigned {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  SelfSigned() {
    key = EVP_RSA_gen(2048);
    cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

TEST_F(HttpTest, HttpsRefusesAnUntrustedCertificate) {
  SelfSigned id;
  LoopbackServer tls(std::make_unique<httplib::SSLServer>(id.cert, id.key));
  HttpResponse r = Fetch("https://127.0.0.1:" + std::to_string(tls.port()) + "/ok");
  EXPECT_TRUE(r.networkError);
  EXPECT_FALSE(r.timedOut);
  EXPECT_NE(r.body, "hello");
  EXPECT_NE(r.error.find("not trusted"), std::string::npos) << r.error;
}

TEST(HttpUrl, ParsesAndRejects) {
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    int port;
    const char* target;
  } cases[] = {
      {"http://example.test", true, "example.test", 80, "/"},
      {"HTTPS://example.test:8443/a/b?c=d#e", true, "example.test", 8443, "/a/b?c=d"},
      {"http://[::1]:8080/x", true, "::1", 8080, "/x"},
      {"http://host?q=1", true, "host", 80, "/?q=1"},
      {"http://:80/", false, "", 0, ""},
      {"http://host:0/", false, "", 0, ""},
      {"http://host:8o/", false, "", 0, ""},
      {"http://[::1/", false, "", 0, ""},
      {"http://h\xc3\xa9/", false, "", 0, ""},
      {"file:///etc/passwd", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    ParsedUrl u;
    std::string error;
    ASSERT_EQ(ParseHttpUrl(c.url, u, error), c.ok) << c.url << " " << error;
    if (!c.ok) continue;
    EXPECT_EQ(u.host, c.host) << c.url;
    EXPECT_EQ(u.port, c.port) << c.url;
    EXPECT_EQ(u.target, c.target) << c.url;
  }
}

}  // namespace
