/*
 * Queries the loading costs of bills in a date range and turns each record into a list row. The
 * base list calls sendQuery with the range; the reply replaces dataArray_ and returns the rows to
 * show. Apart from that, a refresh rule, fed by bill notifications and by the screen disappearing,
 * decides on each appearance whether to query again. The overridden lifecycle methods call the
 * base first.
 */
#include "QV_Issue/Controller/Issue_BIllLoadingCostViewController.h"

#include "QV_Issue/Controller/Issue_BillList.h"
#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "QV_Issue/Tools/Issue_FormatColItemInfoTool.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"

namespace {

// Absent text goes to the format tool as monostate, so the tool chooses how a missing value looks.
QString billCostText(const velk::Text& text) {
  const Issue_CellValue value = text ? Issue_CellValue(*text) : Issue_CellValue(std::monostate{});
  return QString::fromStdString(Issue_FormatColItemInfoTool::getFormatResult(value, 0));
}

QString billCostAmount(double value) {
  return QString::fromStdString(Issue_FormatColItemInfoTool::getFormatResult(value, 7));
}

}  // namespace

Issue_ListRow Issue_billLoadingCostRow(const Issue_BillLoadingCostQueryInfo& row) {
  Issue_ListRow out;
  out.title = billCostText(row.billID);
  // The status is looked up by its text key, and the result is shown as it comes, with no "--"
  // substitute.
  const QString status = QString::fromStdString(Issue_SelectItemsUtil::getSelectItemsValue(
      Issue_SelectItemsUtil::getBillCostStatusSelectItems(), Issue_SelectKey(row.billStatus.value_or(""))));
  // Both parts must be present: ID "12" with name "North" shows "12(North)", while either one
  // alone shows "--".
  const QString firm = row.changeFirmID && row.changeFirmName
                           ? billCostText(row.changeFirmID) + QLatin1Char('(') + billCostText(row.changeFirmName) +
                                 QLatin1Char(')')
                           : QStringLiteral("--");
  out.fields = {{"billCostStatus", status},
                {"billLoadingFee", billCostAmount(row.billLoadingFee())},
                {"insuranceFees", billCostAmount(row.insuranceFees())},
                {"custodianFees", billCostAmount(row.custodianFees())},
                {"storageCharges", billCostAmount(row.storageCharges())},
                {"dDate", billCostText(row.dDate), false},
                {"billRegisterDate", billCostText(row.registerDate), false},
                {"changeFirmName", firm, false}};
  return out;
}

Issue_BIllLoadingCostViewController::Issue_BIllLoadingCostViewController(std::shared_ptr<platform::Clock> clock)
    : Issue_SubscribeListVC({"billCostQueryTitle", 100, 190, true, nullptr, false}), refreshRule_(std::move(clock)) {}

void Issue_BIllLoadingCostViewController::viewDidLoad() {
  Issue_SubscribeListVC::viewDidLoad();
  // A notification goes to refreshRule_ and does not query at once; the reload waits for the next
  // viewDidAppear. The returned tokens are held for the controller's lifetime.
  billTokens_ = TradeKit_observeForRefresh({kIssue_BillStatusNotification}, refreshRule_, alive(), {}, "提货单通知");
}

void Issue_BIllLoadingCostViewController::viewDidAppear(bool animated) {
  Issue_SubscribeListVC::viewDidAppear(animated);
  // The rule is asked on each appearance, so switching back to this tab costs a request only when
  // the rule says the data is due.
  if (refreshRule_.shouldReloadOnAppear()) query();
}

void Issue_BIllLoadingCostViewController::viewDidDisappear(bool animated) {
  Issue_SubscribeListVC::viewDidDisappear(animated);
  // Tells the rule that the screen was left, which it needs to judge the time away on the next
  // appearance.
  refreshRule_.didDisappear();
}

void Issue_BIllLoadingCostViewController::sendQuery(const std::string& start, const std::string& end) {
  auto request = std::make_shared<Issue_BillLoadingCostQueryRequestVO>();
  fillSession(*request, start, end);
  // The same range that fillSession receives is also set as the registration dates, the fields
  // specific to this request.
  request->startRegisterDate = start;
  request->endRegisterDate = end;
  fetch<Issue_BillLoadingCostQueryResponseVO>(request, [this](const Issue_BillLoadingCostQueryResponseVO& reply) {
    // Cleared first so that a reply without a list leaves no records of the previous range behind.
    dataArray_.clear();
    if (reply.resultList && reply.resultList->billLoadingCostQueryArray)
      dataArray_ = *reply.resultList->billLoadingCostQueryArray;
    std::vector<Issue_ListRow> rows;
    // Rows are built in the order of dataArray_, so a row's index is also the index of its record.
    for (const auto& row : dataArray_) rows.push_back(Issue_billLoadingCostRow(row));
    return rows;
  });
}
