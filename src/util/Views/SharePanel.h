#pragma once

// The share panel of the pages that share (a member page, an observer news
// item, a news or notice detail page, a mall product): a sheet of channel
// buttons that slides up from the bottom edge over the dimmed page, reports
// the chosen channel to its delegate and slides away. The sharing itself is
// the delegate's.
//
//   panel_ = std::make_shared<SharePanelViewController>();    // made once, kept
//   panel_->setShareDelegate(std::dynamic_pointer_cast<shareDelegate>(shared_from_this()));
//   panel_->setDelegateDelay(ShareChannel::WeChatFriend, std::chrono::milliseconds(0));
//   panel_->presentOver(*this);
//
// Each presentation puts the sheet 180 points below the bottom edge and
// slides it up over 0.35 seconds once the panel has appeared. A channel
// button calls the delegate after the channel's delay (0.5 seconds unless
// the owner sets another; 0 calls it at once, before the panel closes) and
// closes the panel; the cancel button, a touch outside the sheet and the
// Escape key close it without calling the delegate. Closing slides the sheet
// down over 0.35 seconds and then dismisses the panel without animation.
// Main thread.

#include <QAbstractButton>
#include <QVariantAnimation>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

// The protocol between a share panel and the page that presented it.
class shareDelegate {
 public:
  virtual ~shareDelegate() = default;
  // The channel (a ShareChannel as integer): 0 WeChat chat, 1 WeChat
  // moments, 2 Weibo, 3 QQ friend, 4 QQ zone.
  virtual void shareButtnClickWithType(int type) = 0;
};

enum class ShareChannel : int { WeChatFriend = 0, WeChatMoments = 1, Weibo = 2, QQFriend = 3, QQZone = 4 };

class SharePanelViewController : public platform::ui::ViewController {
  Q_OBJECT
 public:
  static constexpr double kSheetHeight = 180;
  static constexpr std::chrono::milliseconds kSlideDuration{350};
  static constexpr std::chrono::milliseconds kDefaultDelegateDelay{500};
  // Object names: "shareView" (the sheet), "shareChannel<N>" (a channel's
  // button, N its number), "shareCancel".
  static constexpr const char* kSheetName = "shareView";

  // Runs `call` after `delay` on the main queue (the default uses
  // platform::dispatch::after; tests install their own clock).
  using Scheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> call)>;

  SharePanelViewController();
  ~SharePanelViewController() override;

  // The delegate is not owned.
  void setShareDelegate(std::weak_ptr<shareDelegate> delegate) { delegate_ = std::move(delegate); }
  // The channels shown, in order (all five by default); the buttons share the
  // screen's width equally.
  void setChannels(std::vector<ShareChannel> channels);
  const std::vector<ShareChannel>& channels() const { return channels_; }
  void setDelegateDelay(ShareChannel channel, std::chrono::milliseconds delay) { delays_[channel] = delay; }
  std::chrono::milliseconds delegateDelay(ShareChannel channel) const;
  void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }

  // Presents the panel over `owner`'s screen, which stays visible under it.
  void presentOver(platform::ui::ViewController& owner);

  // The button actions.
  void channelTapped(ShareChannel channel);
  void cancel() { dismiss(); }
  // Slides the sheet down and then closes the panel.
  void dismiss();

  // Distance of the sheet's bottom from the screen's bottom edge: 0 shown,
  // -180 hidden.
  double bottomConstraint() const { return bottom_; }
  QWidget* shareView() const { return sheet_; }
  QAbstractButton* channelButton(ShareChannel channel) const;

 protected:
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  class Root;
  void buildButtons();
  void layoutSheet();
  void slideTo(double bottom, std::function<void()> done);
  void rootPressed(QPointF position);

  std::weak_ptr<shareDelegate> delegate_;
  std::vector<ShareChannel> channels_;
  std::map<ShareChannel, std::chrono::milliseconds> delays_;
  Scheduler scheduler_;
  QWidget* sheet_ = nullptr;
  QWidget* buttonRow_ = nullptr;
  std::vector<QAbstractButton*> buttons_;
  QAbstractButton* cancelButton_ = nullptr;
  double bottom_ = -kSheetHeight;
  bool closing_ = false;
  QVariantAnimation slide_;
};
