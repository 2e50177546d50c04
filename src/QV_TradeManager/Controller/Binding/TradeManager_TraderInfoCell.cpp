/*
 * Builds a row with fixed positions for a screen-wide table. Both buttons start hidden, and the
 * table that uses the row shows the one it needs and fills in the texts and the logo.
 */
#include "QV_TradeManager/Controller/Binding/TradeManager_TraderInfoCell.h"

#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "platform/ui/Screen.h"

TradeManager_TraderInfoCell::TradeManager_TraderInfoCell(const QString& reuseIdentifier)
    : platform::ui::TableViewCell(reuseIdentifier) {
  const int width = platform::ui::Screen::width();
  cellImage = new platform::ui::ImageView(contentView());
  cellImage->setObjectName(QStringLiteral("cellImage"));
  cellImage->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  cellImage->setGeometry(12, 10, 40, 40);
  cellName = new platform::ui::Label(contentView());
  cellName->setObjectName(QStringLiteral("cellName"));
  cellName->setFont(platform::ui::systemFont(15));
  // Both labels start at 62, right of the logo that ends at 52, and end at width - 98. That leaves
  // 12 free before the bind button at width - 86.
  cellName->setGeometry(62, 8, width - 160, 22);
  marketNameAndTradeID = new platform::ui::Label(contentView());
  marketNameAndTradeID->setObjectName(QStringLiteral("marketNameAndTradeID"));
  marketNameAndTradeID->setFont(platform::ui::systemFont(13));
  marketNameAndTradeID->setTextColor(QColor(102, 102, 102));
  marketNameAndTradeID->setGeometry(62, 32, width - 160, 20);
  bindingBtn = new platform::ui::Button(contentView());
  bindingBtn->setObjectName(QStringLiteral("bindingBtn"));
  bindingBtn->setGeometry(width - 86, 15, 70, 30);
  bindingBtn->hide();
  unbindBtn = new platform::ui::Button(QStringLiteral("解绑"), contentView(), platform::ui::Button::Type::Custom);
  unbindBtn->setObjectName(QStringLiteral("unbindBtn"));
  unbindBtn->setBackgroundColor(QColor(255, 149, 0));
  // Ends at width - 16 like the bind button and overlaps it, so only one of the two should be
  // shown at a time.
  unbindBtn->setGeometry(width - 76, 0, 60, 60);
  unbindBtn->hide();
}

QString TradeManager_TraderInfoCell::traderLine(const QString& traderID) {
  return TradeManagerBaseVC::bundleText("tradeID") + QStringLiteral("  ") + traderID;
}
