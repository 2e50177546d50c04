#pragma once

#include <set>
#include <string>
#include <utility>

// Registers the query screens not registered yet (in `taken`): the holdings
// and query tabs of the trade hub in the module's storyboard, and each query
// the query tab opens in a storyboard of its own name. Main thread.
void Issue_registerQueryScreens(const std::set<std::pair<std::string, std::string>>& taken);
