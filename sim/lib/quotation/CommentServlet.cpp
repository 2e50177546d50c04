/*
 * Answers three comment requests from a store in memory that the handlers share with the
 * CommentServlet object. The handlers hold the store weakly, so the servlet may outlive the
 * object; a request that comes later finds no state and gets a plain answer without rows. Comments
 * are kept by market and commodity in the order they were added, and paging walks that list from
 * the back, so they must be added in order of time. Handlers and public methods take the same
 * mutex.
 */
#include "quotation/CommentServlet.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "SimServer.h"

namespace sim {

namespace {
std::string keyOf(const std::string& market, const std::string& commodity) { return market + "|" + commodity; }

Node rowOf(const CommentServlet::Comment& c) {
  return Node::of("REC", {Node::leaf("NC", c.userName), Node::leaf("NR", c.text),
                          Node::leaf("SJ", std::to_string(c.time)), Node::leaf("LX", c.from),
                          Node::leaf("ZD", c.pinned ? "Y" : "N")});
}
}  // namespace

CommentServlet::CommentServlet(Servlet& servlet) {
  // Handlers capture a weak pointer and not `this`, as the Servlet may keep them after this object
  // is gone.
  std::weak_ptr<State> weak = state_;
  servlet.on("sfktpl", [weak](const RecordedRequest& r) {
    auto state = weak.lock();
    const std::string key = keyOf(r.element("SCBH").value_or(""), r.element("SPBH").value_or(""));
    bool closed = false;
    if (state) {
      std::lock_guard lock(state->mutex);
      closed = state->closed[key];
    }
    return Envelope::ok("sfktpl").field("SF", closed ? "N" : "Y").reply();
  });
  servlet.on("cxpl", [weak](const RecordedRequest& r) {
    const std::string market = r.element("SCBH").value_or("");
    const std::string commodity = r.element("SPBH").value_or("");
    const long long upTime = std::atoll(r.element("SJ").value_or("0").c_str());
    const bool older = r.element("SL").value_or("20") == "-20";
    auto state = weak.lock();
    std::vector<Comment> rows;
    bool replace = !older;
    if (state) {
      std::lock_guard lock(state->mutex);
      const auto& all = state->comments[keyOf(market, commodity)];
      std::vector<const Comment*> unpinned;  // newest first
      for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->pinned) continue;
        // Both bounds are strict, so the comment whose time the client sends back is not repeated.
        if (older ? it->time < upTime : (upTime == 0 || it->time > upTime)) unpinned.push_back(&*it);
      }
      if (!older) {
        // Replacing avoids a hole in the client's list: with 25 newer comments 20 are sent, and
        // joining them to the old rows would lose the other 5 unnoticed.
        replace = upTime == 0 || unpinned.size() > 20;
        for (const auto& c : all)
          if (c.pinned) rows.push_back(c);
      }
      for (std::size_t i = 0; i < unpinned.size() && i < 20; ++i) rows.push_back(*unpinned[i]);
    }
    Envelope envelope = Envelope::ok("cxpl").field("SCBH", market).field("SPBH", commodity);
    envelope.field("SF", replace ? "Y" : "N").list();
    for (const auto& c : rows) envelope.row(rowOf(c));
    return envelope.reply();
  });
  servlet.on("pl", [weak](const RecordedRequest& r) {
    const std::string text = r.element("PLNR").value_or("");
    if (text.empty()) return Envelope("pl").retcode(-1).message("评论内容不能为空").reply();
    auto state = weak.lock();
    if (state) {
      std::lock_guard lock(state->mutex);
      Comment c;
      c.userName = r.element("NC").value_or("");
      c.text = text;
      const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
      // Times must differ, as paging compares them strictly. A second comment in the same
      // millisecond gets the last time plus 1, and a system clock set back still yields a time
      // after the last stamp.
      state->clock = std::max(state->clock + 1, now);
      c.time = state->clock;
      c.from = r.element("LX").value_or("1");
      state->comments[keyOf(r.element("SCBH").value_or(""), r.element("SPBH").value_or(""))].push_back(c);
    }
    return Envelope::ok("pl").reply();
  });
}

void CommentServlet::close(const std::string& market, const std::string& commodity) {
  std::lock_guard lock(state_->mutex);
  state_->closed[keyOf(market, commodity)] = true;
}

void CommentServlet::add(const std::string& market, const std::string& commodity, Comment comment) {
  std::lock_guard lock(state_->mutex);
  // The stamp moves the shared clock on, so a later "pl" gets a time after it. A comment with its
  // own time leaves the clock alone.
  if (comment.time == 0) comment.time = state_->clock += 60000;
  state_->comments[keyOf(market, commodity)].push_back(std::move(comment));
}

void CommentServlet::addDemoComments(const std::vector<std::pair<std::string, std::string>>& commodities) {
  for (const auto& [market, commodity] : commodities) {
    add(market, commodity, {"市场小助手", "【置顶】理性投资，注意风险。", 0, "1", true});
    add(market, commodity, {"市场小助手", "【置顶】交易时间：9:00-11:30，13:30-15:00。", 0, "2", true});
    add(market, commodity, {"老张", "今天走势不错，成交量放大了。", 0, "1", false});
    add(market, commodity, {"小李", "回调到支撑位附近，可以关注一下。", 0, "2", false});
    add(market, commodity, {"王先生", "昨日收盘后消息面偏多，今天高开。", 0, "1", false});
  }
}

std::vector<CommentServlet::Comment> CommentServlet::comments(const std::string& market,
                                                              const std::string& commodity) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->comments.find(keyOf(market, commodity));
  return it == state_->comments.end() ? std::vector<Comment>{} : it->second;
}

}  // namespace sim
