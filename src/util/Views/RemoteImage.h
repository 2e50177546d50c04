#pragma once

// A picture of the file server shown in an image view: the copy cached in
// Documents/images at once, else a stand-in while the picture downloads on a
// global queue; the download, once done, replaces the stand-in on the main
// queue. A download that fails shows the stand-in (NetWorkFile logs
// "###图片下载失败"). Only the view's latest address lands: a view reused for
// another picture (a table row) never shows an older download. Main thread.

#include <string>

#include "platform/ui/Images.h"

namespace platform::ui {
class ImageView;
}

namespace remoteimage {

// Shows `address` in `imageView`, with `standIn` until (and unless) it
// arrives; an empty address shows `standIn` alone.
void show(platform::ui::ImageView* imageView, const std::string& address, const platform::ui::Image& standIn);

// The application's image "Placeholder", the usual stand-in.
platform::ui::Image placeholder();

}  // namespace remoteimage
