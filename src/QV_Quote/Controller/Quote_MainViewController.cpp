#include "QV_Quote/Controller/Quote_MainViewController.h"

#include "QV_Quote/Controller/MainChildren/Quote_ListTabs.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_OneOrderViewController.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Query_EnquiryViewController.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_QueryScreens.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/Entry/Quote_EntryStandInVC.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_NSUserDefaultsTools.h"
#include "QV_Quote/Tools/Quote_OrderForms.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

namespace {

// Name and code together, so "Silver" with code "Ag10" gives "Silver (Ag10)"; a missing part is
// left blank. Both values go in through one arg() call, so a "%1" inside a name is not substituted
// again. textFieldDidBegin compares against this exact text to find the row.
QString quoteCommodityTitle(const Quote_CommodityQueryInfo& c) {
  return QStringLiteral("%1 (%2)").arg(QString::fromStdString(c.commodityName.value_or("")),
                                       QString::fromStdString(c.commodityID.value_or("")));
}

platform::ui::Image quoteImage(const char* name) {
  return platform::ui::Image::fromFile(platform::ui::Bundle::named(QuoteTrade::kBundleName).path() / name);
}

}  // namespace

// Titles and tabIdentifiers() pair up by position: "撤单" at index 3 opens Quote_OrderCancelVC.
// Adding or moving a tab means changing both lists, and the range in segmentForFunctionKey as
// well.
const std::vector<std::string>& Quote_MainViewController::tabTitles() {
  static const std::vector<std::string> titles = {"市价建仓", "指价建仓", "指定平仓", "撤单", "查询"};
  return titles;
}

const std::vector<std::string>& Quote_MainViewController::tabIdentifiers() {
  static const std::vector<std::string> identifiers = {"Quote_SJJC_ViewController", "Quote_ZJJC_ViewController",
                                                       "Quote_ZDPC_ViewController", "Quote_OrderCancelVC",
                                                       "Query_EnquiryViewController"};
  return identifiers;
}

// The session state is taken once, here, and held for the screen's life. It may be null when
// nobody is logged on, which is why the methods below test it.
Quote_MainViewController::Quote_MainViewController()
    : TradeKit_MainViewController(Quote_screenModule(), QuoteTrade::kStoryboard, tabTitles(), tabIdentifiers()),
      state_(Quote_MemoryData::current()) {}

// Clears the flag that queued refreshes look at, so one that runs after the screen has gone does
// not touch `this`.
Quote_MainViewController::~Quote_MainViewController() { *alive_ = false; }

// Function keys 0 to 4 are the tab indices themselves; a larger one falls back to the first tab,
// so 3 selects segment 3 and 7 selects segment 0. The key is unsigned, so no negative case arises.
std::int64_t Quote_MainViewController::segmentForFunctionKey(std::uint64_t functionKey) const {
  return functionKey <= 4 ? std::int64_t(functionKey) : 0;
}

void Quote_MainViewController::viewDidLoad() {
  TradeKit_MainViewController::viewDidLoad();
  setMainView(makeHeader(), kHeaderHeight);
  // A weak pointer, so that the observers do not keep the flag alive themselves. The lock fails
  // once the screen's members are destroyed, and the flag's value covers the time before that.
  std::weak_ptr<bool> alive = alive_;
  for (const char* name : {Quote_MemoryData::kQuotationNotification, Quote_MemoryData::kChangeTradeDayNotification})
    tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(name, [this, alive](const platform::Notification&) {
      // Posted on the quotation poll's thread: the header changes on the main queue.
      platform::dispatch::mainQueue().async([this, alive] {
        // The flag is tested inside the queued block, not when the notification is posted, because
        // the screen can be destroyed between the two.
        if (const auto held = alive.lock(); held && *held) updataQuotation();
      });
    }));
}

// Builds the header by fixed coordinates from the screen's width. The child widgets belong to
// their Qt parents; the members are QPointers that turn null when a widget is deleted, hence the
// null tests wherever they are used.
QWidget* Quote_MainViewController::makeHeader() {
  using namespace platform::ui;
  auto* header = new View;
  header->setObjectName(QStringLiteral("mainView"));
  header->setBackgroundColor(Qt::white);
  const int width = platform::ui::Screen::width();
  auto* frame = new View(header);
  frame->setObjectName(QStringLiteral("commodityButton"));
  frame->setBorderWidth(1);
  frame->setBorderColor(kQuote_Grey);
  frame->setCornerRadius(3);
  // With a width of 375 the frame runs from 8 to 317 and the chart button from 323 to 367, which
  // leaves a margin of 8 on each side.
  frame->setGeometry(8, 6, width - 66, 32);
  auto* field = new TextField(frame);
  field->setObjectName(QStringLiteral("txfQuoteInfoName"));
  field->setBorderStyle(TextField::BorderStyle::None);
  // The text is chosen rather than typed, so no caret is shown; the picker set below as the input
  // view takes the keyboard's place.
  field->setCaretHidden(true);
  field->setGeometry(6, 1, width - 78, 30);
  auto* picker = new Picker(header);
  picker->setObjectName(QStringLiteral("mainPickerView"));
  picker->setDataSource(this);
  picker->setDelegate(this);
  picker->hide();
  field->setInputView(picker);
  field->addAction(TextFieldEvent::EditingDidBegin, [this](TextField&) { textFieldDidBegin(); });
  txfQuoteInfoName_ = field;
  mainPickerView_ = picker;
  auto* chart = new Button(header, Button::Type::Custom);
  chart->setObjectName(QStringLiteral("buttonGoQuotation"));
  chart->setTitle(Quote_text("quoteChart"));
  chart->setTitleColor(kQuote_Red);
  chart->setBorderWidth(1);
  chart->setBorderColor(kQuote_Red);
  chart->setCornerRadius(3);
  chart->setGeometry(width - 52, 6, 44, 32);
  chart->addAction([this](Button&) { buttonGoQuotation(); });
  // Only the starting state; updataQuotation sets it again on each refresh.
  chart->setEnabled(state_ && state_->commodityInfo());
  chartButton_ = chart;
  // Bid and ask on coloured grounds with their marks; high and low plain.
  const int cell = (width - 16) / 4;
  const char* captions[] = {"quoteBid", "quoteAsk", "quoteHigh", "quoteLow"};
  const char* names[] = {"labBuyPrice", "labSellPrice", "labHeightPrice", "labLowPrice"};
  // The labels are added in the order bid, ask, high, low, and updataQuotation fills them by the
  // same index.
  prices_.clear();
  for (int i = 0; i < 4; ++i) {
    auto* ground = new View(header);
    // The last two grounds are named by index, "priceView2" and "priceView3".
    ground->setObjectName(i == 0   ? QStringLiteral("buyView")
                          : i == 1 ? QStringLiteral("sellView")
                                   : QStringLiteral("priceView%1").arg(i));
    ground->setBackgroundColor(i < 2 ? kQuote_Grey : QColor(245, 245, 245));
    ground->setCornerRadius(3);
    // With a width of 375, integer division makes a cell 89: the grounds are 87 wide and start at
    // 9, 98, 187 and 276, so the last ends at 363.
    ground->setGeometry(8 + i * cell + 1, 42, cell - 2, 38);
    auto* caption = new Label(Quote_text(captions[i]), ground);
    caption->setObjectName(QString::fromLatin1(names[i]) + QStringLiteral("Caption"));
    caption->setTextAlignment(Qt::AlignHCenter);
    caption->setFont([] { QFont f; f.setPixelSize(11); return f; }());
    caption->setGeometry(0, 1, cell - 2, 15);
    auto* price = new Label(QStringLiteral("--"), ground);
    price->setObjectName(QString::fromLatin1(names[i]));
    price->setTextAlignment(Qt::AlignHCenter);
    price->setAdjustsFontSizeToFitWidth(true);
    // Bid and ask labels end at cell - 14, exactly where their mark begins; high and low have no
    // mark and use the wider space.
    price->setGeometry(2, 17, cell - (i < 2 ? 16 : 6), 19);
    prices_.emplace_back(price);
    if (i < 2) {
      auto* mark = new ImageView(ground);
      mark->setObjectName(i == 0 ? QStringLiteral("ImageViewUpDownBuy") : QStringLiteral("ImageViewUpDownSell"));
      mark->setContentMode(ImageView::ContentMode::ScaleAspectFit);
      mark->setGeometry(cell - 14, 21, 10, 12);
      (i == 0 ? upDownBuy_ : upDownSell_) = mark;
      (i == 0 ? buyView_ : sellView_) = ground;
    }
  }
  return header;
}

// The commodity must be chosen before the refresh, which reads it back from the state.
void Quote_MainViewController::viewWillAppear(bool animated) {
  TradeKit_MainViewController::viewWillAppear(animated);
  initCommondity();
  updataQuotation();
  addToolbarToKeyboard();
}

void Quote_MainViewController::viewWillDisappear(bool animated) {
  TradeKit_MainViewController::viewWillDisappear(animated);
  // Remembers the chosen code, which initCommondity looks up on a later appearance when the caller
  // has named no commodity.
  if (state_)
    if (const auto chosen = state_->commodityInfo())
      Quote_NSUserDefaultsTools::setUserDefaultsCommodityID(chosen->commodityID.value_or(""));
  if (txfQuoteInfoName_) txfQuoteInfoName_->resignFirstResponder();
}

// Without a session or with an empty list the earlier choice stays as it is.
void Quote_MainViewController::initCommondity() {
  if (!state_) return;
  const auto commodities = state_->commodities();
  if (!commodities || commodities->list.empty()) return;
  const Quote_CommodityQueryInfo* chosen = nullptr;
  // A named code that is not in the list goes straight to the first commodity; the remembered one
  // is tried only when no code was named.
  if (commodityID_) {
    chosen = commodities->find(*commodityID_);
  } else if (const auto remembered = Quote_NSUserDefaultsTools::userDefaultsCommodityID()) {
    chosen = commodities->find(*remembered);
  }
  // The pointer from find() leads into the list, so the record is copied into the state while
  // `commodities` still holds that list.
  state_->setCommodityInfo(chosen ? *chosen : commodities->list.front());
}

void Quote_MainViewController::updataQuotation() {
  if (!state_) return;
  const auto chosen = state_->commodityInfo();
  if (chartButton_) chartButton_->setEnabled(chosen.has_value());
  if (!chosen) return;
  // While the picker is open the field keeps its text, so an arriving quotation does not change it
  // under the user.
  if (txfQuoteInfoName_ && !txfQuoteInfoName_->isEditing()) txfQuoteInfoName_->setText(quoteCommodityTitle(*chosen));
  const std::string code = chosen->commodityID.value_or("");
  const auto quote = state_->quotationInfoDic().find(code);
  // The record's own code must match too, not just the key it was filed under. Returning here also
  // leaves the marks and the last prices untouched.
  if (!quote || quote->commodtityID.value_or("") != code) {
    // Nothing of this commodity yet: no prices rather than another's.
    for (auto& label : prices_)
      if (label) label->setText(QStringLiteral("--"));
    return;
  }
  const double values[] = {quote->buyPrice, quote->sellPrice, quote->highPrice, quote->lowPrice};
  for (std::size_t i = 0; i < prices_.size(); ++i)
    if (prices_[i]) prices_[i]->setText(Quote_shownPrice(values[i], chosen->spread()));
  // Compares a price with the one before and then stores it through the reference, so bid and ask
  // each keep their own history. After 3500, a price of 3498 shows the down mark on green; a
  // second 3498 changes neither mark nor colour.
  const auto mark = [](double now, double& last, platform::ui::ImageView* image, platform::ui::View* ground) {
    if (now > last) {
      if (image) image->setImage(quoteImage("upBuySell"));
      if (ground) ground->setBackgroundColor(kQuote_Red);
    } else if (now < last) {
      if (image) image->setImage(quoteImage("DownBuySell"));
      if (ground) ground->setBackgroundColor(kQuote_Green);
    }
    last = now;
  };
  mark(quote->buyPrice, buyPrice_, upDownBuy_, buyView_);
  mark(quote->sellPrice, sellPrice_, upDownSell_, sellView_);
}

// An invalid QColor until the header is built.
QColor Quote_MainViewController::bidColour() const { return buyView_ ? buyView_->backgroundColor() : QColor(); }
QColor Quote_MainViewController::askColour() const { return sellView_ ? sellView_->backgroundColor() : QColor(); }

int Quote_MainViewController::numberOfRows(platform::ui::Picker&, int) {
  const auto commodities = state_ ? state_->commodities() : nullptr;
  return commodities ? int(commodities->list.size()) : 0;
}

// The row is checked for a negative value before the cast to an unsigned size; a row outside the
// current list gives an empty title.
QString Quote_MainViewController::titleForRow(platform::ui::Picker&, int row, int) {
  const auto commodities = state_ ? state_->commodities() : nullptr;
  if (!commodities || row < 0 || std::size_t(row) >= commodities->list.size()) return {};
  return quoteCommodityTitle(commodities->list[std::size_t(row)]);
}

// Turns the wheel to the commodity whose title is in the field. row_ is set along with it, so
// finishing without moving the wheel applies the commodity shown and not an older pick. If two
// titles are equal the first row wins; if none matches, row_ keeps its value.
void Quote_MainViewController::textFieldDidBegin() {
  const auto commodities = state_ ? state_->commodities() : nullptr;
  if (!commodities || !txfQuoteInfoName_) return;
  const QString shown = txfQuoteInfoName_->text();
  for (std::size_t i = 0; i < commodities->list.size(); ++i)
    if (quoteCommodityTitle(commodities->list[i]) == shown) {
      if (mainPickerView_) mainPickerView_->selectRow(int(i), 0, true);
      row_ = int(i);
      return;
    }
}

void Quote_MainViewController::toolbarButtonTap(platform::ui::Button& button) {
  // The bar of the picker's field applies the pick; a tab's field only ends editing.
  if (txfQuoteInfoName_ && txfQuoteInfoName_->isEditing())
    applyCommodity(row_);
  else
    TradeKit_MainViewController::toolbarButtonTap(button);
}

// The row is checked against the list as it is now, which may differ from the one the wheel
// showed. A row out of range changes no commodity, but the picker still closes and the view's
// frame is restored.
void Quote_MainViewController::applyCommodity(int row) {
  const auto commodities = state_ ? state_->commodities() : nullptr;
  if (commodities && row >= 0 && std::size_t(row) < commodities->list.size()) {
    state_->setCommodityInfo(commodities->list[std::size_t(row)]);
    updataQuotation();
    // The state already holds the new commodity when the tab is told, so the tab can read it from
    // there. A tab that is not a follower gives null and is passed over.
    if (auto* follower = dynamic_cast<Quote_CommodityFollower*>(childViewController().get()))
      follower->commodityDidChange();
  }
  if (txfQuoteInfoName_) txfQuoteInfoName_->resignFirstResponder();
  recoverViewFrame();
}

// Does nothing without a session or a chosen commodity, whatever the button's state, since the
// method can also be called directly.
void Quote_MainViewController::buttonGoQuotation() {
  if (!state_) return;
  const auto chosen = state_->commodityInfo();
  if (chosen) TradeKit_openQuotation(*this, *state_, Quote_MemoryData::kTradeModelID, chosen->commodityID.value_or(""));
}

void Quote_registerScreens() {
  using platform::ui::Storyboard;
  const auto registered = Storyboard::registeredScreens();
  const auto taken = [&](const std::string& board, const std::string& identifier) {
    return std::find(registered.begin(), registered.end(), std::pair(board, identifier)) != registered.end();
  };
  // The main screen's entry stands for the whole set: once it is there, a later call returns
  // before registering anything.
  if (taken(QuoteTrade::kStoryboard, QuoteTrade::kMainIdentifier)) return;
  Storyboard::registerScreen(QuoteTrade::kStoryboard, QuoteTrade::kMainIdentifier,
                             [] { return std::make_shared<Quote_MainViewController>(); });
  Quote_registerTabs();
  Quote_registerQueryScreens();
  Quote_registerEnquiryScreens();
  Storyboard::registerScreen(QuoteTrade::kOneOrderIdentifier, QuoteTrade::kOneOrderIdentifier,
                             [] { return std::make_shared<Quote_OneOrderViewController>(); });
  // Looks up the session each time it is called rather than at registration, so it gives the
  // trader logged on at that moment, or nothing without a session.
  const auto trader = [] {
    const auto state = Quote_MemoryData::current();
    return state ? std::optional<std::string>(state->session().traderID) : std::nullopt;
  };
  TradeKit_registerStandIns<Quote_EntryStandInVC>(QuoteTrade::kStoryboard, Quote_MainViewController::tabIdentifiers(), "",
                                                  "", trader);
  // The query menu's screens not built yet stand in under their storyboards.
  for (const auto& section : Query_EnquiryViewController::entries())
    for (const auto& entry : section)
      TradeKit_registerStandIns<Quote_EntryStandInVC>(entry.storyboard, {entry.identifier}, "", "", trader);
}
