/*
 * Keeps a process-wide table from storyboard names to screen factories, an initial screen and
 * named transitions, and turns those names into controllers. Instantiation looks up a factory,
 * runs it and stamps the result with its storyboard name and identifier. performSegue() reads that
 * stamp from the source to find the transition, makes the destination the same way, lets the
 * source prepare it and then pushes, presents or hands over to custom code. Registration therefore
 * has to come before the lookup that needs it; a failed lookup logs a warning and gives null or
 * false.
 */
#include "platform/ui/Storyboard.h"

#include <map>
#include <utility>

#include "platform/ui/NavigationController.h"

namespace platform::ui {

namespace {

// What is registered under one storyboard name. `initial` is an identifier, not a factory, so it
// can be set before its screen is registered; empty means none was set.
struct Entry {
  std::map<std::string, Storyboard::Factory> screens;
  std::string initial;
  // (source scene, segue identifier) -> transition
  std::map<std::pair<std::string, std::string>, SegueDefinition> segues;
};

// A function-local static is built on first use, so registering from another module's static
// initialiser works too.
std::map<std::string, Entry>& registry() {
  static std::map<std::string, Entry> entries;
  return entries;
}

// The result points into the registry and dangles once that segue or its storyboard is erased, so
// callers copy it before running other code.
const SegueDefinition* findSegue(const std::string& storyboard, const std::string& source, const std::string& id) {
  auto entry = registry().find(storyboard);
  if (entry == registry().end()) return nullptr;
  auto& segues = entry->second.segues;
  // The scene's own segue wins over one registered for any scene: for source "A" and id "go" the
  // keys tried are ("A", "go"), then ("", "go").
  if (auto it = segues.find({source, id}); it != segues.end()) return &it->second;
  if (auto it = segues.find({std::string(), id}); it != segues.end()) return &it->second;
  return nullptr;
}

}  // namespace

void Storyboard::registerScreen(const std::string& storyboard, const std::string& identifier, Factory factory) {
  registry()[storyboard].screens[identifier] = std::move(factory);
}

void Storyboard::setInitialScreen(const std::string& storyboard, const std::string& identifier) {
  registry()[storyboard].initial = identifier;
}

void Storyboard::registerSegue(const std::string& storyboard, const std::string& sourceIdentifier,
                               const std::string& segueIdentifier, SegueDefinition definition) {
  registry()[storyboard].segues[{sourceIdentifier, segueIdentifier}] = std::move(definition);
}

// True after any of the three register or set calls, since each creates the entry; it doesn't
// prove that a screen is registered.
bool Storyboard::exists(const std::string& storyboard) { return registry().count(storyboard) != 0; }

std::vector<std::pair<std::string, std::string>> Storyboard::registeredScreens() {
  std::vector<std::pair<std::string, std::string>> screens;
  for (const auto& [storyboard, entry] : registry())
    for (const auto& [identifier, factory] : entry.screens)
      if (factory) screens.emplace_back(storyboard, identifier);
  return screens;
}

void Storyboard::unregister(const std::string& storyboard) { registry().erase(storyboard); }

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) const {
  auto entry = registry().find(name_);
  if (entry == registry().end()) {
    qWarning("Storyboard: no storyboard \"%s\"", name_.c_str());
    return nullptr;
  }
  auto screen = entry->second.screens.find(identifier);
  if (screen == entry->second.screens.end() || !screen->second) {
    qWarning("Storyboard: \"%s\" has no screen \"%s\"", name_.c_str(), identifier.c_str());
    return nullptr;
  }
  Factory factory = screen->second;  // a factory may register more screens
  std::shared_ptr<ViewController> controller = factory();
  if (controller) {
    controller->storyboardName_ = name_;
    controller->storyboardIdentifier_ = identifier;
  }
  return controller;
}

// Only the name is checked here; an initial screen that was named but not registered fails in the
// call below, with that call's warning.
std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() const {
  auto entry = registry().find(name_);
  if (entry == registry().end() || entry->second.initial.empty()) {
    qWarning("Storyboard: \"%s\" has no initial screen", name_.c_str());
    return nullptr;
  }
  return instantiateViewControllerWithIdentifier(entry->second.initial);
}

bool Storyboard::performSegue(ViewController& source, const std::string& identifier, QObject* sender) {
  const SegueDefinition* found = findSegue(source.storyboardName(), source.storyboardIdentifier(), identifier);
  if (!found) {
    qWarning("Storyboard: scene \"%s\" of \"%s\" has no segue \"%s\"", source.storyboardIdentifier().c_str(),
             source.storyboardName().c_str(), identifier.c_str());
    return false;
  }
  // Replacing or unregistering the segue from a factory or from prepareForSegue() would otherwise
  // destroy the definition in use.
  const SegueDefinition definition = *found;  // the registry may change while it runs
  std::shared_ptr<ViewController> destination;
  if (!definition.destination.empty()) {
    const std::string& board =
        definition.destinationStoryboard.empty() ? source.storyboardName() : definition.destinationStoryboard;
    destination = Storyboard(board).instantiateViewControllerWithIdentifier(definition.destination);
    // A Custom segue may go on without a destination, so prepareForSegue() and `perform` can then
    // see a null one.
    if (!destination) return false;
  } else if (definition.kind != SegueKind::Custom) {
    qWarning("Storyboard: segue \"%s\" names no destination", identifier.c_str());
    return false;
  }
  // The segue holds the source by plain reference, and the transition may drop its last other
  // owner. The source must already be owned by a shared_ptr.
  auto keepSource = source.shared_from_this();
  StoryboardSegue segue(identifier, source, destination);
  // Runs before the transition, so the source can fill in the destination before it is pushed or
  // presented.
  source.prepareForSegue(segue, sender);
  switch (definition.kind) {
    case SegueKind::Show:
      if (NavigationController* nav = source.navigationController()) {
        nav->pushViewController(destination, definition.animated);
        break;
      }
      [[fallthrough]];
    case SegueKind::Present:
      // Also reached by a Show segue without a navigation controller, so its presentationStyle
      // counts then.
      if (definition.presentationStyle) destination->setModalPresentationStyle(*definition.presentationStyle);
      source.presentViewController(destination, definition.animated);
      break;
    case SegueKind::Custom:
      if (definition.perform) definition.perform(segue);
      break;
  }
  return true;
}

}  // namespace platform::ui
