#pragma once

#include "QV_TradeKit/Tools/TradeKit_FormatColItemInfoTool.h"

// The issue module's cell formats: the kit's.
using Issue_CellValue = TradeKit_CellValue;
using Issue_FormatColItemInfoTool = TradeKit_FormatColItemInfoTool;
