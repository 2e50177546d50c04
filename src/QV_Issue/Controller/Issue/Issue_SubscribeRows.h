#pragma once

// The rows of the subscription lists as their cells show them: a title (the
// commodity's name) and labelled values, each marked for the short form or
// only the long one. Built from the records alone, without widgets.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "QV_Issue/Records/Issue_SubscribeRecords.h"

struct Issue_ListField {
  std::string name;  // the value label's object name, and its title's text key "subField_<name>"
  QString value;
  bool inShort = true;
};

struct Issue_ListRow {
  QString title;
  std::vector<Issue_ListField> fields;

  // The value of the field `name` ("" when the row has none).
  QString value(const std::string& name) const;
};

// The commodity's name for its code (the code itself when unknown).
using Issue_CommodityNamer = std::function<std::string(const std::string&)>;

// An issue open for subscription (the issue list).
Issue_ListRow Issue_issueCommodityRow(const Issue_IssueCommodityInfo& row);
// A subscription order: titled with its own name (CO_N), else its code.
Issue_ListRow Issue_issueOrderQueryRow(const Issue_IssueOrderQueryInfo& row);
// An allotment: titled with the module's name for the code.
Issue_ListRow Issue_issueTradeQueryRow(const Issue_IssueTradeQueryInfo& row, const Issue_CommodityNamer& namer);
// A placement, offered or in the history: titled with the module's name.
Issue_ListRow Issue_reissueRow(const Issue_ReissueCommodityInfo& row, const Issue_CommodityNamer& namer);
