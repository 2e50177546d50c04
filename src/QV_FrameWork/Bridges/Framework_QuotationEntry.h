#pragma once

// Registers the quotation module as the frame's quotation entry, in place of
// the recording stand-in: the frame's tabs 1 and 2 and the commodity screens
// then come from the module's own bridge.
void Framework_registerQuotationModule();
