#include "quotation/CommentServlet.h"

#include <algorithm>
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
    Envelope envelope = Envelope::ok("cxpl").field("SCBH", market).field("SPBH", commodity);
    envelope.field("SF", older ? "N" : "Y").list();
    auto state = weak.lock();
    if (!state) return envelope.reply();
    std::lock_guard lock(state->mutex);
    const auto& all = state->comments[keyOf(market, commodity)];
    std::vector<const Comment*> rows;
    if (!older)
      for (const auto& c : all)
        if (c.pinned) rows.push_back(&c);
    for (auto it = all.rbegin(); it != all.rend() && rows.size() < 20; ++it) {
      if (it->pinned) continue;
      if (older && upTime != 0 && it->time >= upTime) continue;
      rows.push_back(&*it);
    }
    for (const auto* c : rows) envelope.row(rowOf(*c));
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
      c.time = ++state->clock;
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
  if (comment.time == 0) comment.time = ++state_->clock;
  state_->comments[keyOf(market, commodity)].push_back(std::move(comment));
}

std::vector<CommentServlet::Comment> CommentServlet::comments(const std::string& market,
                                                              const std::string& commodity) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->comments.find(keyOf(market, commodity));
  return it == state_->comments.end() ? std::vector<Comment>{} : it->second;
}

}  // namespace sim
