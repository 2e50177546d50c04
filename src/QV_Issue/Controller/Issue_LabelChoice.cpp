/*
 * Moves label numbers between the free numbers of the open sector and the chosen ones. A refused
 * move returns its text key before either list is touched. The chosen list survives a change of
 * sector, so openSector() filters it out of the new free numbers and giveBack() has to check where
 * a number belongs.
 */
#include "QV_Issue/Controller/Issue_LabelChoice.h"

#include <algorithm>
#include <charconv>

#include "HttpTrade/Log/VelkLog.h"

std::optional<std::int64_t> Issue_labelNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be read: "12a" stops at the "a" and is refused, as are " 12" and "+12",
  // which from_chars does not accept. A number too large for 64 bits sets an error code.
  if (read.ec != std::errc() || read.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

void Issue_LabelChoice::setSectors(const Issue_GetIntervalNumberResultVO& interval) {
  std::uint64_t leftOut = 0;
  sectors_ = interval.ranges(&leftOut);
  if (leftOut > 0)
    VLOG_INFO("label sectors: %zu offered, %llu more left out", sectors_.size(),
              static_cast<unsigned long long>(leftOut));
}

bool Issue_LabelChoice::isChosen(std::int64_t number) const {
  return std::any_of(chosen_.begin(), chosen_.end(),
                     [number](const std::string& text) { return Issue_labelNumber(text) == number; });
}

void Issue_LabelChoice::openSector(const std::string& sector, const std::vector<std::string>& freeNumbers) {
  sector_ = sector;
  source_.clear();
  for (const std::string& text : freeNumbers) {
    const auto number = Issue_labelNumber(text);
    // Text that is not a whole number is left out too, so each entry of the source list can be
    // compared and sorted by value.
    if (number && !isChosen(*number)) source_.push_back(text);
  }
}

std::optional<std::string> Issue_LabelChoice::addTyped(const std::string& text) {
  if (source_.empty()) return "selectLabel_sector_nil";
  const auto number = Issue_labelNumber(text);
  // Tested before the search, because a chosen number is no longer in the source list and would
  // otherwise be reported as not existing.
  if (number && isChosen(*number)) return "selectLabel_handelLabel_exist_error";
  const auto found = std::find_if(source_.begin(), source_.end(), [&](const std::string& free) {
    return number && Issue_labelNumber(free) == number;
  });
  if (found == source_.end()) return "selectLabel_handelLabel_notExit_error";
  if (static_cast<std::int64_t>(chosen_.size()) >= most_) return "selectLabel_tooMany_error";
  // The listed text is kept, not the typed one: typing "7" for a listed "007" stores "007". The
  // copy comes before the erase, which invalidates the iterator.
  chosen_.push_back(*found);
  source_.erase(found);
  return std::nullopt;
}

std::optional<std::string> Issue_LabelChoice::choose(std::optional<std::size_t> row) {
  if (static_cast<std::int64_t>(chosen_.size()) >= most_ || source_.empty()) return "selectLabel_tooMany_error";
  if (!row || *row >= source_.size()) return "selectLabel_nil";
  chosen_.push_back(source_[*row]);
  source_.erase(source_.begin() + static_cast<std::ptrdiff_t>(*row));
  return std::nullopt;
}

std::optional<std::string> Issue_LabelChoice::giveBack(std::optional<std::size_t> row) {
  if (chosen_.empty()) return "selectLabel_delete_nil";
  if (!row || *row >= chosen_.size()) return "selectLabel_nil";
  const std::string text = chosen_[*row];
  chosen_.erase(chosen_.begin() + static_cast<std::ptrdiff_t>(*row));
  // With the sector "100--199" open, 150 returns to the source list and 250 is only dropped. With
  // no sector open there is no "--", so both bounds stay empty and the number is dropped.
  const auto dash = sector_.find("--");
  const auto first = dash == std::string::npos ? std::nullopt : Issue_labelNumber(std::string_view(sector_).substr(0, dash));
  const auto last = dash == std::string::npos ? std::nullopt : Issue_labelNumber(std::string_view(sector_).substr(dash + 2));
  const auto number = Issue_labelNumber(text);
  if (first && last && number && *first <= *number && *number <= *last) {
    source_.push_back(text);
    std::stable_sort(source_.begin(), source_.end(), [](const std::string& a, const std::string& b) {
      return Issue_labelNumber(a).value_or(0) < Issue_labelNumber(b).value_or(0);
    });
  }
  return std::nullopt;
}

std::optional<std::string> Issue_LabelChoice::ownChoiceRefusal() const {
  if (chosen_.empty()) return "chooseLabel_selfSelectLabel_none";
  return std::nullopt;
}

// The numbers keep the order in which they were chosen: "5" and then "3" gives "5,3".
std::string Issue_LabelChoice::joinedChoice() const {
  std::string out;
  for (const std::string& number : chosen_) {
    if (!out.empty()) out += ",";
    out += number;
  }
  return out;
}
