#pragma once

// Registers the bill screens built so far: the bill register, transfer, bill query and
// loading-cost query in "QV_Issue", the bill password and label numbers in "Issue_BillRegister". Those already in `taken` stay.

#include <set>
#include <string>
#include <utility>

void Issue_registerBillScreens(const std::set<std::pair<std::string, std::string>>& taken);
