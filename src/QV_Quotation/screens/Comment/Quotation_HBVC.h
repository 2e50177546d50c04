#pragma once

// The comment board of one commodity: the users' comments, pinned ones first
// and then the newest, a pull down for newer ones, a pull up for older ones,
// and an input bar to post one (at most 50 characters, 3 lines before it
// scrolls). Requests go over the module's comment channel; replies arrive on
// the main thread. Main thread.

#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Comment/Quotation_CommentMerge.h"
#include "QV_Quotation/Comment/Quotation_CommentSession.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

class InputTextView;
class Quotation_ResizingView;

// One comment: the author's picture and name, the time, the text and the client.
class Quotation_HBCell : public platform::ui::TableViewCell {
  Q_OBJECT

 public:
  static constexpr const char* kReuseIdentifier = "Quotation_HBCell";
  Quotation_HBCell();

  void setData(const Quotation_CommentList::Row& row);
  // "yyyy-MM-dd HH:mm" in the device's time zone of a time in milliseconds since 1970.
  static QString dateStringWithString(const std::string& millis);

  platform::ui::ImageView* userImage() const { return userImage_; }
  platform::ui::Label* userName() const { return userName_; }
  platform::ui::Label* userText() const { return userText_; }
  platform::ui::Label* time() const { return time_; }
  platform::ui::Label* from() const { return from_; }

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::ImageView* userImage_;
  platform::ui::Label* userName_;
  platform::ui::Label* userText_;
  platform::ui::Label* time_;
  platform::ui::Label* from_;
};

class Quotation_HBVC : public Quotation_BaseVC,
                       public platform::ui::TableViewDataSource,
                       public platform::ui::TableViewDelegate,
                       public platform::ui::TextViewDelegate {
 public:
  static constexpr unsigned kMaxLines = 3;
  static constexpr unsigned kMaxCharacters = 50;
  static constexpr std::chrono::milliseconds kRefreshAfterPost{1000};
  // Runs `call` after `delay` on the main queue (tests run it themselves).
  using Scheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> call)>;
  // The primary language of the keyboard in use ("emoji" refuses every edit).
  using KeyboardLanguage = std::function<std::string()>;

  Quotation_HBVC();
  ~Quotation_HBVC() override;

  // Set by the opener before the board is shown.
  void setMarketID(std::string marketID) { marketID_ = std::move(marketID); }
  void setCommodityID(std::string commodityID) { commodityID_ = std::move(commodityID); }
  const std::string& marketID() const { return marketID_; }
  const std::string& commodityID() const { return commodityID_; }
  void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }
  void setKeyboardLanguage(KeyboardLanguage language) { keyboardLanguage_ = std::move(language); }

  // ---- requests ----
  void queryNewData();
  void queryMoreData();
  void send();

  // ---- state ----
  const Quotation_CommentList& comments() const { return list_; }
  const std::vector<Quotation_CommentList::Row>& dataArray() const { return list_.rows; }
  const std::vector<double>& cellHeightArray() const { return list_.heights; }
  // Row heights: the comment's text height at the screen width less 70 points, plus 54.
  static std::vector<double> calculateCellHeightWithData(const std::vector<Quotation_CommentList::Row>& rows);
  static double cellHeightOf(const Quotation_CommentList::Row& row);
  static QString disable_emoji(const QString& text);

  InputTextView* inputTextView() const { return inputTextView_; }
  platform::ui::Button* sendBtn() const { return sendBtn_; }
  platform::ui::TableView* myTableView() const { return myTableView_; }
  QWidget* noResultView() const { return noResultView_; }
  QWidget* inputFiledView() const { return inputFiledView_; }
  int inputFiledViewHeight() const { return inputHeight_; }
  int inputFiledViewBottom() const { return inputBottom_; }

  // ---- table and text ----
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  bool textViewShouldChangeText(platform::ui::TextView&, platform::ui::TextRange, const QString&) override;
  void textViewDidChange(platform::ui::TextView&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void layout(QSize size);
  void ask(bool loadMore);
  void replied();
  void takeComments(const Quotation_QueryCommentsResponseVO& answer);
  void keyboardWillShow(const QRect& endFrame);
  void keyboardWillHide();

  std::string marketID_;
  std::string commodityID_;
  Quotation_CommentList list_;
  std::unique_ptr<Quotation_CommentSession> session_;
  Scheduler scheduler_;
  KeyboardLanguage keyboardLanguage_;
  int inputHeight_ = 44;
  int inputBottom_ = 0;

  Quotation_ResizingView* root_ = nullptr;
  platform::ui::TableView* myTableView_ = nullptr;
  QWidget* inputFiledView_ = nullptr;
  InputTextView* inputTextView_ = nullptr;
  platform::ui::Button* sendBtn_ = nullptr;
  QWidget* noResultView_ = nullptr;
  std::vector<QMetaObject::Connection> keyboardConnections_;
};
