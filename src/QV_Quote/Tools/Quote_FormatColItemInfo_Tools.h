#pragma once

#include "QV_TradeKit/Tools/TradeKit_FormatColItemInfoTool.h"

// The quote module's cell formats: the kit's.
using Quote_CellValue = TradeKit_CellValue;
using Quote_FormatColItemInfo_Tools = TradeKit_FormatColItemInfoTool;
