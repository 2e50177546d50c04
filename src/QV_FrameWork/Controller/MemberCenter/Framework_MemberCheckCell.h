#pragma once

// The grid item of the application form's markets and of the focus-member
// choice: logo over name with a check mark in the corner, or a state text
// in place of the mark. Return or Space taps it.

#include <QString>
#include <string>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Controls.h"

class Framework_MemberCheckCell final : public platform::ui::CollectionViewCell {
  Q_OBJECT

 public:
  static constexpr double kWidth = 71;
  static constexpr double kHeight = 68;  // the logo and two lines of the market name

  explicit Framework_MemberCheckCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  platform::ui::ImageView* cellLogoImage() const { return logo_; }
  platform::ui::Label* cellNameLabel() const { return name_; }
  platform::ui::ImageView* cellSelectImage() const { return check_; }
  platform::ui::Label* stateLabel() const { return state_; }

  // Shows the mark ticked or not, and remembers it.
  void setChecked(bool checked);
  // A state text in place of the mark (empty: the mark again).
  void setStateText(const QString& state);

  std::string markedId;
  bool isSelected = false;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  platform::ui::ImageView* logo_;
  platform::ui::Label* name_;
  platform::ui::ImageView* check_;
  platform::ui::Label* state_;
};
