/*
 * Holds the settings shared across the UI, namely the font family and the animation switch, and
 * builds fonts and finds tagged widgets. The font helpers all go through one function, so they
 * share pixel sizing and hinting. A new family affects only fonts built afterwards.
 */
#include "platform/ui/UiTypes.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <atomic>
#include <cmath>

namespace platform::ui {

namespace {
constexpr const char* kTagProperty = "velkTag";

QString& familyStorage() {
  static QString family = QStringLiteral("WenQuanYi Micro Hei");
  return family;
}

std::atomic<bool> gAnimations{true};
}  // namespace

void setSystemFontFamily(const QString& family) { familyStorage() = family; }
QString systemFontFamily() { return familyStorage(); }

namespace {
constexpr QFont::HintingPreference kTextHinting = QFont::PreferNoHinting;
}  // namespace

void setUpTextRendering() {
  QFont font = QGuiApplication::font();
  font.setHintingPreference(kTextHinting);
  QGuiApplication::setFont(font);
}

QFont fontNamed(const QString& family, double size) {
  QFont font(family);
  // Qt requires a pixel size above zero, so 0.4, which rounds to 0, becomes 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  font.setHintingPreference(kTextHinting);
  return font;
}

QFont systemFont(double size) { return fontNamed(systemFontFamily(), size); }

QFont boldSystemFont(double size) {
  QFont font = systemFont(size);
  font.setBold(true);
  return font;
}

void setTag(QWidget* view, int tag) {
  if (view) view->setProperty(kTagProperty, tag);
}

int tagOf(const QWidget* view) {
  // An untagged widget reads as 0, so a search for tag 0 matches the first untagged one, often the
  // root itself.
  return view ? view->property(kTagProperty).toInt() : 0;
}

QWidget* viewWithTag(QWidget* root, int tag) {
  if (!root) return nullptr;
  if (tagOf(root) == tag) return root;
  for (QObject* child : root->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // Child windows such as dialogs are skipped with everything inside them; the rest is searched
    // depth first, parents before children.
    if (!w || w->isWindow()) continue;
    if (QWidget* found = viewWithTag(w, tag)) return found;
  }
  return nullptr;
}

namespace motion {
void setAnimationsEnabled(bool enabled) { gAnimations = enabled; }
bool animationsEnabled() { return gAnimations; }
}  // namespace motion

}  // namespace platform::ui
