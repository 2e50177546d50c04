/*
 * Builds and fills the widgets that the account screens have in common. The make functions create,
 * name and style widgets but leave their placing to the caller, apart from the root, which takes
 * the screen's size. Filling is separate: MarketIndex::show() writes market and trader into an
 * account head, and showFundFigures() writes the three figures. Both overwrite every label they
 * are given, so they can be called again on the same widgets.
 */
#include "QV_TradeManager/Controller/Base/TradeManager_AccountViews.h"

#include <QPalette>

#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Services/TradeManager_JumpRules.h"
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"

namespace TradeManager_AccountViews {

QWidget* makeGreyRoot() {
  auto* root = new QWidget();
  root->resize(platform::ui::Screen::bounds().size());
  // Without auto fill a plain QWidget child would not paint the Window colour set below.
  root->setAutoFillBackground(true);
  QPalette palette = root->palette();
  palette.setColor(QPalette::Window, QColor(240, 240, 240));
  root->setPalette(palette);
  return root;
}

// The background is created before the panel, and Qt stacks later siblings on top, so the panel
// stays above the dimming. Alpha 102 of 255 is 40 percent black.
DimmedPanel makeDimmedPanel(QWidget* root, const char* backgroundName, const char* panelName) {
  DimmedPanel parts;
  parts.background = new platform::ui::View(root);
  parts.background->setObjectName(backgroundName);
  parts.background->setBackgroundColor(QColor(0, 0, 0, 102));
  parts.background->setTag(TradeManager_JumpRules::kBackgroundTag);
  parts.panel = new platform::ui::View(root);
  parts.panel->setObjectName(panelName);
  parts.panel->setBackgroundColor(Qt::white);
  parts.panel->setCornerRadius(6);
  return parts;
}

platform::ui::TapGestureRecognizer* closeOnBackgroundTap(QWidget* view, std::function<void()> close) {
  auto* tap = new platform::ui::TapGestureRecognizer(view);
  tap->setObjectName(QStringLiteral("closesOnBackgroundTap"));
  // The filter looks at the widget actually touched, not at `view`, so the recogniser can sit on a
  // parent of both areas and still ignore taps on the panel. It relies on the tag that
  // makeDimmedPanel() sets.
  tap->setShouldReceiveTouch([](QWidget* touched, QPointF) {
    return touched && TradeManager_JumpRules::closesWithoutChoice(platform::ui::tagOf(touched));
  });
  tap->addAction([close = std::move(close)](platform::ui::GestureRecognizer&) { close(); });
  return tap;
}

AccountHead makeAccountHead(QWidget* content, const AccountHeadStyle& style) {
  AccountHead head;
  head.logo = new platform::ui::ImageView(content);
  head.logo->setObjectName(style.logoName);
  head.logo->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  head.name = new platform::ui::Label(content);
  head.name->setObjectName(style.nameName);
  head.name->setFont(platform::ui::systemFont(style.nameFontSize));
  head.traderID = new platform::ui::Label(content);
  head.traderID->setObjectName(style.traderIDName);
  head.traderID->setFont(platform::ui::systemFont(style.traderIDFontSize));
  head.traderID->setTextColor(QColor(102, 102, 102));
  return head;
}

MarketIndex::MarketIndex(const std::vector<MarketVO>& markets, SharedText server) : fileServer(std::move(server)) {
  for (const MarketVO& market : markets)
    if (market.marketID) byID[*market.marketID] = market;
}

// The result points into byID, so it must not be used after the index is destroyed or its entry
// removed. Null means a missing or unknown ID.
const MarketVO* MarketIndex::find(const SharedText& marketID) const {
  if (!marketID) return nullptr;
  const auto it = byID.find(*marketID);
  return it == byID.end() ? nullptr : &it->second;
}

void MarketIndex::show(const AccountHead& head, const SharedText& marketID, const SharedText& traderID) const {
  const MarketVO* market = find(marketID);
  // The market's name, not a member firm's.
  head.name->setText(market ? QString::fromStdString(market->marketName.value_or("")) : QString());
  // Cleared first because setImageWithImageView() does nothing for a market without a logo, and a
  // reused row would then keep the logo of its earlier account.
  head.logo->setImage({});
  if (market) TradeManagerBaseVC::setImageWithImageView(head.logo, market->logo, fileServer);
  head.traderID->setText(QString::fromStdString(traderID.value_or("")));
}

// Capital and profit are rounded to two decimals here, so 1234.567 shows as "1234.57"; the ratio
// arrives as finished text.
void showFundFigures(const FundFigures& labels, bool has, double capital, double profit, const QString& ratioText) {
  if (has) {
    labels.capital->setText(QString::fromStdString(platform::numtext::formatC("%.2f", capital)));
    labels.profit->setText(QString::fromStdString(platform::numtext::formatC("%.2f", profit)));
    labels.ratio->setText(ratioText);
  } else {
    labels.capital->setText("--");
    labels.profit->setText("--");
    labels.ratio->setText("--");
  }
  // Runs in both cases and uses the unrounded profit, so a caller without figures must pass 0 to
  // get the neutral colour. A profit of 0.004 shows as "0.00" but is coloured by 0.004.
  const QColor colour = TradeManager_TradeScreens::profitColor(profit);
  labels.profit->setTextColor(colour);
  labels.ratio->setTextColor(colour);
}

}  // namespace TradeManager_AccountViews
