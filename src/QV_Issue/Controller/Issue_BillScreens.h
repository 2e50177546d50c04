#pragma once

// Registers the bill screens built so far: the bill register and bill query in "QV_Issue", the
// bill password in "Issue_BillRegister". Those already in `taken` stay.

#include <set>
#include <string>
#include <utility>

void Issue_registerBillScreens(const std::set<std::pair<std::string, std::string>>& taken);
