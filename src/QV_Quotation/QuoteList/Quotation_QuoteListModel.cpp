#include "QV_Quotation/QuoteList/Quotation_QuoteListModel.h"

#include <algorithm>

Quotation_QuoteListModel::Quotation_QuoteListModel(Quotation_MultiQuoteItemInfo::Table columns)
    : columns_(std::move(columns)) {}

std::int64_t Quotation_QuoteListModel::boundedCount(std::int64_t commodityNum) {
  return std::clamp<std::int64_t>(commodityNum, 0, kMaxCommodities);
}

void Quotation_QuoteListModel::reset(std::int64_t commodityNum) {
  rows_.assign(static_cast<std::size_t>(boundedCount(commodityNum)), Quotation_Sort{});
  positions_.clear();
  preAskDataDate_ = 0;
  preAskDataTime_ = 0;
}

bool Quotation_QuoteListModel::changeSortField(const std::string& key) {
  const auto it = columns_.find(key);
  if (it == columns_.end() || !it->second.isSortable()) return false;
  if (key == strSortItem_) {
    isDescend_ = isDescend_ == 1 ? 0 : 1;
  } else {
    isDescend_ = 0;
    strSortItem_ = key;
  }
  reset(count());
  return true;
}

Quotation_QuoteListModel::Request Quotation_QuoteListModel::makeRequest(const std::string& marketID,
                                                                        std::int64_t start, std::int64_t end) const {
  Request request;
  Quotation_SortRequestVO& r = request.sortRequest;
  r.marketID = marketID;
  r.typeID = -1;
  r.sortType = sortCode();
  r.sequenceType = isDescend_;
  r.startNum = start;
  r.endNum = end;
  r.date = preAskDataDate_;
  r.time = preAskDataTime_;
  return request;
}

std::optional<Quotation_QuoteListModel::Request> Quotation_QuoteListModel::askForDataOnce(
    const std::string& marketID, std::optional<VisibleRows> visible) {
  if (marketID.empty() || !visible || count() == 0) return std::nullopt;
  const std::int64_t end = visible->last < count() ? visible->last + 1 : count();
  startCommodityNum_ = 1;
  endCommodityNum_ = end;
  Request request = makeRequest(marketID, 1, end);
  request.showsActivityIndicator = true;
  return request;
}

std::optional<Quotation_QuoteListModel::Request> Quotation_QuoteListModel::askForDataOnTimer(
    const std::string& marketID, std::optional<VisibleRows> visible) {
  if (marketID.empty() || !visible) return std::nullopt;
  startCommodityNum_ = visible->first + 1;
  endCommodityNum_ = visible->last + 1;
  Request request = makeRequest(marketID, startCommodityNum_, endCommodityNum_);
  request.showsActivityIndicator = !hasStamp();
  return request;
}

void Quotation_QuoteListModel::put(std::int64_t index, const Quotation_Sort& value,
                                   std::vector<std::int64_t>& changed) {
  Quotation_Sort& slot = rows_[static_cast<std::size_t>(index)];
  if (slot == value) return;
  const bool sameCommodity = !isPlaceholder(slot) && !isPlaceholder(value) && slot.commodityID == value.commodityID;
  if (!sameCommodity) {
    if (!isPlaceholder(slot)) {
      const auto it = positions_.find(slot.commodityID.value_or(""));
      if (it != positions_.end()) {
        std::erase(it->second, index);
        if (it->second.empty()) positions_.erase(it);
      }
    }
    if (!isPlaceholder(value)) {
      auto& list = positions_[value.commodityID.value_or("")];
      list.insert(std::lower_bound(list.begin(), list.end(), index), index);
    }
  }
  slot = value;
  changed.push_back(index);
}

std::int64_t Quotation_QuoteListModel::findInWindow(const std::optional<std::string>& commodityID) const {
  const auto it = positions_.find(commodityID.value_or(""));
  if (it == positions_.end()) return -1;
  const std::int64_t first = startCommodityNum_ - 1;
  const std::int64_t last = std::min(endCommodityNum_, count()) - 1;
  const auto at = std::lower_bound(it->second.begin(), it->second.end(), first);
  return at != it->second.end() && *at <= last ? *at : -1;
}

void Quotation_QuoteListModel::mergeByCommodity(const std::vector<Quotation_Sort>& answerRows,
                                                std::vector<std::int64_t>& changed) {
  for (const Quotation_Sort& value : answerRows) {
    const std::int64_t index = findInWindow(value.commodityID);
    if (index >= 0) put(index, value, changed);  // a row outside the window is dropped
  }
}

Quotation_QuoteListModel::Merge Quotation_QuoteListModel::reloadTableView(const Quotation_SortResponseVO& answer,
                                                                          bool isVerticalMoving) {
  Merge merge;
  if (answer.sortType != sortCode() || isVerticalMoving) return merge;
  const auto size = static_cast<std::int64_t>(answer.sortArray.size());
  if (size == endCommodityNum_ - startCommodityNum_ + 1) {
    if (answer.startNum != startCommodityNum_) return merge;  // an answer for an earlier window
    if (hasStamp()) {
      mergeByCommodity(answer.sortArray, merge.changedRows);
    } else {
      for (std::int64_t n = startCommodityNum_; n <= endCommodityNum_; ++n) {
        const std::int64_t index = n - 1;
        // A position beyond the list (the window outlived a smaller market) is skipped.
        if (index < 0 || index >= count()) continue;
        put(index, answer.sortArray[static_cast<std::size_t>(n - startCommodityNum_)], merge.changedRows);
      }
    }
    preAskDataDate_ = answer.date;
    preAskDataTime_ = answer.time;
  } else {
    mergeByCommodity(answer.sortArray, merge.changedRows);
  }
  std::sort(merge.changedRows.begin(), merge.changedRows.end());
  merge.changedRows.erase(std::unique(merge.changedRows.begin(), merge.changedRows.end()), merge.changedRows.end());
  merge.accepted = true;
  return merge;
}
