#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ViewController.h"

// Storyboards as a registry: each screen is a factory registered under its
// storyboard's name and its identifier, so screens are found by the names the
// system uses; transitions (segues) are registered by name the same way.
//
//   Storyboard::registerScreen("Framework_LogonStoryboard", "Framework_LogonVC",
//                              [] { return std::make_shared<Framework_LogonVC>(); });
//   Storyboard::setInitialScreen("Framework_LogonStoryboard", "Framework_LogonNavigationController");
//   Storyboard::registerSegue("Framework_LogonStoryboard", "Framework_LogonVC", "activeSegue",
//                             {.destination = "Framework_ActiveVC"});
//   auto root = Storyboard("Framework_LogonStoryboard").instantiateInitialViewController();
//
// Registration happens on the main thread, usually once at start-up by each
// module; registering the same names again replaces the entry.
namespace platform::ui {

enum class SegueKind {
  Show,     // pushed onto the source's navigation controller; presented when it has none
  Present,  // presented modally from the source
  Custom,   // `perform` does it
};

class StoryboardSegue {
 public:
  StoryboardSegue(std::string identifier, ViewController& source, std::shared_ptr<ViewController> destination)
      : identifier_(std::move(identifier)), source_(source), destination_(std::move(destination)) {}
  const std::string& identifier() const { return identifier_; }
  ViewController& source() const { return source_; }
  const std::shared_ptr<ViewController>& destination() const { return destination_; }

 private:
  std::string identifier_;
  ViewController& source_;
  std::shared_ptr<ViewController> destination_;
};

struct SegueDefinition {
  std::string destination;             // identifier of the destination screen
  std::string destinationStoryboard;   // its storyboard; the source's when empty
  SegueKind kind = SegueKind::Show;
  bool animated = true;
  std::optional<ModalPresentationStyle> presentationStyle;  // Present: overrides the destination's
  std::function<void(StoryboardSegue&)> perform;           // Custom
};

class Storyboard {
 public:
  using Factory = std::function<std::shared_ptr<ViewController>()>;

  static void registerScreen(const std::string& storyboard, const std::string& identifier, Factory factory);
  // The screen instantiateInitialViewController() makes.
  static void setInitialScreen(const std::string& storyboard, const std::string& identifier);
  // A transition from the scene `sourceIdentifier` (empty: any scene of the
  // storyboard) under `segueIdentifier`.
  static void registerSegue(const std::string& storyboard, const std::string& sourceIdentifier,
                            const std::string& segueIdentifier, SegueDefinition definition);
  static bool exists(const std::string& storyboard);
  // Every registered screen as (storyboard, identifier), sorted by both.
  static std::vector<std::pair<std::string, std::string>> registeredScreens();
  // Forgets a storyboard (tests).
  static void unregister(const std::string& storyboard);

  explicit Storyboard(std::string name) : name_(std::move(name)) {}
  static Storyboard storyboardWithName(const std::string& name) { return Storyboard(name); }
  const std::string& name() const { return name_; }

  // A new controller, or null (with a warning) when nothing is registered.
  std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier) const;
  std::shared_ptr<ViewController> instantiateInitialViewController() const;
  // The same, cast to the screen's class (null when it is of another class).
  template <class T>
  std::shared_ptr<T> instantiate(const std::string& identifier) const {
    return std::dynamic_pointer_cast<T>(instantiateViewControllerWithIdentifier(identifier));
  }

  // ViewController::performSegueWithIdentifier does this.
  static bool performSegue(ViewController& source, const std::string& identifier, QObject* sender);

 private:
  std::string name_;
};

}  // namespace platform::ui
