#pragma once

// Waits for a web view's page to show a text: once no load is running, the
// body's text is read every 100 ms until it contains `expected` or the time
// is up. Returns the text read last (so a failure can say what the page
// shows). Main thread.

#include <QString>
#include <QVariant>
#include <chrono>

#include "platform/ui/WebView.h"
#include "support/Pump.h"

namespace testsupport {

inline QString webPageTextShowing(platform::ui::WebView& view, const QString& expected,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  QString body;
  pumpUntil(
      [&] {
        if (view.isLoading()) return false;
        view.evaluateJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                [&](const QVariant& v) { body = v.toString(); });
        pumpFor(std::chrono::milliseconds(100));
        return body.contains(expected);
      },
      timeout);
  return body;
}

}  // namespace testsupport
