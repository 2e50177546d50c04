#include "QV_Issue/Controller/Issue_EnquiryViewController.h"

#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

namespace {

// Text key and screen of each row, per section.
struct IssueEnquiryRow {
  const char* textKey;
  const char* identifier;
};
const std::vector<std::vector<IssueEnquiryRow>> kIssueEnquiryRows = {
    {{"commodityInfoQueryTitle", "Issue_QueryCommodityVC"}, {"firmInfoTitle", "Issue_FirmInfoVC"}},
    {{"tradeQueryTitle", "Issue_TradeQueryVC"}, {"orderQueryTitle", "Issue_OrderQueryVC"}},
    {{"holdingDetailsQueryTitle", "Issue_HoldingDetailsQueryVC"}},
};

}  // namespace

const std::vector<std::vector<std::string>>& Issue_EnquiryViewController::screenIdentifiers() {
  static const std::vector<std::vector<std::string>> identifiers = [] {
    std::vector<std::vector<std::string>> all;
    for (const auto& section : kIssueEnquiryRows) {
      all.emplace_back();
      for (const auto& row : section) all.back().push_back(row.identifier);
    }
    return all;
  }();
  return identifiers;
}

void Issue_EnquiryViewController::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("issueEnquiry"));
  root->setBackgroundColor(QColor(240, 240, 240));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  tableView_ = new platform::ui::TableView(root, platform::ui::TableView::Style::Grouped);
  tableView_->setObjectName(QStringLiteral("enquiryTable"));
  tableView_->setRowHeight(44);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setView(root);
}

void Issue_EnquiryViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  initData();
  tableView_->reloadData();
}

void Issue_EnquiryViewController::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  tableView_->setGeometry(view()->rect());
}

void Issue_EnquiryViewController::initData() {
  dataArray_.clear();
  for (const auto& section : kIssueEnquiryRows) {
    dataArray_.emplace_back();
    for (const auto& row : section) dataArray_.back().push_back(Issue_queryText(row.textKey));
  }
}

platform::ui::TableViewCell* Issue_EnquiryViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                platform::ui::IndexPath path) {
  static const QString kIdentifier = QStringLiteral("enquiryCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  if (!cell) {
    cell = new platform::ui::TableViewCell(kIdentifier);
    cell->setAccessoryType(platform::ui::TableViewCell::Accessory::DisclosureIndicator);
  }
  cell->textLabel()->setText(dataArray_[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)]);
  return cell;
}

void Issue_EnquiryViewController::didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  openQuery(path);
}

void Issue_EnquiryViewController::openQuery(platform::ui::IndexPath path) {
  const auto& identifiers = screenIdentifiers();
  if (path.section < 0 || path.section >= static_cast<int>(identifiers.size())) return;
  const auto& section = identifiers[static_cast<std::size_t>(path.section)];
  if (path.row < 0 || path.row >= static_cast<int>(section.size())) return;
  const std::string& identifier = section[static_cast<std::size_t>(path.row)];
  auto screen = platform::ui::Storyboard(identifier).instantiateViewControllerWithIdentifier(identifier);
  if (!screen) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(screen), true);
}
