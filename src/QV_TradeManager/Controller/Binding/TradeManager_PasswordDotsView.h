#pragma once

// Six dots (tags 101 to 106) that show how many characters of a six-character
// protection password were typed, and the counting rule of the two protection
// password screens: a deletion hides the dot of the removed position, any
// other change shows the dot of the new position; an entry is complete at six.

#include <QString>
#include <optional>

#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

class TradeManager_PasswordDotsView : public platform::ui::View {
  Q_OBJECT

 public:
  static constexpr int kLength = 6;
  static constexpr int kFirstDotTag = 101;

  explicit TradeManager_PasswordDotsView(QWidget* parent = nullptr);

  // The dots are the entry's only echo: `field` shows no characters and no caret.
  static void silence(platform::ui::TextField& field);

  // Hides every dot.
  void hideAllDots();
  // Number of dots shown.
  int shownDots() const;

  // Applies one edit of `field` (as the field's delegate sees it) to `count`
  // and the dots. Returns the complete entry when the edit makes six
  // characters; an edit that would go past six characters is refused by
  // returning false in `accept`.
  std::optional<QString> countEdit(const platform::ui::TextField& field, platform::ui::TextRange range,
                                   const QString& replacement, long long& count, bool& accept);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeDots();
};
