#pragma once

// The rows of the module's lists: a news row (picture, title, brief, time),
// an advertisement row (picture, title) and a notice row (market logo,
// title, market name, time). Subviews carry the tags the lists use. A row
// takes the keyboard focus; Return or Space taps it.

#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"

class News_Notice_RowCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  explicit News_Notice_RowCell(const QString& reuseIdentifier);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// "NewsCell": tag 1 picture, 2 title, 3 brief, 4 time.
class News_Notice_NewsCell final : public News_Notice_RowCell {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "NewsCell";
  News_Notice_NewsCell();
  platform::ui::ImageView* picture() const { return picture_; }
  platform::ui::Label* title() const { return title_; }
  platform::ui::Label* brief() const { return brief_; }
  platform::ui::Label* time() const { return time_; }
  // The brief as the lists show it (cut at thirty characters), with a line spacing of 1.1.
  void setBrief(const std::string& brief);

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::ImageView* picture_;
  platform::ui::Label* title_;
  platform::ui::Label* brief_;
  platform::ui::Label* time_;
};

// "AdCell": tag 1 picture, 2 title.
class News_Notice_AdCell final : public News_Notice_RowCell {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "AdCell";
  News_Notice_AdCell();
  platform::ui::ImageView* picture() const { return picture_; }
  platform::ui::Label* title() const { return title_; }

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::ImageView* picture_;
  platform::ui::Label* title_;
};

// "NoticeCell": tag 1 logo, 2 title, 3 market name, 4 time.
class News_Notice_NoticeCell final : public News_Notice_RowCell {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "NoticeCell";
  News_Notice_NoticeCell();
  platform::ui::ImageView* logo() const { return logo_; }
  platform::ui::Label* title() const { return title_; }
  platform::ui::Label* market() const { return market_; }
  platform::ui::Label* time() const { return time_; }

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::ImageView* logo_;
  platform::ui::Label* title_;
  platform::ui::Label* market_;
  platform::ui::Label* time_;
};
