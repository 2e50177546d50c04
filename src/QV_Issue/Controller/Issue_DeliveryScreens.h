#pragma once

// Registers the online delivery screens in "Issue_BillRegister": the
// delivery form, the delivery details and the delivery web page. Those
// already in `taken` stay.

#include <set>
#include <string>
#include <utility>

void Issue_registerDeliveryScreens(const std::set<std::pair<std::string, std::string>>& taken);
