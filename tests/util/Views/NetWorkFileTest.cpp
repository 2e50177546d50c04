/*
 * Checks how addresses turn into cache files and how downloads fill them, using real HTTP servers
 * on the loopback interface. A test registers bodies on a FileServer, starts it, passes its
 * address to NetWorkFile and compares the result, the files below the documents folder and the
 * server's request count. The count is what tells an answer from disk from a new download.
 * Downloaded files are left in place when a test ends, so tests use paths of their own. The
 * download settings and the environment belong to the whole process, so a test that changes them
 * puts the old values back.
 */
#include "util/Views/NetWorkFile.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/Crypto.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Paths.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// An httplib server on 127.0.0.1 that serves fixed bodies and counts requests per path.
class FileServer {
 public:
  FileServer() = default;
  ~FileServer() { stop(); }

  // Call before start(). The path is an httplib pattern, and requests are counted under that
  // pattern, not under the path that was asked for. The handler holds its own copy of the body, so
  // the caller's string may go away.
  void serve(const std::string& path, std::string body, int status = 200,
             std::chrono::milliseconds delay = 0ms) {
    server_.Get(path, [this, path, body, status, delay](const httplib::Request&, httplib::Response& res) {
      {
        // Handlers run on the server's threads while the test reads the counts. The lock is
        // released before the delay, so slow replies do not hold up one another, and a request
        // counts as soon as it arrives.
        std::lock_guard lock(mutex_);
        ++counts_[path];
      }
      if (delay > 0ms) std::this_thread::sleep_for(delay);
      res.status = status;
      res.set_content(body, "application/octet-stream");
    });
  }
  // Binding comes before the thread, so the port is known and url() is valid once this returns. If
  // binding fails, the assertion leaves this function with no thread started, which stop() allows
  // for.
  void start() {
    server_.set_keep_alive_max_count(1);  // close after each reply, so stop() need not wait
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would be lost and leave the thread listening.
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  // May be called twice, as when a test stops the server and the destructor does so again: after
  // the first join the thread is no longer joinable. The join must come before the members go,
  // since destroying a running std::thread ends the process.
  void stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  // Valid after start(), when the port is set. Another host name, such as localhost, gives a
  // different address for the same server.
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return "http://" + host + ":" + std::to_string(port_) + path;
  }
  int port() const { return port_; }
  int count(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Asking for an unseen path adds an entry of 0, which leaves total() unchanged.
    return counts_[path];
  }
  int total() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [p, c] : counts_) n += c;
    return n;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, int> counts_;
};

// The dimensions serve as the picture's mark: a test gives each one its own size and can tell from
// the result which it received.
std::string png(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string readAll(const fs::path& file) {
  std::string out;
  EXPECT_TRUE(platform::paths::readFile(file, out)) << file;
  return out;
}

// Every entry below `dir` (recursively) as paths relative to it.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // A missing folder sets `ec` and gives an empty list, so a test may expect emptiness without the
  // folder existing. Folders are listed as well as files, in whatever order the iterator yields
  // them.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    out.push_back(fs::relative(it->path(), dir).string());
  }
  return out;
}

// Compares the paths as text, without touching the disk. Below /d/a, the path /d/a/../x becomes
// ../x and is outside. The first component is compared as a whole, so a name that merely starts
// with two dots is still inside.
bool isInside(const fs::path& file, const fs::path& dir) {
  const auto rel = file.lexically_normal().lexically_relative(dir.lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

fs::path D() { return platform::paths::documents(); }

TEST(NetWorkFilePaths, CacheFileOfEachAddress) {
  const std::string logo = "http://img.example.com/a/b/logo.png";
  // The name is the MD5 of the whole address, followed by the extension of its last path
  // component; the folder is "images" unless another is given.
  EXPECT_EQ(NetWorkFile::imageCachePath(logo), D() / "images" / (platform::crypto::md5Hex(logo) + ".png"));
  EXPECT_EQ(NetWorkFile::imageCachePath(logo, "ADImages"),
            D() / "ADImages" / (platform::crypto::md5Hex(logo) + ".png"));
  const std::string bare = "https://img.example.com/pic?id=3";
  // The last path component, pic, has no extension, so the digest stands alone.
  EXPECT_EQ(NetWorkFile::imageCachePath(bare), D() / "images" / platform::crypto::md5Hex(bare));
  // Two hosts, the same last path component: two files.
  EXPECT_NE(NetWorkFile::imageCachePath("http://a.example/x/logo.png"),
            NetWorkFile::imageCachePath("http://b.example/x/logo.png"));

  // An address and the file it maps to. The first folder is the host in lower case, a plus sign
  // and the port, with 80 or 443 filled in from the scheme. Empty path segments vanish, a leading
  // dot becomes %2E, a query joins the file name after a plus sign, and a fragment is dropped.
  struct History {
    std::string url;
    std::string relative;  // below D/KlineHistory
  };
  const History history[] = {
      {"http://q.example:8080/a/b/5min/7.zip", "q.example+8080/a/b/5min/7.zip"},
      {"http://q.example/files/3/600/day/12.zip", "q.example+80/files/3/600/day/12.zip"},
      {"https://Q.Example/files/12.zip", "q.example+443/files/12.zip"},
      {"http://q.example//a///b/7.zip", "q.example+80/a/b/7.zip"},
      {"http://q.example/a/.hidden/7.zip", "q.example+80/a/%2Ehidden/7.zip"},
      {"http://q.example/a/7.zip?v=2", "q.example+80/a/7.zip+v=2"},
      {"http://q.example/a/7.zip#frag", "q.example+80/a/7.zip"},
  };
  for (const auto& h : history) {
    EXPECT_EQ(NetWorkFile::historyCachePath(h.url), D() / "KlineHistory" / h.relative) << h.url;
  }

  // Nothing for addresses that name no file or would leave the folder, and
  // for folder names that are not one plain component.
  for (const std::string url :
       {"", "not an address", "ftp://q.example/a/7.zip", "http:///a/7.zip", "http://q.example/",
        "http://q.example/a/../../../etc/passwd", "http://q.example/a/%2e%2e/%2E%2E/x.zip",
        "http://q.example/./7.zip", "http://q.example/a/.."}) {
    // Dot segments are refused in percent-encoded form too, so %2e%2e counts as two dots.
    EXPECT_EQ(NetWorkFile::historyCachePath(url), std::nullopt) << url;
  }
  for (const std::string dir : {"", ".", "..", "a/b", "../images", ".hidden", "x\\y"}) {
    EXPECT_EQ(NetWorkFile::imageCachePath(logo, dir), std::nullopt) << dir;
  }
  EXPECT_EQ(NetWorkFile::imageCachePath(""), std::nullopt);
  EXPECT_EQ(NetWorkFile::imageCachePath("/relative/logo.png"), std::nullopt);

  // Whatever an address holds, its file stays inside the folder.
  for (const std::string url : {"http://q.example/%2F..%2F/x.zip", "http://q.example/a%00b/..%5C../x.zip",
                                "http://q.example/~/%2e./x.zip", "http://q.example/a/x.zip?../../y"}) {
    // Refusing such an address and mapping it to a file are both accepted; the checks apply only
    // when a path comes back.
    if (const auto file = NetWorkFile::historyCachePath(url)) {
      EXPECT_TRUE(isInside(*file, D() / "KlineHistory")) << url << " -> " << *file;
      // A path equal to its normal form has no dot segments or doubled separators left in it.
      EXPECT_EQ(file->lexically_normal(), *file) << url;
    }
  }
}

TEST(NetWorkFile, PictureIsDownloadedOnceThenServedFromDisk) {
  FileServer server;
  server.serve("/once/logo.png", png(12, 7, Qt::red));
  server.start();
  const std::string url = server.url("/once/logo.png");

  // The local lookup gives a null picture for a file that is not cached, and the count of 0 shows
  // that it sent no request.
  EXPECT_TRUE(NetWorkFile::getLocalImageWithURL(url).isNull()) << "never downloads";
  EXPECT_EQ(server.total(), 0);

  const auto first = NetWorkFile::getImageWithUrl(url);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.qimage().size(), QSize(12, 7));
  const auto file = NetWorkFile::imageCachePath(url);
  ASSERT_TRUE(file && fs::is_regular_file(*file));
  // The mask leaves the permission bits alone, which must be exactly read and write for the owner.
  EXPECT_EQ(fs::status(*file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  const auto second = NetWorkFile::getImageWithUrl(url);
  EXPECT_EQ(second.qimage().size(), QSize(12, 7));
  EXPECT_EQ(server.count("/once/logo.png"), 1) << "the second answer comes from disk";

  // With the server gone, a picture can come only from disk, for both the local and the
  // downloading call.
  server.stop();
  EXPECT_EQ(NetWorkFile::getLocalImageWithURL(url).qimage().size(), QSize(12, 7));
  EXPECT_EQ(NetWorkFile::getImageWithUrl(url).qimage().size(), QSize(12, 7));
}

TEST(NetWorkFile, SameLastComponentOnTwoHostsGivesTwoPictures) {
  FileServer a;
  FileServer b;
  a.serve("/x/shared.png", png(3, 3, Qt::red));
  b.serve("/y/shared.png", png(5, 5, Qt::blue));
  a.start();
  b.start();
  // The two addresses differ in host, port and folder and share just the last component. Had the
  // cache gone by that alone, the second call would have returned the 3 x 3 picture.
  const auto fromA = NetWorkFile::getImageWithUrl(a.url("/x/shared.png"), "ADImages");
  const auto fromB = NetWorkFile::getImageWithUrl(b.url("/y/shared.png", "localhost"), "ADImages");
  EXPECT_EQ(fromA.qimage().size(), QSize(3, 3));
  EXPECT_EQ(fromB.qimage().size(), QSize(5, 5));
  EXPECT_EQ(a.total() + b.total(), 2);
}

TEST(NetWorkFile, FailedPictureGivesPlaceholderOnlyFromTheDefaultFolder) {
  // A resources folder whose main bundle holds the placeholder picture.
  const fs::path resources = platform::paths::tmp() / "placeholder-resources";
  // A size of 4 x 9 is used by no other picture in this test, so that size identifies the
  // placeholder.
  ASSERT_TRUE(platform::paths::writeFileAtomically(resources / "Main.bundle" / "Placeholder.png",
                                                   png(4, 9, Qt::gray)));
  const char* old = std::getenv("VELK_RESOURCES");
  // A copy, because setenv may invalidate the pointer from getenv; afterwards `old` is only tested
  // for null.
  const std::string saved = old ? old : "";
  setenv("VELK_RESOURCES", resources.c_str(), 1);

  FileServer server;
  server.serve("/missing/pic.png", "not found", 404);
  // Answered with status 200, so the download succeeds and only the decoding fails. That gives a
  // null picture even from the default folder, not the placeholder.
  server.serve("/broken/pic.png", "these bytes are no picture");
  server.start();

  const auto placeholder = NetWorkFile::getImageWithUrl(server.url("/missing/pic.png"));
  EXPECT_EQ(placeholder.qimage().size(), QSize(4, 9));
  EXPECT_TRUE(NetWorkFile::getImageWithUrl(server.url("/missing/pic.png"), "ADImages").isNull());
  EXPECT_FALSE(fs::exists(*NetWorkFile::imageCachePath(server.url("/missing/pic.png"))))
      << "an error page is not cached";
  // Two calls, one for each folder, made two requests: a retry would raise the count, and a
  // remembered failure would lower it.
  EXPECT_EQ(server.count("/missing/pic.png"), 2) << "no retry, but asked again on the next request";

  // Downloaded but not a picture: nothing, and the file stays.
  EXPECT_TRUE(NetWorkFile::getImageWithUrl(server.url("/broken/pic.png")).isNull());
  EXPECT_TRUE(fs::exists(*NetWorkFile::imageCachePath(server.url("/broken/pic.png"))));

  // An address that names no cache file fails like a download.
  EXPECT_EQ(NetWorkFile::getImageWithUrl("ftp://127.0.0.1/pic.png").qimage().size(), QSize(4, 9));
  EXPECT_TRUE(NetWorkFile::getImageWithUrl("ftp://127.0.0.1/pic.png", "ADImages").isNull());
  // An empty address is a case of its own: it gives a null picture even from the default folder,
  // unlike the ftp address above.
  EXPECT_TRUE(NetWorkFile::getImageWithUrl("").isNull());
  EXPECT_TRUE(NetWorkFile::getImageWithUrl("", "ADImages").isNull());

  // A variable that was unset before is removed again, not left as an empty string.
  if (old) {
    setenv("VELK_RESOURCES", saved.c_str(), 1);
  } else {
    unsetenv("VELK_RESOURCES");
  }
}

TEST(NetWorkFile, HistoryFileMirrorsThePathAndIsFetchedAgainAfterDeletion) {
  FileServer server;
  // The s suffix keeps the bytes after the embedded zero; a plain literal would end there, and
  // binary content would go untested.
  const std::string body = "PK\x03\x04 history\0bytes"s;
  server.serve("/hist/b/5min/7.zip", body);
  server.start();
  const std::string url = server.url("/hist/b/5min/7.zip");
  // The port is part of the folder name, so the file has a place of its own for this server, with
  // the address's path repeated below it.
  const fs::path file = D() / "KlineHistory" / ("127.0.0.1+" + std::to_string(server.port())) / "hist/b/5min/7.zip";
  EXPECT_FALSE(fs::exists(file.parent_path()));

  EXPECT_EQ(NetWorkFile::getNetWorkCacheFileInputStream(url), body);
  EXPECT_EQ(readAll(file), body) << "folders made on the first download";
  EXPECT_EQ(NetWorkFile::getNetWorkCacheFileInputStream(url), body);
  EXPECT_EQ(server.total(), 1);

  // Deleting is what makes the next read download again: the total goes from 1 to 2.
  NetWorkFile::deleteErrorZipWithUrl(url);
  EXPECT_FALSE(fs::exists(file));
  NetWorkFile::deleteErrorZipWithUrl(url);  // nothing there: no harm
  EXPECT_EQ(NetWorkFile::getNetWorkCacheFileInputStream(url), body);
  EXPECT_EQ(server.total(), 2);
  // The folder must hold this one file, so a temporary file left beside it would fail the
  // comparison.
  EXPECT_EQ(listing(file.parent_path()), std::vector<std::string>{"7.zip"}) << "no temporary files left";

  EXPECT_EQ(NetWorkFile::getNetWorkCacheFileInputStream(""), std::nullopt);
}

TEST(NetWorkFile, AddressThatWouldLeaveTheFolderIsRefusedUnfetched) {
  FileServer server;
  // Matches whatever path is asked for, so a request that slipped through would be answered and
  // counted.
  server.serve(R"(/.*)", "escaped");
  server.start();
  // Compared again after the loop, so a file or folder created or removed by a refused address
  // would show.
  const auto before = listing(D());
  for (const std::string path : {"/a/../../../outside.zip", "/a/%2e%2e/%2e%2e/%2e%2e/outside.zip", "/../x.zip"}) {
    EXPECT_EQ(NetWorkFile::getNetWorkCacheFileInputStream(server.url(path)), std::nullopt) << path;
    // Deleting takes the same addresses and must refuse them too, or it could remove a file
    // outside the cache.
    NetWorkFile::deleteErrorZipWithUrl(server.url(path));
  }
  EXPECT_EQ(server.total(), 0);
  EXPECT_EQ(listing(D()), before);
  EXPECT_FALSE(fs::exists(D().parent_path() / "outside.zip"));

  // A file name that is not one plain component is refused before any request.
  for (const std::string name : {"", ".", "..", "../x", "a/b"}) {
    EXPECT_FALSE(NetWorkFile::downloadFileWithUrl(server.url("/x.zip"), D() / "dl", name)) << name;
  }
  EXPECT_EQ(server.total(), 0);
}

TEST(NetWorkFile, ErrorsEmptyAndOversizedBodiesWriteNothing) {
  FileServer server;
  server.serve("/err.zip", "oops", 500);
  server.serve("/empty.zip", "");
  server.serve("/big.zip", std::string(5000, 'x'));
  server.serve("/small.zip", std::string(900, 'y'));
  server.start();
  const auto saved = NetWorkFile::settings();
  auto capped = saved;
  // With a limit of 1000 bytes the body of 5000 is refused and the one of 900 passes. The other
  // settings keep their values, since `capped` starts as a copy.
  capped.maxFileBytes = 1000;
  NetWorkFile::setSettings(capped);

  const fs::path dir = D() / "dl-errors";
  EXPECT_FALSE(NetWorkFile::downloadFileWithUrl(server.url("/err.zip"), dir, "err.zip"));
  EXPECT_FALSE(NetWorkFile::downloadFileWithUrl(server.url("/empty.zip"), dir, "empty.zip"));
  EXPECT_FALSE(NetWorkFile::downloadFileWithUrl(server.url("/big.zip"), dir, "big.zip"));
  // Nothing is expected to listen on this port, so this is the case of a connection that fails,
  // without any HTTP status.
  EXPECT_FALSE(NetWorkFile::downloadFileWithUrl("http://127.0.0.1:1/none.zip", dir, "none.zip"));
  EXPECT_EQ(listing(dir), std::vector<std::string>{});
  EXPECT_TRUE(NetWorkFile::downloadFileWithUrl(server.url("/small.zip"), dir, "small.zip"));
  EXPECT_EQ(readAll(dir / "small.zip"), std::string(900, 'y'));
  // The limit holds for the reading call as well, which reports the failure as no value.
  EXPECT_EQ(NetWorkFile::getNetWorkCacheFileInputStream(server.url("/big.zip")), std::nullopt);

  NetWorkFile::setSettings(saved);
}

TEST(NetWorkFile, FolderThatCannotBeMadeIsReportedAsCreateDirectoryFail) {
  FileServer server;
  server.serve("/f/pic.png", png(2, 2, Qt::green));
  server.start();
  // A plain file stands where the folder should be.
  ASSERT_TRUE(platform::paths::writeFileAtomically(D() / "blocked", "file"));
  // A plain file cannot contain "sub", so making the folder fails. The direct download reports
  // this by throwing, whereas a failed request gives false; ADD_FAILURE catches a call that
  // returns normally.
  try {
    NetWorkFile::downloadFileWithUrl(server.url("/f/pic.png"), D() / "blocked" / "sub", "pic.png");
    ADD_FAILURE() << "no exception";
  } catch (const platform::Exception& e) {
    EXPECT_EQ(e.name(), "createDirectory fail");
    EXPECT_FALSE(e.reason().empty());
  }
  // The reading operations treat it as a failed download.
  EXPECT_TRUE(NetWorkFile::getImageWithUrl(server.url("/f/pic.png"), "blocked").isNull());
}

TEST(NetWorkFile, ConcurrentReadersFetchOnceAndWritersNeverMix) {
  FileServer server;
  const std::string body(200000, 'h');
  // The delay keeps the first download under way while the other readers arrive. Without it they
  // might find the finished file, and a count of 1 would not show that they shared one download.
  server.serve("/concurrent/day/1.zip", body, 200, 150ms);
  // The bodies differ in letter and by one byte in length, so a mixed or cut-off file equals
  // neither.
  const std::string bodyA(300000, 'A');
  const std::string bodyB(300001, 'B');
  server.serve("/a.bin", bodyA);
  server.serve("/b.bin", bodyB);
  server.start();

  const std::string url = server.url("/concurrent/day/1.zip");
  std::vector<std::thread> readers;
  std::atomic<int> good{0};
  for (int i = 0; i < 6; ++i) {
    readers.emplace_back([&] {
      if (NetWorkFile::getNetWorkCacheFileInputStream(url) == body) ++good;
    });
  }
  for (auto& t : readers) t.join();
  EXPECT_EQ(good.load(), 6);
  EXPECT_EQ(server.count("/concurrent/day/1.zip"), 1);

  // Two writers of one file: it always holds one whole body.
  const fs::path dir = D() / "dl-race";
  std::atomic<bool> mixed{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    // `w` is captured by value because the loop goes on changing it. Writers 1 and 3 fetch A, 0
    // and 2 fetch B, five times each, all into the same file.
    writers.emplace_back([&, w] {
      for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(NetWorkFile::downloadFileWithUrl(server.url(w % 2 ? "/a.bin" : "/b.bin"), dir, "same.bin"));
        std::string now;
        // Read while others are writing: the file must equal one body completely. A failed read is
        // not counted as a mix.
        if (platform::paths::readFile(dir / "same.bin", now) && now != bodyA && now != bodyB) mixed = true;
      }
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_FALSE(mixed.load());
  const std::string last = readAll(dir / "same.bin");
  EXPECT_TRUE(last == bodyA || last == bodyB);
  EXPECT_EQ(listing(dir), std::vector<std::string>{"same.bin"});
}

}  // namespace
