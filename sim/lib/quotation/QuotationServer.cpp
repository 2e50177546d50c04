/*
 * Runs the feed on blocking sockets with one accept thread, one reader thread per connection and,
 * when a tick interval is set, a tick thread. A reader sends the market list, then loops: read a
 * type byte, decode the body, record the frame, update the connection's push state and write the
 * market's answers. The tick thread moves prices and writes to the same connections, so each
 * Session has a write lock for its socket and a push lock for what it shows. The server's mutex_
 * guards the session list and the recorded frames and is not held while sockets are written or
 * threads joined. stop() ends the tick and accept threads before the readers.
 */
#include "quotation/QuotationServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "quotation/QuotationWriters.h"
#include "util/DataStream/DataStream.h"

namespace sim {

namespace {

// Bounds the count a my-commodity frame may announce; a larger one is treated as an unreadable
// frame.
constexpr std::int64_t kMostKeys = 10000;

// The client's side of one connection, read through a buffer. Keeps a copy
// of the bytes read since startCapture(), so a frame is recorded as it came.
class SessionSource final : public InputStream {
 public:
  explicit SessionSource(int fd) : fd_(fd) {}

  // May hand out fewer bytes than asked: with 3 buffered and 10 wanted it returns 3. It blocks on
  // the socket only when the buffer is used up.
  std::int64_t getBytes(void* buffer, std::size_t length) override {
    if (length == 0) return 0;
    if (begin_ == buffer_.size() && !fill()) return -1;  // closed
    const std::size_t take = std::min(length, buffer_.size() - begin_);
    std::memcpy(buffer, buffer_.data() + begin_, take);
    // Records what is handed out, not what was received, so bytes of the next frame already in the
    // buffer stay out of this frame's record.
    if (capturing_) captured_.append(buffer_, begin_, take);
    begin_ += take;
    return static_cast<std::int64_t>(take);
  }

  // Whether more bytes are there right now, buffered or waiting on the socket.
  bool moreNow() const {
    // A zero timeout makes poll() a pure check that never waits for the client.
    if (begin_ < buffer_.size()) return true;
    pollfd fd{fd_, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
  }

  void startCapture() {
    // Clearing is needed here because takeCapture() moves the string out and leaves its content
    // unspecified.
    captured_.clear();
    capturing_ = true;
  }
  std::string takeCapture() {
    capturing_ = false;
    return std::move(captured_);
  }

 private:
  // Replaces the buffer, so it may be called only once every buffered byte has been handed out. An
  // orderly close and a receive error both return false, which getBytes() reports as the end of
  // the stream.
  bool fill() {
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n > 0) {
        buffer_.assign(chunk, static_cast<std::size_t>(n));
        begin_ = 0;
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
  }

  int fd_;
  std::string buffer_;
  std::size_t begin_ = 0;
  bool capturing_ = false;
  std::string captured_;
};

Quotation_CommodityInfo readKey(DataInputStream& in) {
  // Two statements fix the order of the reads: the market ID comes first on the wire.
  Quotation_CommodityInfo key;
  key.marketID = in.readUTF();
  key.commodityID = in.readUTF();
  return key;
}

// Reads the body of a client frame of `type`, in the order the client's
// records write it. Null for a type the server does not know, or a body cut
// short: either way the next frame cannot be found.
std::shared_ptr<const Quotation_RequestVO> readRequest(std::uint8_t type, SessionSource& source) {
  // A new reader for each frame, wrapped around the connection's one source: bytes buffered beyond
  // this frame stay in the source for the next one.
  DataInputStream in(source);
  std::shared_ptr<Quotation_RequestVO> request;
  switch (type) {
    case Quotation_HeartRequestVO::kProtocolType:
      request = std::make_shared<Quotation_HeartRequestVO>();
      break;
    case Quotation_CommodityPropertyRequestVO::kProtocolType: {
      auto r = std::make_shared<Quotation_CommodityPropertyRequestVO>();
      r->marketID = in.readUTF();
      r->commodityID = in.readUTF();
      r->date = in.readInt();
      r->time = in.readInt();
      request = r;
      break;
    }
    case Quotation_QuoteRequestVO::kProtocolType: {
      auto r = std::make_shared<Quotation_QuoteRequestVO>();
      r->commodityInfo = readKey(in);
      r->time = in.readUTF();
      request = r;
      break;
    }
    case Quotation_MinDataRequestVO::kProtocolType: {
      auto r = std::make_shared<Quotation_MinDataRequestVO>();
      r->oneOrManyType = static_cast<std::uint8_t>(in.readByte());
      const int count = in.readByte();
      // Checking truncated() in the loop stops at the end of the stream instead of adding a key
      // for every announced entry.
      for (int i = 0; i < count && !in.truncated(); ++i) r->commodityArray.push_back(readKey(in));
      r->date = in.readInt();
      r->time = in.readInt();
      request = r;
      break;
    }
    case Quotation_BillDataRequestVO::kProtocolType: {
      auto r = std::make_shared<Quotation_BillDataRequestVO>();
      r->commodityInfo = readKey(in);
      r->isJoinCalculate = in.readByte() == 1;
      r->startNum = in.readLong();
      r->endNum = in.readLong();
      r->moreStr = in.readUTF();
      request = r;
      break;
    }
    case Quotation_TradeSectionRequestVO::kProtocolType: {
      auto r = std::make_shared<Quotation_TradeSectionRequestVO>();
      r->marketID = in.readUTF();
      request = r;
      break;
    }
    case Quotation_DateTimeRequestVO::kProtocolType: {
      auto r = std::make_shared<Quotation_DateTimeRequestVO>();
      r->marketID = in.readUTF();
      request = r;
      break;
    }
    case Quotation_MinLineIntervalRequestVO::kProtocolType:
      request = std::make_shared<Quotation_MinLineIntervalRequestVO>();
      break;
    case Quotation_SetPageRequestVO::kProtocolType: {
      auto r = std::make_shared<Quotation_SetPageRequestVO>();
      // Stored unsigned, so page -100 becomes 4294967196 here; rememberQuotationPushState() casts
      // it back before comparing.
      r->curPage = static_cast<std::uint32_t>(in.readInt());
      request = r;
      break;
    }
    case Quotation_IndustryDictRequestVO::kProtocolType:
      request = std::make_shared<Quotation_IndustryDictRequestVO>();
      break;
    case Quotation_RegionDictRequestVO::kProtocolType:
      request = std::make_shared<Quotation_RegionDictRequestVO>();
      break;
    case Quotation_MyCommodityRequestVO::kProtocolType: {
      // An empty list goes as the type byte alone, without a count. A frame
      // is written in one piece, so a count that is not there yet is none.
      auto r = std::make_shared<Quotation_MyCommodityRequestVO>();
      if (source.moreNow()) {
        const std::int32_t count = in.readInt();
        // Zero is refused as well, since an empty list carries no count at all.
        if (count <= 0 || count > kMostKeys) return nullptr;
        for (std::int32_t i = 0; i < count && !in.truncated(); ++i)
          r->commodityArray.push_back(readKey(in));
      }
      request = r;
      break;
    }
    case Quotation_KLineRequestVO::kProtocolType: {
      auto r = std::make_shared<Quotation_KLineRequestVO>();
      r->commodityInfo = readKey(in);
      r->kLintType = in.readInt();
      r->startTime = in.readLong();
      request = r;
      break;
    }
    case Quotation_ServerNameRequestVO::kProtocolType:
      request = std::make_shared<Quotation_ServerNameRequestVO>();
      break;
    case Quotation_SortRequestVO::kProtocolType: {
      auto r = std::make_shared<Quotation_SortRequestVO>();
      r->marketID = in.readUTF();
      r->typeID = in.readInt();
      r->sortType = static_cast<std::uint8_t>(in.readByte());
      r->sequenceType = static_cast<std::uint8_t>(in.readByte());
      r->startNum = in.readInt();
      r->endNum = in.readInt();
      r->date = in.readInt();
      r->time = in.readInt();
      request = r;
      break;
    }
    case Quotation_MarketSortRequestVO::kProtocolType: {
      auto r = std::make_shared<Quotation_MarketSortRequestVO>();
      r->tradeMode = in.readInt();
      r->num = in.readInt();
      request = r;
      break;
    }
    default:
      return nullptr;
  }
  // One check serves every case above: the fields are read without looking, and a request filled
  // from a cut body is dropped here.
  if (in.truncated()) return nullptr;
  return request;
}

}  // namespace

// ---- one connection ------------------------------------------------------------

struct QuotationServer::Session {
  Session(int id_, int fd_) : id(id_), fd(fd_) {}

  // Whole blocks only; nothing after the connection was closed.
  bool write(std::string_view bytes) {
    // Held for the whole block, so that an answer from the reader and a push from the tick thread
    // cannot mix their bytes.
    std::lock_guard lock(writeMutex);
    return writeLocked(bytes);
  }
  // The caller must hold writeMutex; sendGreeting() uses this form because it already has the
  // lock, which is not recursive.
  bool writeLocked(std::string_view bytes) {
    if (fd < 0 || !open.load()) return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      // send() may take only part of the block, hence the loop. MSG_NOSIGNAL turns a vanished
      // client into an error return instead of a SIGPIPE that would end the process.
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Ends the connection; the reader sees it and closes the descriptor.
  void shutdown() {
    std::lock_guard lock(writeMutex);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
  }
  // Called by the reader when it is done.
  void close() {
    std::lock_guard lock(writeMutex);
    open.store(false);
    // Only the reader closes the descriptor, after its last recv(). Closing it from another thread
    // could let the system reuse the number while the reader still uses it. The -1 keeps later
    // calls of write() and shutdown() off a reused number.
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  const int id;
  std::mutex writeMutex;  // guards fd and orders whole writes
  int fd;
  std::mutex pushMutex;  // guards the three fields below
  std::shared_ptr<const Quotation_SortRequestVO> lastSort;  // the connection's last window
  bool pushing = false;  // page 0 asked for, -100 not yet
  std::shared_ptr<const Quotation_MyCommodityRequestVO> lastMyCommodity;  // the connection's last list
  bool pushingMyCommodity = false;  // page 7 asked for, -100 not yet
  // Also used under pushMutex, as are chartPage, lastBill and pushStamp, since both the reader and
  // the tick thread touch them.
  std::shared_ptr<const Quotation_CommodityInfo> lastQuote;  // the commodity of the connection's last quote request
  std::int32_t chartPage = 0;  // 1, 2 or 4 asked for, -100 not yet; 0 none
  std::int64_t lastBill = 0;  // the newest deal sent on the connection
  std::int32_t pushStamp = 0;  // the change counter its rows were last sent at
  // Cleared by close(), from when on writes are refused and openSessions() leaves the connection
  // out.
  std::atomic<bool> open{true};
  std::atomic<bool> greetingSent{false};
  // Set as the reader's last step, so joining a thread marked finished takes hardly any time.
  std::atomic<bool> finished{false};
  std::thread thread;
};

namespace {

// What a connection's requests change of its push mode: a sort request is
// its window (its answer goes out at once, so pushes start from now), a
// set-page request turns pushing on (0) or off (-100).
template <class SessionType>
void rememberQuotationPushState(SessionType& session, const Quotation_RequestVO& request) {
  // A template because Session is a private type of the server, which a free function cannot name
  // but can deduce. The requests are copied into new shared objects, so a push that already took
  // the old one goes on with it unchanged.
  std::lock_guard lock(session.pushMutex);
  if (request.getProtocolType() == Quotation_SortRequestVO::kProtocolType) {
    session.lastSort = std::make_shared<const Quotation_SortRequestVO>(
        static_cast<const Quotation_SortRequestVO&>(request));
    session.pushStamp = 0;  // until its answer sets the stamp
  } else if (request.getProtocolType() == Quotation_SetPageRequestVO::kProtocolType) {
    const auto page = static_cast<std::int32_t>(static_cast<const Quotation_SetPageRequestVO&>(request).curPage);
    // Pages 0 and 7 add up: asking for 7 after 0 keeps both pushes going until -100. A chart page
    // replaces the previous chart page but leaves these two alone.
    if (page == 0) session.pushing = true;
    if (page == Quotation_SetPageRequestVO::kMyCommodity) session.pushingMyCommodity = true;
    if (page == Quotation_SetPageRequestVO::kMinLine || page == Quotation_SetPageRequestVO::kKLine ||
        page == Quotation_SetPageRequestVO::kBill)
      session.chartPage = page;
    if (page == Quotation_SetPageRequestVO::kLeft) {
      session.pushing = session.pushingMyCommodity = false;
      session.chartPage = 0;
    }
  } else if (request.getProtocolType() == Quotation_MyCommodityRequestVO::kProtocolType) {
    session.lastMyCommodity = std::make_shared<const Quotation_MyCommodityRequestVO>(
        static_cast<const Quotation_MyCommodityRequestVO&>(request));
  } else if (request.getProtocolType() == Quotation_QuoteRequestVO::kProtocolType) {
    const auto& shown = static_cast<const Quotation_QuoteRequestVO&>(request).commodityInfo;
    // Deal numbers are compared within one commodity, so a new one starts from none sent;
    // repeating the quote request for the same commodity keeps the mark.
    if (!session.lastQuote || !(*session.lastQuote == shown)) session.lastBill = 0;  // another commodity
    session.lastQuote = std::make_shared<const Quotation_CommodityInfo>(shown);
  }
}

}  // namespace

// ---- server ---------------------------------------------------------------------

QuotationServer::QuotationServer() : QuotationServer(Options{}) {}

// options_ is declared before market_ and so is copied first; moving the name out of the parameter
// afterwards leaves the name in options_ intact.
QuotationServer::QuotationServer(Options options)
    : options_(options),
      market_(options.seed, options.tradeDate, std::move(options.serverName), options.clockTime) {}

QuotationServer::QuotationServer(Options options, std::shared_ptr<DemoWorld> world)
    : options_(options), market_(std::move(world), std::move(options.serverName)) {}

// Joining here is required, as destroying a std::thread that is still joinable terminates the
// process.
QuotationServer::~QuotationServer() { stop(); }

void QuotationServer::start() {
  if (running_.load()) return;
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("quotation server: no socket");
  // Lets a restart bind the old port although connections from the previous run may still linger
  // in TIME_WAIT.
  const int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port_));  // the same port after a stop
  socklen_t length = sizeof address;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    throw std::runtime_error(std::string("quotation server: cannot listen: ") + std::strerror(errno));
  }
  // With port_ still 0 the system has chosen the port, and getsockname() above read it back.
  // stop() leaves port_ alone, which is what brings a restart to the same port.
  port_ = ntohs(address.sin_port);
  // An eventfd that stop() writes to, because the accept thread otherwise waits in poll() without
  // a timeout.
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
  running_.store(true);
  acceptThread_ = std::thread([this] { acceptLoop(); });
  if (options_.tickInterval.count() > 0) {
    {
      std::lock_guard lock(tickMutex_);
      // A previous stop() left this true, and the new tick loop would end at once.
      tickStopping_ = false;
    }
    tickThread_ = std::thread([this] { tickLoop(); });
  }
}

void QuotationServer::tickLoop() {
  std::unique_lock lock(tickMutex_);
  // True means stop() was called, false that the interval passed and a tick is due. The lock is
  // released during the tick, so stop() can set its flag meanwhile; the next interval starts only
  // when the tick is done.
  while (!tickWake_.wait_for(lock, options_.tickInterval, [this] { return tickStopping_; })) {
    lock.unlock();
    tickMarket();
    lock.lock();
  }
}

void QuotationServer::tickMarket() {
  // Prices move even while the server is silent; only the pushes are left out.
  market_.moveSome(options_.movesPerTick);
  if (silent_.load()) return;
  for (const auto& session : openSessions()) pushWindow(*session);
}

void QuotationServer::pushWindow(Session& session) {
  // These two check their own conditions, so they must come before the early return below, which
  // concerns the sort window alone.
  pushMyCommodity(session);
  pushChart(session);
  Quotation_SortRequestVO ask;
  {
    std::lock_guard lock(session.pushMutex);
    if (!session.pushing || !session.lastSort) return;
    ask = *session.lastSort;
    // Asks again for the last window as of the last stamp. With no stamp yet, time and date both
    // go out as 0.
    ask.time = session.pushStamp;
    ask.date = session.pushStamp != 0 ? market_.tradeDate() : 0;
  }
  // Worked out without the push lock, so the reader can take in a new request meanwhile.
  const auto answer = market_.sortAnswer(ask);
  {
    std::lock_guard lock(session.pushMutex);
    session.pushStamp = answer->time;
  }
  // An empty answer is not sent, though its stamp has already been taken over.
  if (!answer->sortArray.empty()) session.write(quotation::frame(*answer));
}

void QuotationServer::pushMyCommodity(Session& session) {
  std::shared_ptr<const Quotation_MyCommodityRequestVO> list;
  {
    std::lock_guard lock(session.pushMutex);
    if (!session.pushingMyCommodity || !session.lastMyCommodity) return;
    list = session.lastMyCommodity;
  }
  const auto answer = market_.myCommodityAnswer(*list);
  if (!answer->myCommodityArray.empty()) session.write(quotation::frame(*answer));
}

void QuotationServer::pushChart(Session& session) {
  std::shared_ptr<const Quotation_CommodityInfo> shown;
  std::int32_t page = 0;
  std::int64_t lastBill = 0;
  {
    std::lock_guard lock(session.pushMutex);
    if (!session.lastQuote || session.chartPage == 0) return;
    shown = session.lastQuote;
    page = session.chartPage;
    lastBill = session.lastBill;
  }
  // The client names the commodity, so it may be one the market does not have; then nothing is
  // pushed.
  const auto current = market_.commodity(shown->marketID.value_or(""), shown->commodityID.value_or(""));
  if (!current) return;
  Quotation_QuoteRequestVO quote;
  quote.commodityInfo = *shown;
  Quotation_BillDataRequestVO bills;
  bills.commodityInfo = *shown;
  // Joined for the minute line and K-line pages, not for the deals page.
  bills.isJoinCalculate = page != Quotation_SetPageRequestVO::kBill;
  // Nothing sent yet: the newest few, as the page asks at first.
  bills.startNum = lastBill > 0 ? lastBill + 1 : -1;
  // With deal 40 sent last the range is 41 to -1, everything newer; with none sent it is -1 and
  // 18.
  bills.endNum = lastBill > 0 ? -1 : 18;
  std::string frames;
  for (const auto& answer : market_.readOnlyAnswer(quote)) frames += quotation::frame(*answer);
  // Skips the deals request when the market has none beyond the last one sent; the quote goes out
  // regardless.
  if (current->billCount > lastBill)
    for (const auto& answer : market_.readOnlyAnswer(bills)) {
      const auto& sent = static_cast<const Quotation_BillDataResponseVO&>(*answer).billDataArray;
      if (sent.empty()) continue;
      {
        std::lock_guard lock(session.pushMutex);
        // The maximum, because the reader may have sent newer deals since lastBill was read above,
        // and the mark must not move back.
        session.lastBill = std::max<std::int64_t>(session.lastBill, sent.back().num);
      }
      frames += quotation::frame(*answer);
    }
  // Quote and deals go out as one block, so no other frame comes between them.
  session.write(frames);
}

void QuotationServer::stop() {
  // The exchange lets one caller through, so a second stop(), such as the destructor's, does
  // nothing. The recorded frames and the connection count are kept for reading afterwards.
  if (!running_.exchange(false)) return;
  {
    std::lock_guard lock(tickMutex_);
    // Set under the lock, so the tick loop cannot miss the wake-up between testing the flag and
    // going to sleep.
    tickStopping_ = true;
  }
  tickWake_.notify_all();
  if (tickThread_.joinable()) tickThread_.join();
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  // With the accept thread gone no session can be added, so the list taken below is complete and
  // each session's thread has been assigned.
  if (acceptThread_.joinable()) acceptThread_.join();
  ::close(listenFd_);
  ::close(wakeFd_);
  listenFd_ = wakeFd_ = -1;

  std::vector<std::shared_ptr<Session>> sessions;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock but joined without it: a reader needs mutex_ to record its frame,
    // and joining under the lock could wait forever.
    sessions.swap(sessions_);
  }
  // All connections are shut down before the first join, so the readers finish side by side rather
  // than one after another.
  for (const auto& session : sessions) session->shutdown();
  for (const auto& session : sessions)
    if (session->thread.joinable()) session->thread.join();
}

void QuotationServer::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the listening socket, so a waiting client cannot delay the stop.
    if (fds[1].revents & POLLIN) return;  // stop()
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Sends small frames at once instead of letting the system hold them back to merge them.
    const int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // A client that stops reading cannot hold a writer (and stop()) for long.
    const timeval sendTimeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    // Ended readers are collected only here and in stop(), so a closed session stays listed until
    // the next connection.
    reapFinished();
    std::shared_ptr<Session> session;
    {
      std::lock_guard lock(mutex_);
      session = std::make_shared<Session>(++accepted_, fd);
      // Listed before its thread starts, so releaseGreeting() can already find a session whose
      // reader is deciding whether to greet.
      sessions_.push_back(session);
    }
    session->thread = std::thread([this, session] { serve(session); });
  }
}

void QuotationServer::reapFinished() {
  std::vector<std::shared_ptr<Session>> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if ((*it)->finished.load()) {
        finished.push_back(*it);
        it = sessions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Joined after mutex_ is released. The join must come before the last reference goes, as a
  // Session may not be destroyed with a joinable thread.
  for (const auto& session : finished)
    if (session->thread.joinable()) session->thread.join();
}

void QuotationServer::sendGreeting(Session& session) {
  // Held across check and write, so the reader and releaseGreeting() cannot both send the list.
  std::lock_guard lock(session.writeMutex);
  if (session.greetingSent.load()) return;
  // Marked before the write: the client cannot answer a list it has not read.
  session.greetingSent.store(true);
  session.writeLocked(quotation::frame(*market_.marketList()));
}

void QuotationServer::serve(const std::shared_ptr<Session>& session) {
  if (!silent_.load() && !greetingHeld_.load()) sendGreeting(*session);
  SessionSource source(session->fd);
  for (;;) {
    unsigned char type = 0;
    if (source.getBytes(&type, 1) != 1) break;  // closed by either side
    QuotationFrameRecord record;
    record.connection = session->id;
    record.type = type;
    record.at = std::chrono::steady_clock::now();
    // Judged as the type byte arrives, before the body is read, since the list may go out in
    // between.
    record.beforeGreeting = !session->greetingSent.load();
    // Starts after the type byte, which is therefore not part of the recorded body.
    source.startCapture();
    record.request = readRequest(type, source);
    record.body = source.takeCapture();
    // A second reference, because the record is moved into the list below and the request is still
    // needed.
    const std::shared_ptr<const Quotation_RequestVO> request = record.request;
    {
      std::lock_guard lock(mutex_);
      // Recorded before any answer is written, so a client that has its answer can count on the
      // frame being in received().
      received_.push_back(std::move(record));
    }
    if (!request) break;  // the next frame cannot be found
    // Comes before the silent check, so windows and pages asked for during silence take effect
    // once the server speaks again.
    rememberQuotationPushState(*session, *request);
    if (silent_.load()) continue;
    for (const auto& answer : market_.answer(*request)) {
      if (answer->getProtocolType() == Quotation_SortResponseVO::kProtocolType) {
        std::lock_guard lock(session->pushMutex);  // pushes go on from this answer's stamp
        session->pushStamp = static_cast<const Quotation_SortResponseVO&>(*answer).time;
      }
      if (answer->getProtocolType() == Quotation_BillDataResponseVO::kProtocolType) {
        const auto& deals = static_cast<const Quotation_BillDataResponseVO&>(*answer);
        std::lock_guard lock(session->pushMutex);  // pushed deals of the commodity shown go on after these
        // Deals asked for another commodity than the last quoted one are sent but leave the mark
        // alone.
        if (!deals.billDataArray.empty() && session->lastQuote &&
            *session->lastQuote == Quotation_CommodityInfo(deals.marketID, deals.commodityID))
          session->lastBill = std::max<std::int64_t>(session->lastBill, deals.billDataArray.back().num);
      }
      session->write(quotation::frame(*answer));
    }
  }
  // Reached after a closed connection and after an unreadable frame alike; the descriptor is
  // closed before the session is marked for collection.
  session->close();
  session->finished.store(true);
}

// Returns a snapshot, so callers write without holding mutex_. A session that closes meanwhile
// stays alive through its pointer, and writing to it just returns false.
std::vector<std::shared_ptr<QuotationServer::Session>> QuotationServer::openSessions() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Session>> open;
  for (const auto& session : sessions_)
    if (session->open.load()) open.push_back(session);
  return open;
}

void QuotationServer::setSilent(bool silent) { silent_.store(silent); }

void QuotationServer::holdGreeting(bool held) { greetingHeld_.store(held); }

void QuotationServer::releaseGreeting() {
  // Cleared before the walk: a connection that still saw it held is already listed and gets its
  // list below, and a later one greets by itself.
  greetingHeld_.store(false);
  for (const auto& session : openSessions()) sendGreeting(*session);
}

void QuotationServer::cutFrame(bool closeAfter) {
  Quotation_QuoteRequestVO ask;
  // Relies on market 01 having at least one commodity and on the quote request getting an answer.
  const auto first = market_.commodities("01").front();
  ask.commodityInfo = {first.marketID, first.commodityID};
  const std::string whole = quotation::frame(*market_.answer(ask).front());
  const std::string half = whole.substr(0, whole.size() / 2);
  for (const auto& session : openSessions()) {
    session->write(half);
    if (closeAfter) session->shutdown();
  }
}

void QuotationServer::sendUnknownType(std::uint8_t type) {
  Quotation_ServerNameResponseVO after;
  after.serverName = "after an unknown frame";
  std::string bytes(1, static_cast<char>(type));
  // The explicit length keeps the leading zero byte, where a plain literal would end. With the
  // type byte five bytes precede the server-name frame.
  bytes += std::string("\x00\x02\x41\x42", 4);
  bytes += quotation::frame(after);
  push(bytes);
}

void QuotationServer::push(const std::string& bytes) {
  for (const auto& session : openSessions()) session->write(bytes);
}

void QuotationServer::pushMinLineInterval(std::int32_t seconds) {
  market_.setMinLineInterval(seconds);
  Quotation_MinLineIntervalResponseVO answer;
  answer.timeInterval = seconds;
  push(quotation::frame(answer));
}

void QuotationServer::closeConnections() {
  for (const auto& session : openSessions()) session->shutdown();
}

std::vector<QuotationFrameRecord> QuotationServer::received() const {
  std::lock_guard lock(mutex_);
  // A copy, so the caller can go through it while readers add more; the decoded requests
  // themselves are shared, not copied.
  return received_;
}

std::vector<int> QuotationServer::receivedTypes() const {
  std::lock_guard lock(mutex_);
  std::vector<int> types;
  types.reserve(received_.size());
  for (const auto& record : received_) types.push_back(record.type);
  return types;
}

void QuotationServer::clearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

int QuotationServer::connectionCount() const {
  std::lock_guard lock(mutex_);
  // Counts since construction; neither clearReceived() nor a restart resets it.
  return accepted_;
}

int QuotationServer::openConnectionCount() const {
  // A connection that was shut down still counts until its reader has noticed and closed it, so
  // wait for the number rather than reading it once.
  return static_cast<int>(openSessions().size());
}

bool QuotationServer::waitUntil(const std::function<bool()>& condition,
                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so even a zero timeout checks once. The condition runs on the
    // calling thread, about every 5 ms.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace sim
