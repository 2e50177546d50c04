/*
 * Converts subscription records into the title and ordered fields that list cells show. Each
 * builder passes its record's values through the small helpers below, which hand them to the
 * shared format tool with a numeric format code or look them up in an option list. Prices and
 * money go out with format 7, quantities with 11, start and end numbers with 12, and text with 0
 * or 1. A field whose third initializer is false is left to the long form; where it is omitted,
 * the struct's default puts the field in both. The builders keep no state, so the same record and
 * namer give the same row.
 */
#include "QV_Issue/Controller/Issue/Issue_SubscribeRows.h"

#include "QV_Issue/Tools/Issue_FormatColItemInfoTool.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"

// The search is linear and the first match wins. An unknown name and a field whose value is empty
// both return an empty string, so callers cannot tell them apart.
QString Issue_ListRow::value(const std::string& name) const {
  for (const Issue_ListField& field : fields)
    if (field.name == name) return field.value;
  return {};
}

namespace {

// An absent text is passed on as monostate instead of an empty string, so the format tool, not
// this helper, decides how a missing value looks. A text that is present but empty still goes
// through as text.
QString issueRowText(const velk::Text& text, std::int64_t format) {
  const Issue_CellValue value = text ? Issue_CellValue(*text) : Issue_CellValue(std::monostate{});
  return QString::fromStdString(Issue_FormatColItemInfoTool::getFormatResult(value, format));
}

// Two overloads keep integers as integers and amounts as doubles when they reach the format tool.
// A plain int argument would be ambiguous between them, so pass an std::int64_t or a double.
QString issueRowNumber(std::int64_t value, std::int64_t format) {
  return QString::fromStdString(Issue_FormatColItemInfoTool::getFormatResult(value, format));
}

QString issueRowNumber(double value, std::int64_t format) {
  return QString::fromStdString(Issue_FormatColItemInfoTool::getFormatResult(value, format));
}

// The option's text for `key`, "" when the list has none.
QString issueRowOption(const Issue_SelectItems& items, std::int64_t key) {
  return QString::fromStdString(Issue_SelectItemsUtil::getSelectItemsValue(items, Issue_SelectKey(key)));
}

// A missing code gives "--" without asking the namer. The namer is tested first because calling an
// empty std::function throws; without one, the raw code serves as the name.
QString issueRowName(const velk::Text& code, const Issue_CommodityNamer& namer) {
  if (!code) return QStringLiteral("--");
  return QString::fromStdString(namer ? namer(*code) : *code);
}

}  // namespace

Issue_ListRow Issue_issueCommodityRow(const Issue_IssueCommodityInfo& row) {
  Issue_ListRow out;
  out.title = issueRowText(row.commodityName, 1);
  out.fields = {{"commodityID", issueRowText(row.commodityID, 1)},
                {"issuePriceLab", issueRowNumber(row.issuePrice(), 7)},
                {"issueQuantityLab", issueRowNumber(row.issueQuantity(), 11)},
                {"startDate", issueRowText(row.startDate, 1)},
                {"endDate", issueRowText(row.endDate, 1)}};
  return out;
}

Issue_ListRow Issue_issueOrderQueryRow(const Issue_IssueOrderQueryInfo& row) {
  Issue_ListRow out;
  // The code replaces the name only when the name is absent: a name that is present but empty
  // stays an empty title. With neither, the title is empty, not "--".
  out.title = QString::fromStdString(row.commodityName ? *row.commodityName : row.commodityID.value_or(""));
  // Looked up ahead of the list because an unknown state yields an empty text, which is then
  // replaced by "--" below.
  const QString state = issueRowOption(Issue_SelectItemsUtil::getOrderStateSelectItems(), row.orderState());
  // The first six fields also appear in the short form, the remaining seven only in the long one.
  out.fields = {{"commodityID", issueRowText(row.commodityID, 1)},
                {"quantity", issueRowNumber(row.quantity(), 11)},
                {"price", issueRowNumber(row.price(), 7)},
                {"orderState", state.isEmpty() ? QStringLiteral("--") : state},
                {"ic", issueRowNumber(row.ic(), 7)},
                {"backIC", issueRowNumber(row.backIC(), 7)},
                {"icf", issueRowNumber(row.icf(), 7), false},
                {"backICF", issueRowNumber(row.backICF(), 7), false},
                {"orderNO", issueRowText(row.orderNO, 0), false},
                {"balanceDate", issueRowText(row.balanceDate, 1), false},
                {"startNumber", issueRowNumber(row.startNumber(), 12), false},
                {"endNumber", issueRowNumber(row.endNumber(), 12), false},
                {"orderTime", issueRowText(row.orderTime, 1), false}};
  return out;
}

Issue_ListRow Issue_issueTradeQueryRow(const Issue_IssueTradeQueryInfo& row, const Issue_CommodityNamer& namer) {
  Issue_ListRow out;
  // An absent code reaches the namer as an empty string here, unlike in issueRowName, which
  // answers "--" itself.
  out.title = QString::fromStdString(namer ? namer(row.commodityID.value_or("")) : row.commodityID.value_or(""));
  // The category text is used as the lookup returns it, so a category outside the option list
  // shows as an empty value, not "--" as an order state does.
  out.fields = {{"commodityID", issueRowText(row.commodityID, 0)},
                {"quantity", issueRowNumber(row.quantity(), 11)},
                {"price", issueRowNumber(row.price(), 7)},
                {"icf", issueRowNumber(row.icf(), 7)},
                {"ic", issueRowNumber(row.ic(), 7)},
                {"seCategory", issueRowOption(Issue_SelectItemsUtil::getSeCategorySelectItems(), row.seCategory())},
                {"balanceDate", issueRowText(row.balanceDate, 0), false},
                {"orderNO", issueRowText(row.orderNO, 0), false},
                {"tradeNO", issueRowText(row.tradeNO, 0), false},
                {"tradeTime", issueRowText(row.tradeTime, 0), false}};
  return out;
}

Issue_ListRow Issue_reissueRow(const Issue_ReissueCommodityInfo& row, const Issue_CommodityNamer& namer) {
  Issue_ListRow out;
  // The title goes through issueRowName, so a placement without a code is titled "--".
  out.title = issueRowName(row.commodityID, namer);
  out.fields = {
      {"commodityID", issueRowText(row.commodityID, 0)},
      {"reissueQuantity", issueRowNumber(row.reissueQuantity(), 11)},
      {"reissuePrice", issueRowNumber(row.reissuePrice(), 7)},
      {"reissueQTY", issueRowNumber(row.reissueQTY(), 11)},
      {"advanceReissueQuantity", issueRowNumber(row.advanceReissueQuantity(), 11)},
      {"reissueMoney", issueRowNumber(row.reissueMoney(), 7)},
      {"advanceReissueMoney", issueRowNumber(row.advanceReissueMoney(), 7), false},
      {"advanceReissueFees", issueRowNumber(row.advanceReissueFees(), 7), false},
      {"reissueFees", issueRowNumber(row.reissueFees(), 7), false},
      {"registerDate", issueRowText(row.registerDate, 0), false},
      {"reissueDate", issueRowText(row.reissueDate, 0), false},
      {"listedDate", issueRowText(row.listedDate, 0), false},
      {"reissueType", issueRowOption(Issue_SelectItemsUtil::getReissueTypeSelectItems(), row.reissueType()), false}};
  return out;
}
