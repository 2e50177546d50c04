/*
 * Checks and answers the time poll of a trading client. Both functions are stateless: the caller
 * passes in broadcasts and trades, and a client's position in them is simply a count. Those lists
 * must therefore only grow at the end while clients hold counts into them. sysTimeRefusal has to
 * run first, because sysTimeReply converts LAST_ID and TD_CNT without checking them.
 */
#include "trade/SysTimeReplies.h"

#include <algorithm>

#include "platform/foundation/NumberText.h"

namespace sim {
namespace {

bool sysTimeDigits(const std::string& text) {
  // Eighteen digits always fit a signed 64-bit integer, whose largest value has nineteen.
  return !text.empty() && text.size() <= 18 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<Reply> sysTimeRefusal(const RecordedRequest& request, std::int64_t badField) {
  const auto refuse = [&](const char* message) {
    return Envelope("sys_time_query").retcode(badField).message(message).reply();
  };
  const std::string lastID = request.element("LAST_ID").value_or("");
  const std::string known = request.element("TD_CNT").value_or("");
  const std::string logon = request.element("CU_LG").value_or("");
  // LAST_ID and TD_CNT may be empty or absent; CU_LG may not.
  if (!lastID.empty() && !sysTimeDigits(lastID)) return refuse("LAST_ID格式错误");
  if (!known.empty() && !sysTimeDigits(known)) return refuse("TD_CNT格式错误");
  if (logon != "0" && logon != "1") return refuse("CU_LG格式错误");
  return std::nullopt;
}

Reply sysTimeReply(const RecordedRequest& request, const std::vector<std::string>& broadcasts,
                   const std::vector<SysTimeFill>& trades, const DemoWorld& world, const std::string& currentDate,
                   const std::string& day) {
  using platform::numtext::integerText;
  const auto total = static_cast<std::int64_t>(trades.size());
  const std::int64_t knownCount = platform::numtext::longLongValue(request.element("TD_CNT").value_or(""));
  Envelope reply = Envelope::ok("sys_time_query");
  reply.field("CU_T", world.clockText("%H:%M:%S"))
      .field("CU_D", currentDate.empty() ? world.clockText("%Y-%m-%d") : currentDate)
      .field("TV_U", "0")
      .field("L_ID", integerText(static_cast<std::int64_t>(broadcasts.size())));
  std::vector<Node> news;
  const std::int64_t after = platform::numtext::longLongValue(request.element("LAST_ID").value_or(""));
  // With four broadcasts and LAST_ID 2, those at indexes 2 and 3 are sent, as IDs 3 and 4.
  for (std::size_t i = 0; i < broadcasts.size(); ++i)
    if (static_cast<std::int64_t>(i) + 1 > after) news.push_back(Node::of("BCS", {Node::leaf("BC", broadcasts[i])}));
  if (!news.empty()) reply.node(Node::of("BCRS", std::move(news)));
  reply.field("NEW_T", total > knownCount ? "1" : "0").field("TD_TTL", integerText(total));
  std::vector<Node> fills;
  // Starts at the later of the known count and the last fifty. Of 80 trades, a client knowing 10
  // gets indexes 30 to 79, one knowing 75 gets 75 to 79. The zero keeps the index valid below
  // fifty trades, and a known count above the total lists nothing.
  for (std::int64_t i = std::max({knownCount, total - 50, std::int64_t{0}}); i < total; ++i) {
    const SysTimeFill& fill = trades[static_cast<std::size_t>(i)];
    fills.push_back(Node::of("TDS", {Node::leaf("OR_N", integerText(fill.orderNO)), Node::leaf("CO_I", fill.commodityID),
                                      Node::leaf("TDQTY", integerText(fill.quantity))}));
  }
  if (!fills.empty()) reply.node(Node::of("TDRP", std::move(fills)));
  if (!day.empty()) reply.field("DAY", day);
  return reply.reply();
}

}  // namespace sim
