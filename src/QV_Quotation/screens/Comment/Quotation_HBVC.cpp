/*
 * Shows the comments on one commodity in a table, with an input bar below that rides above the
 * keyboard. The view builds its widgets first, then viewDidLoad connects them to a comment session
 * and sends the first query. Queries go out through ask(), and answers come back through the
 * session's callbacks: replied() ends the waiting signs, and takeComments() merges the rows into
 * the list and reloads the table. A comment that was sent triggers a delayed query, so it arrives
 * by the same path. Row heights are measured when rows are merged, with the same text settings the
 * cell uses.
 */
#include "QV_Quotation/screens/Comment/Quotation_HBVC.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QTextCursor>
#include <algorithm>
#include <cmath>
#include <limits>

#include "QV_Quotation/CustomView/InputTextView.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "QV_Quotation/Tools/Quotation_ErrorTools.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

using platform::ui::Button;
using platform::ui::IndexPath;
using platform::ui::Label;

namespace {

constexpr double kCommentFontSize = 14.5;
// The room beside the text: 60 points on the left for the picture and 10 on the right. The cell's
// layout and cellHeightOf both use it, so they wrap at the same width when the cell is as wide as
// the screen.
constexpr double kCommentSideRoom = 70;
// The room above and below the text: 30 points for the name line and 24 for the origin line with
// its gap.
constexpr double kCommentRowExtra = 54;
const QColor kCommentBarBack(245, 245, 245);
const QColor kCommentSendRed(231, 47, 46);

// The author's picture: a grey head and shoulders in a circle.
platform::ui::Image commentAvatar() {
  // Drawn at scale 2, so 80 pixels make the 40-point picture the cell has room for.
  constexpr int kPixels = 80;
  QImage image(kPixels, kPixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(214, 214, 214));
  p.drawEllipse(QRectF(0, 0, kPixels, kPixels));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(kPixels * 0.32, kPixels * 0.18, kPixels * 0.36, kPixels * 0.36));
  // The shoulders reach down to 1.18 of the height, so the image's edge cuts them off.
  p.drawEllipse(QRectF(kPixels * 0.16, kPixels * 0.58, kPixels * 0.68, kPixels * 0.6));
  p.end();
  return platform::ui::Image(image, 2.0);
}

}  // namespace

// ---- row --------------------------------------------------------------------------

Quotation_HBCell::Quotation_HBCell() : TableViewCell(QString::fromUtf8(kReuseIdentifier)) {
  setSelectionStyle(SelectionStyle::None);
  userImage_ = new platform::ui::ImageView(commentAvatar(), contentView());
  userImage_->setObjectName(QStringLiteral("userImage"));
  const auto label = [this](const char* name, double size, const QColor& color) {
    auto* made = new Label(contentView());
    made->setObjectName(QString::fromUtf8(name));
    made->setFont(platform::ui::systemFont(size));
    made->setTextColor(color);
    return made;
  };
  userName_ = label("userName", 14, QColor(64, 96, 160));
  time_ = label("time", 12, QColor(153, 153, 153));
  time_->setTextAlignment(Qt::AlignRight);
  userText_ = label("userText", kCommentFontSize, QColor(34, 34, 34));
  // Zero means no limit, so a long comment is shown in full.
  userText_->setNumberOfLines(0);
  // Lines break where the text's own rules allow: a "。" never starts a line alone.
  userText_->setLineBreakMode(Label::LineBreak::WordWrap);
  from_ = label("from", 12, QColor(153, 153, 153));
}

void Quotation_HBCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int width = contentView()->width();
  const int height = contentView()->height();
  userImage_->setGeometry(10, 10, 40, 40);
  // Name and time share the line at half the width: in a row 320 wide the name takes 60 to 160 and
  // the time 160 to 310.
  userName_->setGeometry(60, 8, std::max(width / 2 - 60, 40), 20);
  time_->setGeometry(width / 2, 8, width / 2 - 10, 20);
  // Takes away exactly what cellHeightOf added, so the text gets back its measured height: a row
  // of 72 leaves 18.
  userText_->setGeometry(60, 30, std::max(width - static_cast<int>(kCommentSideRoom), 0),
                         std::max(height - static_cast<int>(kCommentRowExtra), 0));
  from_->setGeometry(60, height - 22, std::max(width - 70, 0), 18);
}

QString Quotation_HBCell::dateStringWithString(const std::string& millis) {
  const long long ms = platform::numtext::longLongValue(millis);
  // The server's time is in milliseconds; the integer division drops the rest ("1999" becomes
  // second 1). The text is in the device's local time zone.
  return QDateTime::fromSecsSinceEpoch(ms / 1000).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void Quotation_HBCell::setData(const Quotation_CommentList::Row& row) {
  userName_->setText(QString::fromStdString(row.userName.value_or("")));
  userText_->setText(QString::fromStdString(row.comment.value_or("")));
  time_->setText(dateStringWithString(row.time.value_or("0")));
  // Only "1" is shown as iPhone; any other value is shown as Android.
  from_->setText(row.from == "1" ? QStringLiteral("来自 iPhone客户端") : QStringLiteral("来自 Android客户端"));
}

// ---- screen -----------------------------------------------------------------------

Quotation_HBVC::Quotation_HBVC() = default;

Quotation_HBVC::~Quotation_HBVC() {
  // The keyboard object is shared and its slots capture this screen, so they must be cut before
  // the screen goes away.
  for (auto& connection : keyboardConnections_) QObject::disconnect(connection);
}

void Quotation_HBVC::loadView() {
  root_ = new Quotation_ResizingView;
  root_->setAutoFillBackground(true);
  myTableView_ = new platform::ui::TableView(root_);
  myTableView_->setObjectName(QStringLiteral("myTableView"));
  noResultView_ = new Label(QStringLiteral("暂无评论，快来说两句吧"), root_);
  noResultView_->setObjectName(QStringLiteral("noResultView"));
  static_cast<Label*>(noResultView_)->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  static_cast<Label*>(noResultView_)->setTextColor(QColor(153, 153, 153));
  noResultView_->hide();

  inputFiledView_ = new platform::ui::View(root_);
  inputFiledView_->setObjectName(QStringLiteral("inputFiledView"));
  static_cast<platform::ui::View*>(inputFiledView_)->setBackgroundColor(kCommentBarBack);
  inputTextView_ = new InputTextView(inputFiledView_);
  inputTextView_->setObjectName(QStringLiteral("inputTextView"));
  sendBtn_ = new Button(QStringLiteral("发送"), inputFiledView_, Button::Type::Custom);
  sendBtn_->setObjectName(QStringLiteral("sendBtn"));
  sendBtn_->setTitleColor(Qt::white);
  sendBtn_->setBackgroundColor(kCommentSendRed);
  sendBtn_->setCornerRadius(4);
  sendBtn_->addAction([this](Button&) { send(); });
  // Setting the function runs the layout at once, so all the widgets it places must already exist
  // here.
  root_->setLayoutFunction([this](QSize size) { layout(size); });
  setView(root_);
}

void Quotation_HBVC::layout(QSize size) {
  // With a height of 568, a keyboard of 216 and a bar of 50, the bar starts at 302. It never goes
  // above the top edge.
  const int barTop = std::max(size.height() - inputBottom_ - inputHeight_, 0);
  inputFiledView_->setGeometry(0, barTop, size.width(), inputHeight_);
  // The 70 points kept on the right hold the 54-point button with 8 points on either side of it.
  inputTextView_->setGeometry(8, 5, std::max(size.width() - 8 - 70, 40), std::max(inputHeight_ - 10, 20));
  sendBtn_->setGeometry(size.width() - 62, (inputHeight_ - 34) / 2, 54, 34);
  // The table ends where the bar begins, so the last rows are not hidden behind the bar or the
  // keyboard.
  myTableView_->setGeometry(0, 0, size.width(), barTop);
  noResultView_->resize(size.width(), std::max(barTop / 2, 30));
}

void Quotation_HBVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  setLogoTitle(bundleText("Comment"));
  addToolbarToKeyboard();

  inputTextView_->setDelegate(this);
  inputTextView_->setPlaceholder(QStringLiteral("我也来说两句"));
  inputTextView_->setPlaceholderColor(QColor(170, 170, 170));
  inputTextView_->setMaxNumberOfLines(kMaxLines);
  inputTextView_->setMaxNumberOfWord(kMaxCharacters);
  inputTextView_->setTextHeightChangeBlock([this](const QString&, double height) {
    // The text view sits 5 points inside the bar at top and bottom: a text height of 40 makes a
    // bar of 50. The layout is run by hand, since the root's own size has not changed.
    inputHeight_ = static_cast<int>(height) + 10;
    layout(root_->size());
  });

  auto& keyboard = platform::ui::Keyboard::instance();
  keyboardConnections_.push_back(QObject::connect(&keyboard, &platform::ui::Keyboard::willShow, root_,
                                                  [this](QRect end) { keyboardWillShow(end); }));
  keyboardConnections_.push_back(QObject::connect(&keyboard, &platform::ui::Keyboard::willHide, root_,
                                                  [this](QRect) { keyboardWillHide(); }));

  myTableView_->setSeparatorInset(platform::ui::EdgeInsets(0, 0, 0, 0));
  myTableView_->setAllowsSelection(false);
  myTableView_->setTableFooterView(new QWidget);
  myTableView_->setDataSource(this);
  myTableView_->setDelegate(this);
  myTableView_->registerCell(QString::fromUtf8(Quotation_HBCell::kReuseIdentifier),
                             [](const QString&) { return new Quotation_HBCell; });

  const auto store = Quotation_MemoryData::GetInstance();
  session_ = std::make_unique<Quotation_CommentSession>(store->httpTrade(),
                                                        Quotation_CommodityInfo(marketID_, commodityID_));
  session_->onAnyReply = [this] { replied(); };
  session_->onComments = [this](const Quotation_QueryCommentsResponseVO& answer) { takeComments(answer); };
  session_->onCommentSent = [this] {
    Quotation_DrawTools::showDialogWithMessage(QStringLiteral("发送评论成功!"));
    // The refresh runs later, when the screen may have been closed, so it holds the screen weakly
    // and then does nothing.
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    auto refresh = [weak] {
      if (const auto board = std::dynamic_pointer_cast<Quotation_HBVC>(weak.lock())) board->queryNewData();
    };
    // A scheduler that has been set takes the place of the platform's delay.
    if (scheduler_) scheduler_(kRefreshAfterPost, refresh);
    else platform::dispatch::after(kRefreshAfterPost, refresh);
  };
  session_->onError = [](const std::string& message) { Quotation_ErrorTools::processErrorResponse(nullptr, 0, message); };
  // Sent last, so the callbacks and the table's data source are in place before any answer can
  // arrive.
  queryNewData();
}

void Quotation_HBVC::viewWillAppear(bool animated) {
  Quotation_BaseVC::viewWillAppear(animated);
  paintNavigationBar();  // the white title needs the module's coloured bar
  myTableView_->setRefreshHeader([this] { queryNewData(); });
  myTableView_->setLoadMoreFooter([this] { queryMoreData(); });
}

// ---- requests and replies -------------------------------------------------------------

void Quotation_HBVC::queryNewData() { ask(false); }

void Quotation_HBVC::queryMoreData() { ask(true); }

void Quotation_HBVC::ask(bool loadMore) {
  // Switched on before the query, so that replied() can switch it off even if the answer, or the
  // refusal below, comes at once.
  showActivityIndicatorView();
  if (!session_ || !session_->queryComments(list_.rows, loadMore)) replied();  // comments are off: nothing comes
}

void Quotation_HBVC::replied() {
  hideActivityIndicatorView();
  // The first query leaves from viewDidLoad, before viewWillAppear has added the header and
  // footer, so either may still be absent.
  if (auto* header = myTableView_->refreshHeader()) header->endRefreshing();
  if (auto* footer = myTableView_->loadMoreFooter()) footer->endRefreshing();
}

void Quotation_HBVC::takeComments(const Quotation_QueryCommentsResponseVO& answer) {
  // An answer without a result list or without records counts as no rows, and the merge still
  // runs.
  const std::vector<Quotation_CommentList::Row> rows =
      answer.resultList && answer.resultList->rec ? *answer.resultList->rec : std::vector<Quotation_CommentList::Row>{};
  const bool clean = answer.result && answer.result->celanCache == "Y";
  // The merge is given the measuring function, because heightForRowAtIndexPath reads ready heights
  // from the list and does not measure.
  Quotation_CommentMerge::merge(list_, rows, clean, [](const Quotation_CommentList::Row& row) { return cellHeightOf(row); });
  // The empty-list text is the table's header, so a pull still refreshes.
  if (list_.empty() && myTableView_->tableHeaderView() != noResultView_) {
    // Sized by hand before it becomes the header: half the table's height, but at least 30. The
    // condition above skips this when the text is already in place.
    noResultView_->resize(myTableView_->width(), std::max(myTableView_->height() / 2, 30));
    myTableView_->setTableHeaderView(noResultView_);
  } else if (!list_.empty() && myTableView_->tableHeaderView()) {
    myTableView_->setTableHeaderView(nullptr);
  }
  myTableView_->reloadData();
}

void Quotation_HBVC::send() {
  const QString text = inputTextView_->text();
  if (text.isEmpty()) {
    Quotation_DrawTools::showDialogWithMessage(QStringLiteral("评论内容不能为空!"));
    return;
  }
  inputTextView_->resignFirstResponder();
  Quotation_CommentUser user;
  // Without a store the user's fields keep their defaults, and the comment is still passed to the
  // session.
  if (const auto store = Quotation_MemoryData::current()) {
    const auto start = store->startData();
    user.pinsCode = start->pinsCode;
    user.sessionID = start->sessionID;
    user.userID = start->userID;
    user.userName = start->userName;
  }
  const bool sent = session_ && session_->sendComment(user, text.toStdString());
  // Shown only when a request went out, since it is a reply that takes it away again.
  if (sent) showActivityIndicatorView();
  inputTextView_->setText(QString());
  // Called by hand after the text is replaced in code, as textViewDidChange also does, so the
  // input view takes note of the change.
  inputTextView_->textDidChange();
}

// ---- table ------------------------------------------------------------------------

std::vector<double> Quotation_HBVC::calculateCellHeightWithData(const std::vector<Quotation_CommentList::Row>& rows) {
  std::vector<double> heights;
  heights.reserve(rows.size());
  for (const auto& row : rows) heights.push_back(cellHeightOf(row));
  return heights;
}

double Quotation_HBVC::cellHeightOf(const Quotation_CommentList::Row& row) {
  // Measured as the row's label lays the text out, so that the lines it
  // shows are the lines the height was made for.
  Label measure(QString::fromStdString(row.comment.value_or("")));
  // Font, line limit and wrapping must match those of the cell's `userText_`; if only one side is
  // changed, text is cut off or leaves a gap.
  measure.setFont(platform::ui::systemFont(kCommentFontSize));
  measure.setNumberOfLines(0);
  measure.setLineBreakMode(Label::LineBreak::WordWrap);
  // The screen's width stands in for the row's: 375 gives 305 points for the text. It is kept at 1
  // or more.
  const double width = std::max(1.0, platform::ui::Screen::width() - kCommentSideRoom);
  // Rounded up because the cell lays out in whole points: a text of 17.4 counts as 18 and makes a
  // row of 72.
  return std::ceil(measure.sizeThatFits(QSizeF(width, 0)).height()) + kCommentRowExtra;
}

int Quotation_HBVC::numberOfRowsInSection(platform::ui::TableView&, int) { return static_cast<int>(list_.rows.size()); }

platform::ui::TableViewCell* Quotation_HBVC::cellForRowAtIndexPath(platform::ui::TableView& table, IndexPath ip) {
  // The cast relies on viewDidLoad having registered this identifier with a maker of
  // Quotation_HBCell.
  auto* cell = static_cast<Quotation_HBCell*>(table.dequeueReusableCell(QString::fromUtf8(Quotation_HBCell::kReuseIdentifier)));
  if (ip.row >= 0 && ip.row < static_cast<int>(list_.rows.size())) cell->setData(list_.rows[static_cast<std::size_t>(ip.row)]);
  return cell;
}

double Quotation_HBVC::heightForRowAtIndexPath(platform::ui::TableView&, IndexPath ip) {
  // Checked against the heights' own count, not the rows', and a position outside it answers -1.
  if (ip.row < 0 || ip.row >= static_cast<int>(list_.heights.size())) return -1;
  return static_cast<float>(list_.heights[static_cast<std::size_t>(ip.row)]);
}

// ---- text -------------------------------------------------------------------------

QString Quotation_HBVC::disable_emoji(const QString& text) {
  return QString::fromStdString(Quotation_CommentMerge::disableEmoji(text.toStdString()));
}

bool Quotation_HBVC::textViewShouldChangeText(platform::ui::TextView&, platform::ui::TextRange, const QString&) {
  std::string language;
  // A language source that has been set goes before the system's input method. With neither, the
  // language stays empty and the change is allowed.
  if (keyboardLanguage_) language = keyboardLanguage_();
  else if (auto* method = QGuiApplication::inputMethod()) language = method->locale().bcp47Name().toStdString();
  // Refuses every edit while the emoji keyboard is in use; emoji that come in another way are
  // removed in textViewDidChange.
  return language != "emoji";
}

void Quotation_HBVC::textViewDidChange(platform::ui::TextView& view) {
  const QString text = view.text();
  const QString kept = disable_emoji(text);
  // Stops when nothing was removed, which leaves the cursor alone and also ends the matter should
  // setText report a change again.
  if (kept == text) return;
  // Read before setText, which moves the cursor.
  const int position = view.textCursor().position();
  view.setText(kept);
  QTextCursor cursor = view.textCursor();
  // The shorter text may end before the old position: with the cursor at 5 and a two-unit emoji
  // removed from five units, it goes to 3.
  cursor.setPosition(std::min(position, static_cast<int>(kept.size())));
  view.setTextCursor(cursor);
  inputTextView_->textDidChange();
}

// ---- keyboard ---------------------------------------------------------------------

void Quotation_HBVC::keyboardWillShow(const QRect& endFrame) {
  // The keyboard's height becomes the bar's distance from the bottom. The root is not resized by
  // this, so the layout has to be asked for.
  inputBottom_ = endFrame.height();
  layout(root_->size());
}

void Quotation_HBVC::keyboardWillHide() {
  // Puts the bar back at the bottom edge, and the table grows again with it.
  inputBottom_ = 0;
  layout(root_->size());
}
