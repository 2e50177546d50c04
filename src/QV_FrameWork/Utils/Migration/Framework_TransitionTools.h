#pragma once

// The per-user trader archives and their migration from the earlier frame
// classes to the trade account manager's classes.
//
// Files (Documents): "TradeManagerFile/<userID>HistoryTradesInfos" (count key
// "HistoryTradesCount") and "TradeManagerFile/<userID>BindingTradesInfos"
// ("BindingTradesCount"), items under "rec%d" from 0. The user part is the
// logged-on user's ID, escaped so that it cannot leave the folder.
//
// The migration keeps every trader: traders of markets that are not listed
// today are hidden by the display readers, never deleted from the files (a
// market that comes back brings its bindings and passwords back with it).

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "QV_FrameWork/Utils/Migration/Framework_TraderRecords.h"

class Framework_TransitionTools {
 public:
  // transitionHistoryTraders, then transitionBindingTraders, for the
  // logged-on user. Does nothing while nobody is logged on.
  static void transitionBegin();
  // Rewrites HistoryTraderInfoVO items as TradeManager_HistoryTraderInfoVO
  // (same fields, same order); other items stay. Writes only when an item
  // was rewritten.
  static void transitionHistoryTraders();
  // BindingTraderInfoVO -> TradeManager_BindingTraderInfoVO, the protected
  // password copied unchanged.
  static void transitionBindingTraders();

  // For display: the user's history traders whose market is in the store's
  // market list.
  static Framework_TraderArray getHistoryTradersInformation();
  static Framework_TraderArray getBindingTradersInformation();
  // Every trader of the user's files, whatever its market.
  static Framework_TraderArray getAllHistoryTradersInformation();
  static Framework_TraderArray getAllBindingTradersInformation();
  // Replace the user's file atomically (folder created when missing);
  // nothing given does nothing.
  static void setHistoryTradersInformationWithTrader(const std::optional<Framework_TraderArray>& traders);
  static void setBindingTradersInformationWithTrader(const std::optional<Framework_TraderArray>& traders);

  // The same for an explicit user and market set (the operations above use
  // the store's logged-on user and market list).
  static Framework_TraderArray readHistoryTraders(const std::string& userID);
  static Framework_TraderArray readBindingTraders(const std::string& userID);
  static bool writeHistoryTraders(const std::string& userID, const Framework_TraderArray& traders);
  static bool writeBindingTraders(const std::string& userID, const Framework_TraderArray& traders);
  static void transitionHistoryTraders(const std::string& userID);
  static void transitionBindingTraders(const std::string& userID);
  // Traders whose market ID is in `marketIDs`, in order.
  static Framework_TraderArray listedOnly(const Framework_TraderArray& traders, const std::set<std::string>& marketIDs);

  static std::filesystem::path historyFile(const std::string& userID);
  static std::filesystem::path bindingFile(const std::string& userID);
};
