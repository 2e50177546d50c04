// The quotation connection on its own: connecting on demand, generations,
// closing, failed attempts, and closes that never wait for a connect.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <netdb.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/Connection/Quotation_Connection.h"
#include "quotation/QuotationServer.h"

namespace {

Quotation_FeedSettings quick() {
  Quotation_FeedSettings settings;
  settings.connectTimeout = std::chrono::seconds(2);
  settings.receiveTimeout = std::chrono::seconds(2);
  return settings;
}

std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// A loopback port that nothing listens on.
int refusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A resolved address as the resolver gives it.
struct Resolved {
  explicit Resolved(const char* ip, int port) {
    if (::inet_pton(AF_INET6, ip, &v6.sin6_addr) == 1) {
      v6.sin6_family = AF_INET6;
      v6.sin6_port = htons(static_cast<std::uint16_t>(port));
      info.ai_family = AF_INET6;
      info.ai_addr = reinterpret_cast<sockaddr*>(&v6);
      info.ai_addrlen = sizeof v6;
    } else {
      ::inet_pton(AF_INET, ip, &v4.sin_addr);
      v4.sin_family = AF_INET;
      v4.sin_port = htons(static_cast<std::uint16_t>(port));
      info.ai_family = AF_INET;
      info.ai_addr = reinterpret_cast<sockaddr*>(&v4);
      info.ai_addrlen = sizeof v4;
    }
    info.ai_socktype = SOCK_STREAM;
    info.ai_protocol = IPPROTO_TCP;
  }
  Resolved(const Resolved&) = delete;
  addrinfo info{};
  sockaddr_in v4{};
  sockaddr_in6 v6{};
};

}  // namespace

class ConnectionHost : public ::testing::TestWithParam<const char*> {};

TEST_P(ConnectionHost, ConnectsOnDemandAndNumbersItsConnections) {
  sim::QuotationServer server;
  server.start();
  Quotation_Connection connection(GetParam(), server.port(), quick());
  EXPECT_FALSE(connection.currentSocket()) << "nothing connects before it is asked to";
  EXPECT_EQ(connection.generation(), 0u);

  const auto first = connection.createSocket();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->generation(), 1u);
  EXPECT_EQ(connection.createSocket(), first) << "an open socket is handed out again";
  EXPECT_FALSE(connection.isConnectSuccessful());
  EXPECT_FALSE(connection.confirmedSocket());
  EXPECT_TRUE(connection.setConnectSuccessful(1));
  EXPECT_EQ(connection.confirmedSocket(), first);

  connection.closeSoket();
  EXPECT_FALSE(connection.currentSocket());
  EXPECT_FALSE(connection.isConnectSuccessful());

  const auto second = connection.createSocket();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->generation(), 2u);
  // A thread that still holds the first connection can neither close nor
  // confirm the second one.
  EXPECT_FALSE(connection.closeSocket(1));
  EXPECT_FALSE(connection.setConnectSuccessful(1));
  EXPECT_EQ(connection.currentSocket(), second);
  EXPECT_FALSE(connection.isConnectSuccessful());
  EXPECT_TRUE(sim::QuotationServer::waitUntil([&] { return server.connectionCount() == 2; }));
  EXPECT_TRUE(sim::QuotationServer::waitUntil([&] { return server.openConnectionCount() == 1; }))
      << "the first connection was closed";
}

// "localhost" may resolve to ::1 before 127.0.0.1; the server listens on
// the IPv4 address only, so the refused IPv6 attempt falls through to it.
INSTANTIATE_TEST_SUITE_P(NumericAndNamed, ConnectionHost,
                         ::testing::Values("127.0.0.1", "localhost"));

TEST(Connection, FailedAttemptsLeaveNoSocketAndNoDescriptor) {
  const int port = refusedPort();
  Quotation_Connection refused("127.0.0.1", port, quick());
  Quotation_Connection noHost("", port, quick());
  EXPECT_FALSE(refused.createSocket());  // the first warning opens the log file
  VelkLog::flush();

  const std::size_t before = openDescriptors();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(refused.createSocket());
  EXPECT_FALSE(noHost.createSocket());
  VelkLog::flush();
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_FALSE(refused.currentSocket());
}

TEST(Connection, AnIPv6AddressFailsOverToIPv4AndTheFirstThatConnectsWins) {
  sim::QuotationServer server;  // listens on 127.0.0.1 only
  server.start();
  Quotation_Connection connection(server.host(), server.port(), quick());
  const Resolved v6("::1", server.port());
  const Resolved v4("127.0.0.1", server.port());

  connection.ipv6Socket(v6.info);
  EXPECT_FALSE(connection.currentSocket()) << "nothing listens on ::1";
  connection.ipv4Socket(v6.info);
  EXPECT_FALSE(connection.currentSocket()) << "an address of the other family is not tried";
  connection.ipv4Socket(v4.info);
  const auto socket = connection.currentSocket();
  ASSERT_TRUE(socket);
  connection.ipv4Socket(v4.info);
  EXPECT_EQ(connection.currentSocket(), socket) << "an open socket is kept";
  EXPECT_TRUE(sim::QuotationServer::waitUntil([&] { return server.connectionCount() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(server.connectionCount(), 1);
}

TEST(Connection, AnIPv6AddressWithoutAPortGetsTheConfiguredOne) {
  const int listener = ::socket(AF_INET6, SOCK_STREAM, 0);
  const Resolved bound("::1", 0);
  socklen_t length = sizeof bound.v6;
  if (::bind(listener, bound.info.ai_addr, bound.info.ai_addrlen) != 0 || ::listen(listener, 1) != 0) {
    ::close(listener);
    GTEST_SKIP() << "no IPv6 loopback";
  }
  sockaddr_in6 address{};
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  Quotation_Connection connection("::1", ntohs(address.sin6_port), quick());
  const Resolved portless("::1", 0);
  connection.ipv6Socket(portless.info);
  EXPECT_TRUE(connection.currentSocket());
  ::close(listener);
}

TEST(Connection, DisposeClosesForGood) {
  sim::QuotationServer server;
  server.start();
  Quotation_Connection connection(server.host(), server.port(), quick());
  const auto socket = connection.createSocket();
  ASSERT_TRUE(socket);
  ASSERT_TRUE(sim::QuotationServer::waitUntil([&] { return server.openConnectionCount() == 1; }));
  connection.dispose();
  EXPECT_FALSE(connection.currentSocket());
  EXPECT_FALSE(connection.createSocket()) << "a disposed connection never connects again";
  EXPECT_TRUE(sim::QuotationServer::waitUntil([&] { return server.openConnectionCount() == 0; }));
  EXPECT_EQ(server.connectionCount(), 1);
}

// A loopback listener whose accept queue is full: a connect to it stays in
// progress (its first SYN dropped) until release() makes room, and then
// completes at the SYN's next retry.
class StalledListener {
 public:
  StalledListener() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ok_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(listener_, 0) == 0 &&
          ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
          ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    port_ = ntohs(address.sin_port);
  }
  ~StalledListener() {
    ::close(filler_);
    ::close(listener_);
  }
  StalledListener(const StalledListener&) = delete;
  StalledListener& operator=(const StalledListener&) = delete;

  bool ok() const { return ok_; }
  int port() const { return port_; }
  void release() { ::listen(listener_, 16); }

  // Whether a connect to the listener waits for its SYN's answer.
  bool hasConnectInProgress() const {
    char remote[16];
    std::snprintf(remote, sizeof remote, ":%04X", port_);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the header
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, peer, state;
      fields >> slot >> local >> peer >> state;
      if (peer.ends_with(remote) && state == "02") return true;  // SYN_SENT
    }
    return false;
  }

 private:
  int listener_ = -1;
  int filler_ = -1;
  int port_ = 0;
  bool ok_ = false;
};

struct CloseDuringConnect {
  const char* name;
  void (*close)(Quotation_Connection&);
  bool connectsAgain;  // a later createSocket() makes a new connection
};

void PrintTo(const CloseDuringConnect& close, std::ostream* out) { *out << close.name; }

class ConnectInProgress : public ::testing::TestWithParam<CloseDuringConnect> {};

// A reachability change closes on the main thread, and so does dispose():
// neither may wait for a connect, which holds the connect lock for as long as
// a host name takes to resolve and an address to answer. The connection they
// ended does not come back when that connect completes.
TEST_P(ConnectInProgress, ACloseNeitherWaitsForItNorKeepsItsSocket) {
  StalledListener listener;
  ASSERT_TRUE(listener.ok());
  Quotation_FeedSettings settings = quick();
  settings.connectTimeout = std::chrono::seconds(20);
  Quotation_Connection connection("127.0.0.1", listener.port(), settings);

  std::mutex mutex;
  std::condition_variable changed;
  bool closeReturned = false;
  std::shared_ptr<Quotation_Socket> made;
  std::thread connecting([&] {
    auto socket = connection.createSocket();
    std::lock_guard lock(mutex);
    made = std::move(socket);
  });
  EXPECT_TRUE(sim::QuotationServer::waitUntil([&] { return listener.hasConnectInProgress(); }));

  std::thread closing([&] {
    GetParam().close(connection);
    std::lock_guard lock(mutex);
    closeReturned = true;
    changed.notify_all();
  });
  {
    // The connect can end before release() only by its time-out (or by
    // dispose(), which abandons it).
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return closeReturned; }))
        << "the close waited for the connect";
  }
  listener.release();
  closing.join();
  connecting.join();
  EXPECT_FALSE(made) << "a connect the close ended handed out its socket";
  EXPECT_FALSE(connection.currentSocket());

  const auto again = connection.createSocket();
  EXPECT_EQ(again != nullptr, GetParam().connectsAgain);
  if (again) {
    EXPECT_EQ(again->generation(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CloseAndDispose, ConnectInProgress,
    ::testing::Values(CloseDuringConnect{"closeSoket", [](Quotation_Connection& c) { c.closeSoket(); }, true},
                      CloseDuringConnect{"dispose", [](Quotation_Connection& c) { c.dispose(); }, false}),
    [](const ::testing::TestParamInfo<CloseDuringConnect>& test) { return std::string(test.param.name); });
