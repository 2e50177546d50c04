// One running instance per socket: a second one hands its URL over the local
// socket; the running one takes only URLs of its schemes, within the size
// limit, and only in a folder closed to other users.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QLocalSocket>
#include <QSysInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "platform/services/SingleInstance.h"
#include "support/Pump.h"

namespace {

using platform::services::SingleInstance;
using Role = SingleInstance::Role;

const std::vector<std::string> kSchemes = {"marvolen", "com.sarvolen.velk", "zfbmarvolen"};

// Runs `work` on another thread while the main queue serves the listening
// instance, and answers its result.
template <class Work>
auto whileServing(Work work) {
  // The client blocks in its own thread; run on the main one it would stop the loop that has to
  // answer it.
  auto result = std::async(std::launch::async, std::move(work));
  // An exchange without an answer waits at most 5 + 5 + 5 = 15 seconds, which fits in these 20. On
  // a timeout the test fails but goes on to get(), which still waits for the thread, as the work
  // refers to the caller's locals.
  EXPECT_TRUE(testsupport::pumpUntil(
      [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
      std::chrono::seconds(20)));
  return result.get();
}

// Sends raw bytes as one message and answers what came back (empty when the
// connection was closed without an answer).
std::string exchange(const std::string& path, const QByteArray& bytes) {
  // Created inside the function so that the socket belongs to the worker thread that uses it. The
  // waitFor calls need no event loop there.
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(path));
  if (!socket.waitForConnected(5000)) return "no connection";
  socket.write(bytes);
  socket.waitForBytesWritten(5000);
  QByteArray answer;
  while (!answer.contains('\n') && socket.waitForReadyRead(5000)) answer.append(socket.readAll());
  return answer.toStdString();
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  std::string socketPath(const char* name) const { return folder.path().toStdString() + "/" + name; }
  // Each test gets its own folder, so socket and lock names never meet those of another test; it
  // is removed with the fixture.
  QTemporaryDir folder;  // 0700
};

TEST_F(SingleInstanceTest, SecondInstanceHandsItsURLToTheOneListeningOnItsName) {
  SingleInstance first(socketPath("a.socket"), kSchemes);
  // Two names in the same folder are two separate claims, so both instances become primary.
  SingleInstance other(socketPath("b.socket"), kSchemes);
  ASSERT_EQ(first.claim(), Role::Primary);
  ASSERT_EQ(other.claim(), Role::Primary);
  std::vector<std::string> taken, takenByOther;
  int activations = 0;
  first.setURLHandler([&](const std::string& url) { taken.push_back(url); });
  first.setActivationHandler([&] { ++activations; });
  other.setURLHandler([&](const std::string& url) { takenByOther.push_back(url); });

  SingleInstance second(socketPath("a.socket"), kSchemes);
  ASSERT_EQ(second.claim(), Role::Secondary);
  // Answers true once the running instance has taken the message, hence the need to serve the main
  // loop meanwhile.
  EXPECT_TRUE(whileServing([&] { return second.handOver("marvolen://open?module=webshop&operate=1&id=42"); }));
  // The scheme matches without regard to case, yet the URL arrives with its capitals unchanged.
  EXPECT_TRUE(whileServing([&] { return second.handOver("COM.SARVOLEN.VELK://optional_4"); }));
  // An empty URL reaches the activation handler and not the URL handler, so activations is 1 while
  // taken stays at two entries.
  EXPECT_TRUE(whileServing([&] { return second.handOver(""); })) << "come forward";
  EXPECT_FALSE(whileServing([&] { return second.handOver("https://example.com/"); })) << "not even sent";
  // Gives a late or doubled delivery time to show up before the lists are compared.
  testsupport::pumpFor(std::chrono::milliseconds(50));

  EXPECT_EQ(taken, (std::vector<std::string>{"marvolen://open?module=webshop&operate=1&id=42",
                                             "COM.SARVOLEN.VELK://optional_4"}));
  EXPECT_EQ(activations, 1);
  EXPECT_TRUE(takenByOther.empty());
}

TEST_F(SingleInstanceTest, RefusesOversizeNonURLAndForeignMessages) {
  SingleInstance instance(socketPath("c.socket"), kSchemes);
  ASSERT_EQ(instance.claim(), Role::Primary);
  std::vector<std::string> taken;
  instance.setURLHandler([&](const std::string& url) { taken.push_back(url); });

  const std::string longest = "marvolen://" + std::string(SingleInstance::kMaxMessageBytes - 11, 'a');
  // In the control character row the literal is split, because \\x01 followed directly by b would
  // be read as one longer hex escape.
  struct Case {
    const char* what;
    QByteArray bytes;
    bool takenExpected;
  } cases[] = {
      {"at the limit", QByteArray::fromStdString(longest + "\n"), true},
      {"one byte over", QByteArray::fromStdString(longest + "a\n"), false},
      {"far over, no line end", QByteArray(64 * 1024, 'm'), false},
      {"plain text", "hello world\n", false},
      {"scheme not routed", "javascript:alert(1)\n", false},
      {"web address", "https://example.com/\n", false},
      {"control character", QByteArray("marvolen://a\x01" "b\n"), false},
      {"not UTF-8", QByteArray("marvolen://\xff\xfe\n"), false},
      {"second line", "marvolen://x\nmarvolen://y\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each message, so the size checks below speak of this row alone.
    taken.clear();
    const std::string answer = whileServing([&] { return exchange(instance.socketPath(), c.bytes); });
    testsupport::pumpFor(std::chrono::milliseconds(20));
    if (c.takenExpected) {
      EXPECT_EQ(answer, "1\n");
      ASSERT_EQ(taken.size(), 1u);
      EXPECT_LE(taken[0].size(), SingleInstance::kMaxMessageBytes);
    } else {
      // A refusal may be another answer or a closed connection; only the accepting answer is ruled
      // out.
      EXPECT_NE(answer, "1\n");
      EXPECT_TRUE(taken.empty());
    }
  }
  // Reads what the last row left in taken, so the \"second line\" row has to stay at the end of
  // the table.
  EXPECT_EQ(taken, std::vector<std::string>{"marvolen://x"}) << "one URL per connection";
}

TEST_F(SingleInstanceTest, ReplacesALeftSocketFileAndRefusesAnOpenFolder) {
  const std::string path = socketPath("left.socket");
  // A plain file, not a socket, stands in the way, and the claim must still succeed.
  std::ofstream(path) << "left behind";
  {
    SingleInstance instance(path, kSchemes);
    EXPECT_EQ(instance.claim(), Role::Primary);
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".lock")) << "the ended instance removed its lock";
  SingleInstance next(path, kSchemes);
  EXPECT_EQ(next.claim(), Role::Primary) << "the ended instance removed its socket";

  // The lock of a process that ended without letting go.
  const std::string crashed = socketPath("crashed.socket");
  // The lock names this very machine as its host, and no instance here holds it, so the next claim
  // has to get past it.
  std::ofstream(crashed + ".lock") << "2147483646\nvelk_client\n"
                                   << QSysInfo::machineHostName().toStdString() << "\n";
  SingleInstance after(crashed, kSchemes);
  EXPECT_EQ(after.claim(), Role::Primary);

  const std::string open = folder.path().toStdString() + "/open";
  ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
  // mkdir reduces its mode by the umask: with 077 the folder would come out as 0700 and count as
  // closed. chmod sets 0755 whatever the umask is.
  ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
  SingleInstance exposed(open + "/velk.socket", kSchemes);
  EXPECT_EQ(exposed.claim(), Role::Unavailable);
  // A path without a folder is turned down in the same way as an open folder.
  SingleInstance relative("velk.socket", kSchemes);
  EXPECT_EQ(relative.claim(), Role::Unavailable);
}

// A launch takes the lock before it listens: another launch meanwhile finds
// itself second, and a launch that ends before it listens lets the lock go.
TEST_F(SingleInstanceTest, TheLockAloneDecidesBeforeAnyoneListens) {
  const std::string path = socketPath("early.socket");
  {
    SingleInstance locked(path, kSchemes);
    ASSERT_EQ(locked.lock(), Role::Primary);
    // lock() answers the role it won but leaves role() alone; only claim() goes on to create the
    // socket.
    EXPECT_EQ(locked.role(), Role::Unclaimed) << "not listening yet";
    EXPECT_FALSE(std::filesystem::exists(path));
    // Both objects live in one process, so the lock must hold between instances and not just
    // between processes.
    SingleInstance other(path, kSchemes);
    EXPECT_EQ(other.lock(), Role::Secondary);
    EXPECT_EQ(other.claim(), Role::Secondary);
  }
  // The first instance never listened, so its destructor has to let go of a lock without a socket.
  EXPECT_FALSE(std::filesystem::exists(path + ".lock"));

  SingleInstance first(path, kSchemes);
  ASSERT_EQ(first.lock(), Role::Primary);
  ASSERT_EQ(first.claim(), Role::Primary);
  // Asking again while holding the lock answers Primary and does not compete with itself.
  EXPECT_EQ(first.lock(), Role::Primary);
  std::vector<std::string> taken;
  first.setURLHandler([&](const std::string& url) { taken.push_back(url); });
  SingleInstance second(path, kSchemes);
  ASSERT_EQ(second.claim(), Role::Secondary);
  EXPECT_TRUE(whileServing([&] { return second.handOver("marvolen://open?id=1"); }));
  testsupport::pumpFor(std::chrono::milliseconds(20));
  EXPECT_EQ(taken, std::vector<std::string>{"marvolen://open?id=1"});
}

}  // namespace
