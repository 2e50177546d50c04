#pragma once

// A multi-line text field with a placeholder that grows with its text up to a
// number of lines and then scrolls, keeps at most a number of characters
// (UTF-16 units), and reports each change of its height to its owner, who
// resizes the bar that holds it. Heights are whole points. Main thread.

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/ui/TextInput.h"

class InputTextView : public platform::ui::TextView {
  Q_OBJECT

 public:
  using HeightChangeBlock = std::function<void(const QString& text, double height)>;

  explicit InputTextView(QWidget* parent = nullptr);
  ~InputTextView() override;

  // The placeholder: a read-only text view over the empty field.
  platform::ui::TextView* placeholderView();
  void setPlaceholder(const QString& placeholder);
  const QString& placeholder() const { return placeholder_; }
  void setPlaceholderColor(const QColor& color);
  void setCornerRadius(unsigned radius);
  unsigned cornerRadius() const { return cornerRadius_; }

  // Derives the two limits from the font's line height and the insets in force.
  void setMaxNumberOfLines(unsigned lines);
  unsigned maxNumberOfLines() const { return maxNumberOfLines_; }
  void setMaxNumberOfWord(unsigned count) { maxNumberOfWord_ = count; }
  unsigned maxNumberOfWord() const { return maxNumberOfWord_; }
  // Keeps the action and reports the current height to it at once.
  void setTextHeightChangeBlock(HeightChangeBlock block);

  int textH() const { return textH_; }
  int maxTextH() const { return maxTextH_; }
  int minTextH() const { return minTextH_; }
  bool isScrollEnabled() const { return scrollEnabled_; }

  // Cuts the text to the limit, shows or hides the placeholder and, when the
  // measured height changed, picks the insets for it and reports the height
  // (unless the field scrolls). Runs after every edit; an owner that sets the
  // text in code calls it.
  void textDidChange();

  // Insets of the text inside the field (points), as the height arithmetic uses them.
  struct Insets {
    double top = 0;
    double bottom = 0;
  };
  Insets textContainerInset() const { return containerInset_; }
  Insets contentInset() const { return contentInset_; }
  void setTextContainerInset(Insets insets);
  void setContentInset(Insets insets);

  // The height the text needs at the field's width with the container
  // insets: its lines (one at least) times the line height.
  double fittingHeight() const;
  double lineHeight() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setup();
  void applyInsets();
  void applyBorder();
  void placePlaceholder();

  QPointer<platform::ui::TextView> placeholderView_;
  int textH_ = 0;
  int maxTextH_ = 0;
  int minTextH_ = 0;
  unsigned maxNumberOfLines_ = 0;
  unsigned maxNumberOfWord_ = 10000;
  HeightChangeBlock textHeightChangeBlock_;
  unsigned cornerRadius_ = 5;
  QString placeholder_;
  QColor placeholderColor_{204, 204, 204};
  Insets containerInset_{8, 8};
  Insets contentInset_{0, 0};
  bool scrollEnabled_ = false;
  bool changing_ = false;
};
