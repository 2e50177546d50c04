#pragma once

#include "QV_TradeKit/Screens/TradeKit_DropDownView.h"

// The issue query screens' drop-down of options (the kit's).
using Issue_SetViewTool = TradeKit_DropDownView;
