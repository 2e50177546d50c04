#pragma once

// What the turn-date screens do alike: their bundle's texts. Main thread.

#include <QString>

// The text of `key` in "QV_TurnDateBundle.bundle".
QString QV_TurnDate_text(const char* key);
