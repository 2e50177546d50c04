/*
 * Turns the load, appearance, disappearance and destruction of a screen into "name.event" strings,
 * so that their order becomes plain data a test can compare. Probes made with one Log append to
 * the same vector, and their entries stand in the order the calls came.
 */
#pragma once

// A screen that writes its life-cycle calls into a shared log, for tests that
// compare call sequences with the phone's.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace uitest {

struct Log {
  std::vector<std::string> events;
  void add(std::string event) { events.push_back(std::move(event)); }
  void clear() { events.clear(); }
};

class Probe : public platform::ui::ViewController {
 public:
  Probe(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {}
  // Members outlive the destructor's body, so log_ is still held here. The log must not be null:
  // no method checks it.
  ~Probe() override { log_->add(name_ + ".dealloc"); }

  const std::string& name() const { return name_; }

 protected:
  void viewDidLoad() override { log_->add(name_ + ".load"); }
  void viewWillAppear(bool) override { log_->add(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_->add(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_->add(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_->add(name_ + ".didDisappear"); }

  std::string name_;
  std::shared_ptr<Log> log_;
};

inline std::shared_ptr<Probe> probe(const std::string& name, const std::shared_ptr<Log>& log) {
  return std::make_shared<Probe>(name, log);
}

}  // namespace uitest
