#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The loopback operator's comment service: "sfktpl" (open for every
// commodity unless closed), "cxpl" (newest 20, or 20 before SJ for SL "-20";
// pinned rows first on a refresh) and "pl" (appends a comment; refuses an
// empty text with RETCODE -1).
namespace sim {

class Servlet;

class CommentServlet {
 public:
  struct Comment {
    std::string userName;
    std::string text;
    long long time = 0;  // yyyyMMddHHmmss
    std::string from = "1";
    bool pinned = false;
  };

  explicit CommentServlet(Servlet& servlet);

  void close(const std::string& market, const std::string& commodity);
  void add(const std::string& market, const std::string& commodity, Comment comment);
  std::vector<Comment> comments(const std::string& market, const std::string& commodity) const;

 private:
  struct State {
    mutable std::mutex mutex;
    std::map<std::string, std::vector<Comment>> comments;  // by "market|commodity", oldest first
    std::map<std::string, bool> closed;
    long long clock = 20240101090000;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace sim
