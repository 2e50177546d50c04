#pragma once

// What the turn-date screens do alike: their bundle's texts and the alert
// that confirms a change. Main thread.

#include <functional>
#include <memory>
#include <string>

#include <QString>


// The text of `key` in "QV_TurnDateBundle.bundle".
QString QV_TurnDate_text(const char* key);

// An alert titled "promptInfo" with the message of `messageKey` and one button that runs `then`
// while `alive` holds.
void QV_TurnDate_tellDone(const char* messageKey, std::weak_ptr<bool> alive, std::function<void()> then);
