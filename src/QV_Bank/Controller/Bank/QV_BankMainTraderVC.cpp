/*
 * Hands the module, storyboard and tab lists to the segmented base screen and turns a function key
 * into a tab index.
 */
#include "QV_Bank/Controller/Bank/QV_BankMainTraderVC.h"

#include "QV_Bank/Controller/Bank/QV_BankBaseVC.h"
#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include <QPalette>
#include <QWidget>

QV_BankMainTraderVC::QV_BankMainTraderVC()
    : TradeKit_MainViewController(QV_Bank_screenModule(), QV_BankFundInterface::kStoryboard,
                                  QV_BankFundInterface::tabTitles(), QV_BankFundInterface::tabIdentifiers()) {}

std::int64_t QV_BankMainTraderVC::segmentForFunctionKey(std::uint64_t functionKey) const {
  return std::int64_t(QV_BankFundInterface::tabIndexForFunctionKey(std::int64_t(functionKey)));
}

void QV_BankMainTraderVC::viewDidLoad() {
  TradeKit_MainViewController::viewDidLoad();
  // Changes one role in a copy of the palette, so the view's other colours stay as they were.
  QPalette palette = view()->palette();
  palette.setColor(QPalette::Window, QColor(247, 247, 247));
  view()->setPalette(palette);
}
