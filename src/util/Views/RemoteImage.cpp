#include "util/Views/RemoteImage.h"

#include <QPointer>
#include <QVariant>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "util/Views/NetWorkFile.h"

namespace {
constexpr const char* kRemoteImageAddress = "remoteImageAddress";
}

namespace remoteimage {

platform::ui::Image placeholder() {
  return platform::ui::Image::fromFile(platform::ui::Bundle::main().path() / "Placeholder");
}

void show(platform::ui::ImageView* imageView, const std::string& address, const platform::ui::Image& standIn) {
  if (!imageView) return;
  const QString key = QString::fromStdString(address);
  // Set before the early returns, so even an empty or cached address makes an older pending
  // download miss its match.
  imageView->setProperty(kRemoteImageAddress, key);
  if (address.empty()) {
    imageView->setImage(standIn);
    return;
  }
  const platform::ui::Image cached = NetWorkFile::getLocalImageWithURL(address);
  if (!cached.isNull()) {
    imageView->setImage(cached);
    return;
  }
  imageView->setImage(standIn);
  QPointer<platform::ui::ImageView> target = imageView;
  platform::dispatch::globalQueue().async([target, address, key, standIn] {
    platform::ui::Image fetched = NetWorkFile::getImageWithUrl(address, std::string(NetWorkFile::kDefaultImageDirectory));
    if (fetched.isNull()) fetched = standIn;
    platform::dispatch::mainQueue().async([target, key, fetched] {
      // The view may have been destroyed or given another address during the download; either way
      // the result is dropped.
      if (!target || target->property(kRemoteImageAddress).toString() != key) return;
      target->setImage(fetched);
    });
  });
}

}  // namespace remoteimage
