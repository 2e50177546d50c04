#pragma once

// The quotation display choosers of the user centre: the colour style of the
// quotation charts (a grid of six; a tap applies it) and the refresh interval
// of the quotation pages (six choices, applied on confirmation). Both work on
// the logged-on user's settings through the quotation module's entry.

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ScrollView.h"

namespace usercenter {

inline constexpr const char* kSelectedMark = "selCheck.png";
inline constexpr const char* kUnselectedMark = "unSelCheck.png";

struct StyleEntry {
  const char* labelKey;
  const char* imageName;
};
// The six styles; the index is the value handed to the quotation module.
const std::vector<StyleEntry>& quotationStyles();

// Refresh intervals by button tag (1..6): -1 (server push), 3, 5, 10, 15, 86400.
std::optional<std::int64_t> refreshSecondsForTag(int tag);
std::optional<int> tagForRefreshSeconds(std::int64_t seconds);

// A style card for a screen `screenWidth` points wide: two columns with
// 20-point insets and 10-point gaps, 3 : 4 upright.
QSizeF styleItemSize(double screenWidth);

}  // namespace usercenter

class Framework_StyleCollectionViewCell : public platform::ui::CollectionViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "Framework_StyleCollectionViewCell";
  explicit Framework_StyleCollectionViewCell(QWidget* parent = nullptr);

  platform::ui::ImageView* cellImage() const { return cellImage_; }
  platform::ui::Label* cellLabe() const { return cellLabe_; }
  platform::ui::CheckBox* cellCheckMarkImage() const { return cellCheckMarkImage_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  platform::ui::ImageView* cellImage_;
  platform::ui::Label* cellLabe_;
  platform::ui::CheckBox* cellCheckMarkImage_;
};

class Framework_HQStyleSetVC : public Framework_BaseViewController,
                               public platform::ui::CollectionViewDataSource,
                               public platform::ui::CollectionViewDelegate {
 public:
  static constexpr double lineSpace = 20.0;
  static constexpr double colSpace = 10.0;

  Framework_HQStyleSetVC();
  ~Framework_HQStyleSetVC() override;

  std::int64_t currentStyle() const { return currentStyle_; }
  platform::ui::CollectionView* styleCollectionView() const { return styleCollectionView_; }
  // The mark image name the card of `row` shows now.
  QString markImageName(int row) const;

  int numberOfItemsInSection(platform::ui::CollectionView&, int) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView&,
                                                          platform::ui::IndexPath) override;
  QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;
  std::optional<platform::ui::EdgeInsets> insetForSectionAtIndex(platform::ui::CollectionView&, int) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;

 protected:
  void viewDidLoad() override;

 private:
  std::int64_t currentStyle_ = 0;
  QPointer<platform::ui::CollectionView> styleCollectionView_;
};

class Framework_HQRefreshTimeVC : public Framework_BaseViewController {
 public:
  Framework_HQRefreshTimeVC();
  ~Framework_HQRefreshTimeVC() override;

  // The choice not yet confirmed, in seconds.
  std::int64_t refreshTime() const { return refreshTime_; }
  // The mark image name of the entry of `tag` (1..6).
  QString markImageName(int tag) const;
  QWidget* backgroundView() const { return backgroundView_; }

  // The action of the six option buttons (tags 1..6).
  void severPushBtnClickHandel(int tag);
  void setClickImage();
  void confirmClickHandle();
  void cancelClickHandle();
  // A touch at `point` of the root view: outside the panel it cancels.
  void touchesBegan(QPoint point);

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void setMark(platform::ui::CheckBox* mark, bool selected);

  std::int64_t refreshTime_ = 3;
  static constexpr int kRefreshPanelHeight = 60 + 6 * 44 + 54;
  QPointer<platform::ui::ScrollView> panelScroll_;
  QPointer<QWidget> backgroundView_;
  std::map<int, QPointer<platform::ui::CheckBox>> marks_;
  QPointer<platform::ui::CheckBox> lastImageView_;
};
