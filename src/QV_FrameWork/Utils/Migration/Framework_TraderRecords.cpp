/*
 * Registers four archive classes and gives each the class name it is stored under; these names
 * must match those in existing files, or their items no longer decode.
 */
#include "QV_FrameWork/Utils/Migration/Framework_TraderRecords.h"

VELK_REGISTER_ARCHIVABLE(HistoryTraderInfoVO);
VELK_REGISTER_ARCHIVABLE(BindingTraderInfoVO);
VELK_REGISTER_ARCHIVABLE(Framework_TraderInfoVO);
VELK_REGISTER_ARCHIVABLE(FundItemVO);

std::string HistoryTraderInfoVO::archiveClassName() const { return "HistoryTraderInfoVO"; }
std::string BindingTraderInfoVO::archiveClassName() const { return "BindingTraderInfoVO"; }
std::string Framework_TraderInfoVO::archiveClassName() const { return "Framework_TraderInfoVO"; }
std::string FundItemVO::archiveClassName() const { return "FundItemVO"; }
