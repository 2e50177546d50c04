#pragma once

#include "QV_TradeKit/Tools/TradeKit_ValidatorRulesTool.h"

// The issue module's input rules: the kit's table.
using Issue_ValidatorRulesTool = TradeKit_ValidatorRulesTool;
