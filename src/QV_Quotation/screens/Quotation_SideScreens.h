#pragma once

// Registers the quotation module's side screens under the storyboard names
// the other screens open them by: the commodity detail screen
// ("Quotation_CommodityDetail") with its share panel, the market ranking ("Quotation_MarketSortVC"),
// the commodity search ("Quotation_SearchVC"), the displayed-market chooser
// ("Quotation_Edit" / "Quotation_SelectDisplayMarketVC") and the comment
// board ("Quotation_CommodityDetail" / "Quotation_HBVC"). The stand-ins of
// screens not built yet are registered first, so the board's storyboard still
// has its detail screen. Main thread; registering again changes nothing.
void Quotation_registerSideScreens();
