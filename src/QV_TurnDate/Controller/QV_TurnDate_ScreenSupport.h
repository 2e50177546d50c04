#pragma once

// What the turn-date screens do alike: their bundle's texts, the prompt
// alerts that ask before a change and confirm it, and the quotation of a
// commodity pushed onto a screen's navigation stack. Main thread.

#include <functional>
#include <memory>
#include <string>

#include <QString>

namespace platform::ui {
class ViewController;
}
class QV_TurnDate_MemoryData;

// The text of `key` in "QV_TurnDateBundle.bundle".
QString QV_TurnDate_text(const char* key);

// An alert titled "promptInfo" with the message of `messageKey`: "confirmButtonTitile" runs
// `confirmed` while `alive` holds; "cancelButtonTitile" only closes it.
void QV_TurnDate_askFirst(const char* messageKey, std::weak_ptr<bool> alive, std::function<void()> confirmed);
// An alert titled "promptInfo" with the message of `messageKey` and one button that runs `then`
// while `alive` holds.
void QV_TurnDate_tellDone(const char* messageKey, std::weak_ptr<bool> alive, std::function<void()> then);

// The quotation of `commodityID` in the session's market (trade mode "9"),
// from the trade account manager, pushed with the bottom bar hidden.
void QV_TurnDate_openQuotation(platform::ui::ViewController& screen, const QV_TurnDate_MemoryData& state,
                               const std::string& commodityID);
