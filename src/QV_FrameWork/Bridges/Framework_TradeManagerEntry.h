#pragma once

// Registers the trade account manager as the frame's trade entry, in place of
// the recording stand-in, together with its screens: the trade tab then shows
// the manager's own root.
void Framework_registerTradeManagerModule();
