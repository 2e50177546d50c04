/*
 * Fills a fixed palette and returns it by value, so each call hands out a fresh copy that a caller
 * can change without affecting others. Rises are red and falls green.
 */
#include "QV_Quotation/indicators/Quotation_IndicatorBase.h"

// The light scheme's colours, until the charts' colour schemes are in the store.
Quotation_IndicatorColors Quotation_IndicatorColors::current() {
  Quotation_IndicatorColors c;
  c.clBackGround = QColor(255, 255, 255);
  c.clItem = QColor(0, 0, 0);
  c.clNumber = QColor(51, 51, 51);
  c.clGrid = QColor(100, 100, 101);
  c.clCursor = QColor(64, 64, 64);
  c.clIncrease = QColor(255, 0, 0);
  c.clDecrease = QColor(0, 153, 0);
  c.clEqual = QColor(68, 68, 68);
  // Candles have their own entries: falls use a darker green than clDecrease, and unchanged bars
  // black instead of grey.
  c.clKLineUp = QColor(255, 0, 0);
  c.clKLineDown = QColor(0, 99, 0);
  c.clKLineEqual = QColor(0, 0, 0);
  c.clPolyLine = QColor(0, 255, 255);
  c.clUSALine = QColor(0, 255, 255);
  c.clIndicator = {QColor(66, 66, 0),   QColor(128, 128, 16), QColor(255, 0, 255),
                   QColor(0, 255, 0),   QColor(255, 128, 0),  QColor(0, 91, 91)};
  return c;
}
