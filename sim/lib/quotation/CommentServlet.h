#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The loopback operator's comment service: "sfktpl" (open for every
// commodity unless closed), "cxpl" and "pl" (appends a comment stamped with
// the clock; refuses an empty text with RETCODE -1). Times ("SJ") are
// milliseconds since 1970, rows newest first.
//
// "cxpl" with SL "20" is a refresh: the pinned comments first, then the
// comments newer than SJ; with SJ "0", or more than 20 newer ones, the newest
// 20 with SF "Y" (the client replaces its list), else SF "N". SL "-20" loads
// more: at most 20 comments older than SJ, newest first, no pinned ones, SF "N".
namespace sim {

class Servlet;

class CommentServlet {
 public:
  struct Comment {
    std::string userName;
    std::string text;
    long long time = 0;  // milliseconds since 1970; 0: stamped by add()
    std::string from = "1";
    bool pinned = false;
  };

  explicit CommentServlet(Servlet& servlet);

  void close(const std::string& market, const std::string& commodity);
  // Without a time the comment is stamped a minute after the one added before.
  void add(const std::string& market, const std::string& commodity, Comment comment);
  // A few demo comments, two of them pinned, on each commodity of `commodities`
  // ("market|commodity" pairs).
  void addDemoComments(const std::vector<std::pair<std::string, std::string>>& commodities);
  std::vector<Comment> comments(const std::string& market, const std::string& commodity) const;

 private:
  struct State {
    mutable std::mutex mutex;
    std::map<std::string, std::vector<Comment>> comments;  // by "market|commodity", oldest first
    std::map<std::string, bool> closed;
    long long clock = 1704070800000;  // 2024-01-01 09:00 in China
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace sim
