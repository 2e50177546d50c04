#include "QV_Quote/Controller/MainChildren/Enquiry/Query_EnquiryViewController.h"

#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_FirmInfoVC.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_HoldingDetailsQueryVC.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_QueryCommodityVC.h"
#include "QV_Quote/Controller/Quote_LogoTableViewController.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

const std::vector<std::vector<Query_EnquiryViewController::Entry>>& Query_EnquiryViewController::entries() {
  static const std::vector<std::vector<Entry>> all = {
      {{"commodityInfoQueryTitle", "Quote_QueryCommodityStoryboard", "Quote_QueryCommodityVC"},
       {"firmInfoTitle", "Quote_FirmInfoStoryboard", "Quote_FirmInfoVC"}},
      {{"tradeQueryTitle", "Quote_TradeQueryStoryboard", "Quote_TradeQueryVC"},
       {"orderQueryTitle", "Quote_OrderQueryStoryboard", "Quote_OrderQueryVC"}},
      {{"holdingQueryTitle", "Quote_HoldingQuery", "Quote_HoldingQueryVC"},
       {"holdingDetailsQueryTitle", "Quote_HoldingDetailsQueryStoryboard", "Quote_HoldingDetailsQueryVC"}},
  };
  return all;
}

void Query_EnquiryViewController::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("quoteEnquiry"));
  root->setBackgroundColor(QColor(240, 240, 240));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  tableView_ = new platform::ui::TableView(root, platform::ui::TableView::Style::Grouped);
  tableView_->setObjectName(QStringLiteral("enquiryTable"));
  tableView_->setRowHeight(44);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setView(root);
}

void Query_EnquiryViewController::viewDidLoad() {
  Quote_BaseVC::viewDidLoad();
  dataArray_.clear();
  for (const auto& section : entries()) {
    dataArray_.emplace_back();
    for (const Entry& entry : section) dataArray_.back().push_back(Quote_text(entry.titleKey));
  }
  tableView_->reloadData();
}

void Query_EnquiryViewController::viewDidLayoutSubviews() {
  Quote_BaseVC::viewDidLayoutSubviews();
  tableView_->setGeometry(view()->rect());
}

int Query_EnquiryViewController::numberOfRowsInSection(platform::ui::TableView&, int section) {
  return section >= 0 && section < int(dataArray_.size()) ? int(dataArray_[std::size_t(section)].size()) : 0;
}

platform::ui::TableViewCell* Query_EnquiryViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               platform::ui::IndexPath path) {
  static const QString kIdentifier = QStringLiteral("cell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  if (!cell) cell = new platform::ui::TableViewCell(kIdentifier);
  cell->setAccessoryType(platform::ui::TableViewCell::Accessory::DisclosureIndicator);
  cell->textLabel()->setText(dataArray_[std::size_t(path.section)][std::size_t(path.row)]);
  return cell;
}

void Query_EnquiryViewController::didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  openQuery(path);
}

bool Query_EnquiryViewController::openQuery(platform::ui::IndexPath path) {
  const auto& all = entries();
  if (path.section < 0 || path.section >= int(all.size())) return false;
  const auto& section = all[std::size_t(path.section)];
  if (path.row < 0 || path.row >= int(section.size())) return false;
  const Entry& entry = section[std::size_t(path.row)];
  auto screen = platform::ui::Storyboard(entry.storyboard).instantiateViewControllerWithIdentifier(entry.identifier);
  auto* navigation = navigationController();
  if (!screen || !navigation) return false;
  navigation->pushViewController(std::move(screen), true);
  return true;
}

void Quote_registerEnquiryScreens() {
  using platform::ui::Storyboard;
  Storyboard::registerScreen(QuoteTrade::kStoryboard, "Query_EnquiryViewController",
                             [] { return std::make_shared<Query_EnquiryViewController>(); });
  Storyboard::registerScreen("Quote_QueryCommodityStoryboard", "Quote_QueryCommodityVC",
                             [] { return std::make_shared<Quote_QueryCommodityVC>(); });
  Storyboard::registerScreen("Quote_FirmInfoStoryboard", "Quote_FirmInfoVC",
                             [] { return std::make_shared<Quote_FirmInfoVC>(); });
  Storyboard::registerScreen("Quote_HoldingDetailsQueryStoryboard", "Quote_HoldingDetailsQueryVC",
                             [] { return std::make_shared<Quote_HoldingDetailsQueryVC>(); });
  Quote_LogoTableViewController::registerScreen();  // only with the developer setting on
}
