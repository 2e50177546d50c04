#pragma once

// The own choice of a bill's label numbers, kept apart from the widgets: the
// sectors of the commodity's number range, the free numbers of the open
// sector (the source list) and the chosen numbers, at most the bill's
// quantity. Numbers are compared and sorted as 64-bit integers. Each move
// answers the text key of its refusal, or nothing when it was made.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Issue/Records/Issue_DeliveryRecords.h"

class Issue_LabelChoice {
 public:
  // `most`: the bill's quantity, the most numbers that may be chosen.
  explicit Issue_LabelChoice(std::int64_t most) : most_(most) {}

  // The sectors of an interval reply ("first--last"); none (the sector field
  // is disabled) without a positive CUT_NUMBER or with MAX below MIN. A range
  // of more than Issue_GetIntervalNumberResultVO::kMaxRanges sectors keeps
  // the first of them and logs how many were left out.
  void setSectors(const Issue_GetIntervalNumberResultVO& interval);
  const std::vector<std::string>& sectors() const { return sectors_; }

  // The sector whose free numbers are listed; its free numbers as the server
  // sent them, less those already chosen.
  void openSector(const std::string& sector, const std::vector<std::string>& freeNumbers);
  const std::string& sector() const { return sector_; }
  const std::vector<std::string>& source() const { return source_; }
  const std::vector<std::string>& chosen() const { return chosen_; }
  std::int64_t most() const { return most_; }

  // A number typed by hand moves from the source list to the chosen one.
  std::optional<std::string> addTyped(const std::string& text);
  // The source list's row `row` (none tapped: nothing) moves to the chosen list.
  std::optional<std::string> choose(std::optional<std::size_t> row);
  // The chosen list's row `row` goes back: into the source list (sorted)
  // when it lies inside the open sector, otherwise it is only dropped.
  std::optional<std::string> giveBack(std::optional<std::size_t> row);

  // The chosen numbers as LD sends them, joined by ","; refused
  // ("chooseLabel_selfSelectLabel_none") when none are chosen, which would
  // read as the automatic choice.
  std::optional<std::string> ownChoiceRefusal() const;
  std::string joinedChoice() const;

 private:
  bool isChosen(std::int64_t number) const;

  std::int64_t most_ = 0;
  std::vector<std::string> sectors_;
  std::string sector_;
  std::vector<std::string> source_;
  std::vector<std::string> chosen_;
};

// The integer value of a label number: whole decimal numbers only (an
// optional "-"), 64-bit.
std::optional<std::int64_t> Issue_labelNumber(std::string_view text);
