#pragma once

// The account row of the account logon list and of the binding list: the
// market's logo and name, "<tradeID text>  <trader ID>", and a bind button.

#include <QString>

#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"

class TradeManager_TraderInfoCell : public platform::ui::TableViewCell {
  Q_OBJECT

 public:
  static constexpr double kRowHeight = 60;

  explicit TradeManager_TraderInfoCell(const QString& reuseIdentifier);

  platform::ui::ImageView* cellImage = nullptr;
  platform::ui::Label* cellName = nullptr;
  platform::ui::Label* marketNameAndTradeID = nullptr;
  platform::ui::Button* bindingBtn = nullptr;
  // The orange "解绑" row action of the account logon list's bound table
  // (hidden elsewhere); "删除" is the row's swipe action.
  platform::ui::Button* unbindBtn = nullptr;

  // "<text of key tradeID>  <traderID>" (two blanks).
  static QString traderLine(const QString& traderID);
};
