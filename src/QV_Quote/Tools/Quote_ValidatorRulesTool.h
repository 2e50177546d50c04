#pragma once

#include "QV_TradeKit/Tools/TradeKit_ValidatorRulesTool.h"

// The quote module's input rules: the kit's table.
using Quote_ValidatorRulesTool = TradeKit_ValidatorRulesTool;
