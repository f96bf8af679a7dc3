/*
 * Checks how the game learns the current time from the Date header of a web server. The parser is
 * tested alone first, and then TimeManager runs against two loopback servers whose status and
 * header each test sets. The fixture writes their addresses into a temporary settings file, starts
 * the probe as a coroutine and alternates between waiting for requests and running frames until it
 * calls back. The last test looks at the settings that ship with the game.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "core/http_date.h"
#include "core/time_manager.h"
#include "core_fixture.h"
#include "platform/net/http.h"
#include "platform/runtime/log.h"
#include "support/wait.h"

using namespace engine;

namespace {

TEST(HttpDate, ExactFormOnlyNamesInAnyCase) {
  auto t = ParseHttpDate("Tue, 05 Mar 2024 14:07:09 GMT");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ToString(), "2024-03-05 14:07:09");
  EXPECT_EQ(t->ToUnixSeconds(), 1709647629);
  // Names in any case; the rest of the form is exact.
  for (const char* cased :
       {"tue, 05 mar 2024 14:07:09 GMT", "TUE, 05 MAR 2024 14:07:09 GMT", "tUe, 05 mAR 2024 14:07:09 GMT"}) {
    auto c = ParseHttpDate(cased);
    ASSERT_TRUE(c) << cased;
    EXPECT_EQ(c->ToUnixSeconds(), 1709647629) << cased;
  }
  // Each text breaks one rule: a one-digit day, a weekday that does not match the date (5 March
  // 2024 was a Tuesday), another zone, hour 24, a day February lacks, a trailing space, or the
  // older long form with a two-digit year.
  for (const char* bad :
       {"", "Tue, 5 Mar 2024 14:07:09 GMT", "Mon, 05 Mar 2024 14:07:09 GMT", "mon, 05 mar 2024 14:07:09 GMT",
        "Tue, 05 Mar 2024 14:07:09 UTC", "Tue, 05 Mar 2024 24:07:09 GMT", "Thu, 30 Feb 2024 14:07:09 GMT",
        "Tue, 05 Mar 2024 14:07:09 GMT ", "Tuesday, 05-Mar-24 14:07:09 GMT"})
    EXPECT_FALSE(ParseHttpDate(bad)) << bad;
}

// A loopback web server whose answer a test sets.
class Server {
 public:
  // Counted on the server's thread and read by the test, hence atomic.
  std::atomic<int> hits{0};
  int status = 200;
  std::string headerName = "Date";
  std::string date = "Tue, 05 Mar 2024 14:07:09 GMT";
  Server() {
    server_.Get("/", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = status;
      // An empty header name leaves the date out, which is how the missing-header case is made.
      if (!headerName.empty()) res.set_header(headerName, date);
      res.set_content("home", "text/plain");
    });
    // The port is bound before the thread starts, so url() is already correct when the constructor
    // returns. Waiting for the server to run keeps a first request, or an early stop, from
    // arriving too soon.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    EXPECT_TRUE(testsupport::WaitUntil([this] { return server_.is_running(); }, "the loopback server to run"));
  }
  ~Server() {
    // Stopping must come before joining: the thread stays in the listen call until the server is
    // told to end.
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

class ProbeTest : public coretest::CoreTest {
 protected:
  Server first, second;
  std::filesystem::path content;
  void SetUp() override {
    CoreTest::SetUp();
    HttpClient::SetDeterministic(true);
    content = dataDir / "content";
    std::filesystem::create_directories(content / "Configuration");
    // The settings have to exist before the first TimeManager is created, because it starts a
    // probe by itself.
    UseUrls(first.url(), second.url());
    Resources::SetContentRoot(content);
  }
  void UseUrls(const std::string& a, const std::string& b) {
    // Drops settings that are already loaded, so the next load reads the file written here.
    Resources::UnloadAll();
    std::ofstream(content / "Configuration" / "NetworkTime.json")
        << "{\"firstUrl\":\"" << a << "\",\"fallbackUrl\":\"" << b << "\"}";
  }
  // Runs one probe and returns what it called back (nullopt: it never did). The first call creates
  // the component, whose own creation probe is let finish first.
  std::optional<bool> Probe(TimeManager*& tm) {
    if (!tm) {
      tm = GameObject::Create("time")->AddComponent<TimeManager>();
      Settle();
    }
    std::optional<bool> result;
    tm->StartCoroutine(tm->GetTime([&](bool ok) { result = ok; }));
    // At most 60 frames, so a probe that does not call back ends in nullopt instead of hanging the
    // test. Waiting first lets the request finish, and the frame then lets the coroutine see its
    // result.
    for (int i = 0; i < 60 && !result; ++i) {
      HttpClient::WaitAll();
      Frames(1);
    }
    return result;
  }
  void Settle() {
    // The component's own probe offers no callback to wait for, so a fixed number of frames is run
    // instead.
    for (int i = 0; i < 20; ++i) {
      HttpClient::WaitAll();
      Frames(1);
    }
  }
};

TEST_F(ProbeTest, DateHeaderSetsLocalTimeAndIsLoggedAfterATenthOfASecond) {
  LogCapture log;
  auto* tm = GameObject::Create("time")->AddComponent<TimeManager>();
  EXPECT_FALSE(tm->check);
  Frames(3);
  EXPECT_FALSE(log.Contains("Current time")) << "waits 0.1 s of real time first";
  Frames(10);
  ASSERT_TRUE(tm->check);
  // The header is in GMT and the manager keeps local time. Converting the expected value the same
  // way makes the check hold in whatever zone the machine uses.
  DateTime expected = DateTime::FromUnixSeconds(1709647629).ToLocalTime();
  EXPECT_EQ(tm->currentTime.ToString(), expected.ToString());
  EXPECT_EQ(log.Count(LogLevel::Info, "Current time "), 1);
  EXPECT_EQ(second.hits, 0);
}

// The status of the first answer decides whether the second server is asked. 503 leads to the
// fallback, while 200 with a malformed or missing date ends in false with no second request.
TEST_F(ProbeTest, ServerAnswersDecideTheResult) {
  struct Case {
    int firstStatus;
    int secondStatus;
    std::string headerName;
    std::string date;
    bool expected;
    int secondHits;
  } cases[] = {
      {503, 200, "Date", "Tue, 05 Mar 2024 14:07:09 GMT", true, 1},   // fallback answers
      {503, 500, "Date", "Tue, 05 Mar 2024 14:07:09 GMT", false, 1},  // both fail
      {200, 200, "DATE", "Tue, 05 Mar 2024 14:07:09 GMT", true, 0},   // header name in any case
      {200, 200, "Date", "yesterday", false, 0},                      // malformed: calls back false
      {200, 200, "", "", false, 0},                                   // missing
  };
  TimeManager* tm = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headerName + " " + c.date + " " + std::to_string(c.firstStatus));
    // A success before each case: a failing probe must not report it again.
    first.status = 200;
    first.headerName = "Date";
    first.date = "Tue, 05 Mar 2024 14:07:09 GMT";
    // Leaves check true, so a false afterwards can only come from the case itself.
    ASSERT_EQ(Probe(tm), std::optional<bool>(true));
    first.status = c.firstStatus;
    second.status = c.secondStatus;
    // Both servers give the same header, so within a case they differ only in status.
    first.headerName = second.headerName = c.headerName;
    first.date = second.date = c.date;
    // The count would otherwise carry over from earlier cases; the first two both reach the second
    // server.
    second.hits = 0;
    EXPECT_EQ(Probe(tm), std::optional<bool>(c.expected));
    EXPECT_EQ(tm->check, c.expected);
    EXPECT_EQ(second.hits, c.secondHits);
  }
}

TEST_F(ProbeTest, UnreachableFirstServerEndsWithoutAskingTheSecond) {
  // A port that nothing listens on.
  std::string dead;
  {
    Server gone;
    // The address is copied out before the block ends, when the destructor stops the server and
    // frees its port.
    dead = gone.url();
  }
  UseUrls(dead, second.url());
  LogCapture log;
  TimeManager* tm = nullptr;
  // A failed connection is treated differently from an error status: 503 moves on to the fallback,
  // but no answer at all ends the probe with false.
  EXPECT_EQ(Probe(tm), std::optional<bool>(false));
  EXPECT_FALSE(tm->check);
  EXPECT_EQ(second.hits, 0);
  EXPECT_FALSE(log.Contains("Current time"));
}

TEST(ProbeSettings, ShippedAddressesAreHttps) {
  Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  auto s = Resources::Load<NetworkTimeSettings>("Configuration/NetworkTime");
  ASSERT_TRUE(s);
  EXPECT_TRUE(StartsWith(s->firstUrl, "https://"));
  EXPECT_TRUE(StartsWith(s->fallbackUrl, "https://"));
  // A fallback equal to the first address would fail together with it.
  EXPECT_NE(s->firstUrl, s->fallbackUrl);
}

}  // namespace
