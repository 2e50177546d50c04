#pragma once

// The web mall's state: the ten values of the last start record, kept for
// the process and overwritten by each entry into the mall. Every mall screen
// reads this one state, so the latest entry's values apply to all of them.
// Main thread (the lock only guards the creation).

#include <QImage>
#include <memory>

#include "HttpTrade/Shared/SharedRecords.h"

class QV_WebShopMemoryData {
 public:
  static std::shared_ptr<QV_WebShopMemoryData> getInstance();

  SharedText sessionID;
  SharedText pinsCode;
  SharedText webUrl;
  SharedText aliPayScheme;
  SharedText yinLianScheme;
  bool wexinShare = false;
  bool qqShare = false;
  bool sinaShare = false;
  SharedText ombrixServerUrl;
  QImage shareImage;
};
