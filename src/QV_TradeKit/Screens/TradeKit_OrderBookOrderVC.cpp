/*
 * Runs one order screen, buying or selling by its side, as a form that serves as the header of a
 * table of holdings. A commodity enters through showCommodity, which starts its quotes while the
 * screen is on show; quotes come back through takeQuote and fill the price panel and the depth
 * rows. delegateType_ and cmType_ decide which controls appear, and changeTrade has to follow a
 * change of either. An order goes from entry through the refusal check and the confirming card to
 * sendConfirmed. Answers about quantity and holdings test alive_ first, and quantityAsked_ drops
 * quantity answers that came too late.
 */
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderVC.h"

#include <algorithm>
#include <cmath>

#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookDefaults.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiTypes.h"

namespace {

// Red marks a price above the reference and green one below it, as Chinese markets do and the
// reverse of the Western habit.
const QColor kObRise(255, 0, 0);
const QColor kObFall(0, 153, 0);
const QColor kObBlack(0, 0, 0);
const QColor kObDepthBackground(215, 214, 214);

constexpr int kObRowHeight = 30;
constexpr int kObLimitRowHeight = 24;
constexpr int kObGap = 6;

// Callers read a result of 0 as "no figure", so a price sent as "0.00" is drawn as "--" rather
// than as a zero.
double obNumber(const std::string& text) { return platform::numtext::doubleValue(text); }

}  // namespace

// Keeps the address of types, not a copy: the list must outlive the screen, and a temporary passed
// here would leave types_ dangling.
TradeKit_OrderBookOrderVC::TradeKit_OrderBookOrderVC(TradeKit_ScreenModule module, Side side,
                                                     const TradeKit_OrderBookOrderTypes& types)
    : TradeKit_TableScreen(std::move(module)), side_(side), types_(&types) {}

TradeKit_OrderBookOrderVC::~TradeKit_OrderBookOrderVC() = default;

// ---- building ----

void TradeKit_OrderBookOrderVC::loadView() {
  // The table comes first because buildForm ends in a layout, which hands the form to the table as
  // its header.
  loadTable("orderBookOrder", "orderBookOrderTable", QColor(240, 240, 240), true);
  buildForm();
}

// Creates the controls once and gives none of them a place; layoutForm does that, and runs again
// whenever the mode or the number of levels changes. What differs between buying and selling is
// the side colour and the text keys, so both screens share this code.
void TradeKit_OrderBookOrderVC::buildForm() {
  using namespace platform::ui;
  const QColor side = TradeKit_orderBookSideColour(!isSell());
  form_ = new View;
  form_->setObjectName(QStringLiteral("orderBookForm"));
  form_->setBackgroundColor(QColor(255, 255, 255));
  auto field = [&](const char* name, QWidget* parent) {
    return TradeKit_formField(parent, name, kTradeKit_IdleColour, this);
  };
  auto button = [&](const char* name, const QString& title, QWidget* parent, std::function<void()> tapped) {
    auto* b = TradeKit_formButton(parent, name, title, std::move(tapped));
    b->setTitleFont(QFont(b->font().family(), 13));
    b->setBackgroundColor(kTradeKit_IdleColour);
    return b;
  };

  commodityTF_ = field("commodityTF", form_);
  commodityTF_->setBorder(1, side);
  // The picker set as input view fills this field, so there is nothing to type and no caret to
  // show.
  commodityTF_->setCaretHidden(true);
  commodityTF_->setPlaceholder(text("tfCommodityPlaceholder"));
  commodityPicker_ = new Picker;
  commodityPicker_->setObjectName(QStringLiteral("commodityPicker"));
  commodityTF_->setInputView(commodityPicker_);
  // The picker's row is used as an index into commodities_, so both must list the commodities in
  // the same order. clear() goes first, or a price and quantity meant for the former commodity
  // would stay. Unlike a search or a tapped holding, a pick is not announced and changes this form
  // alone.
  commodityPicker_->addSelectAction([this](Picker&, int row, int) {
    if (row < 0 || row >= static_cast<int>(commodities_.size())) return;
    clear();
    showCommodity(commodities_[static_cast<std::size_t>(row)]);
  });
  searchBtn_ = button("searchBtn", text("searchCommodity"), form_, [this] { searchCommodity(); });
  searchBtn_->setBackgroundColor(side);
  searchBtn_->setCornerRadius(6);

  // The type buttons: "rbBtn" open, "rotBtn" close, "turnBtn" turn.
  const char* const typeNames[3] = {"rbBtn", "rotBtn", "turnBtn"};
  // The bound of 3 protects typeNames, whatever the length of the list. Each handler holds its own
  // copy of the type's code and hands it to selectOrderType.
  for (std::size_t i = 0; i < types_->size() && i < 3; ++i) {
    const TradeKit_OrderBookOrderType& t = (*types_)[i];
    const std::string code = t.type;
    typeBtns_.push_back(button(typeNames[i], text(isSell() ? t.sellKey : t.buyKey), form_,
                               [this, code] { selectOrderType(code); }));
  }
  const char* modeKeys[3] = {"closeModeNormal", "closeModeTime", "closeModePrice"};
  // Modes count from 1 while the array counts from 0: the button at index 0 stands for cmType_
  // "1", the one at index 2 for "3". changeTrade relies on the same shift when it colours them.
  for (int i = 0; i < 3; ++i) {
    auto* mode = button(QStringLiteral("closeMode%1").arg(i + 1).toLatin1().constData(), text(modeKeys[i]), form_,
                        [this, i] { closeModeClicked(i + 1); });
    // A narrow phone's third of the column takes the whole text in a smaller font.
    mode->setAdjustsFontSizeToFitWidth(true);
    modeBtns_[static_cast<std::size_t>(i)] = mode;
  }

  // The two extra fields sit in row views of their own, so layoutForm hides a field by hiding its
  // row.
  assignTypeRow_ = new View(form_);
  assignTypeRow_->setObjectName(QStringLiteral("assignTypeRow"));
  assignTypeTF_ = field("assignTypeTF", assignTypeRow_);
  assignTypeTF_->setCaretHidden(true);
  assignPicker_ = new Picker;
  assignPicker_->setObjectName(QStringLiteral("assignPicker"));
  // The order of the titles matters: assignTypeChosen turns row 0 into assignType_ 1 (today) and
  // any other row into 2 (history).
  assignPicker_->setTitles({text("assignToday"), text("assignHistory")});
  assignTypeTF_->setInputView(assignPicker_);
  assignPicker_->addSelectAction([this](Picker&, int row, int) { assignTypeChosen(row); });
  assignPriceRow_ = new View(form_);
  assignPriceRow_->setObjectName(QStringLiteral("assignPriceRow"));
  assignPriceTF_ = field("assignPriceTF", assignPriceRow_);
  assignPriceTF_->setKeyboardType(KeyboardType::DecimalPad);
  assignPriceTF_->setPlaceholder(text("assignPricePlaceholder"));

  // Both limits start without a title; showCommodity writes the commodity's limits into them, and
  // limitClicked ignores a button that still has none.
  lowestBtn_ = button("lowestPrice", QString(), form_, [this] { lowestBtnClicked(); });
  highestBtn_ = button("highestPrice", QString(), form_, [this] { highestBtnClicked(); });
  for (Button* limit : {lowestBtn_, highestBtn_}) {
    limit->setBackgroundColor(QColor(255, 255, 255));
    limit->setTitleColor(side);
    limit->setTitleFont(systemFont(12));
    limit->setAdjustsFontSizeToFitWidth(true, 11.0 / 12);
  }
  priceTF_ = field("priceTF", form_);
  priceTF_->setKeyboardType(KeyboardType::DecimalPad);
  priceTF_->setPlaceholder(text("orderPrice"));  // short: the field is narrow on small phones
  // The quantity available is asked for with the price, so a changed price needs a new question.
  // It is asked when editing ends, which spares a request for each digit. Code that sets the price
  // itself has to call searchBSQuanrity too, as limitClicked and depthRowTapped do.
  priceTF_->addAction(TextFieldEvent::EditingDidEnd, [this](TextField&) { searchBSQuanrity(); });

  minusBtn_ = button("reduceQuantity", QStringLiteral("-"), form_, [this] { reduceQuantity(); });
  plusBtn_ = button("addQuantity", QStringLiteral("+"), form_, [this] { addQuantity(); });
  minusBtn_->setBackgroundColor(side);
  plusBtn_->setBackgroundColor(side);
  quantityTF_ = field("quantityTF", form_);
  quantityTF_->setKeyboardType(KeyboardType::NumberPad);
  quantityTF_->setPlaceholder(text("orderQuantity"));
  // Starts with a storehouse number of 0. An answer in searchBSQuanrity raises it to the quantity
  // available, and clear() puts it back to 0.
  keypad_ = new TradeKit_PriceNumberKeyboardView(keypadLook(), quantityTF_, 0, {});
  quantityTF_->setDelegate(this);  // the form filters the quantity typed

  ableCaption_ = new Label(form_);
  ableCaption_->setObjectName(QStringLiteral("ableTradeLabel"));
  ableCaption_->setFont(QFont(ableCaption_->font().family(), 12));
  ableCaption_->setTextColor(QColor(102, 102, 102));
  ableLabel_ = new Label(form_);
  ableLabel_->setObjectName(QStringLiteral("ableLabel"));
  ableLabel_->setTextColor(side);
  submitBtn_ = button("submitBtn", text(isSell() ? "submitSell" : "submitBuy"), form_, [this] { submitOrderClicked(); });
  platform::ui::setFormReturnButton(form_, submitBtn_);
  submitBtn_->setBackgroundColor(side);
  // A second colour for the disabled state shows that the button is out of use while an order is
  // being confirmed or sent.
  submitBtn_->setBackgroundColor(kTradeKit_IdleColour, ControlState::Disabled);

  panel_ = new View(form_);
  panel_->setObjectName(QStringLiteral("priceInfoBackgroundView"));
  panel_->setBackgroundColor(kObDepthBackground);
  // Makes a caption and its value and returns the value. The "line" property goes on the caption
  // alone: layoutForm finds captions by it and places the values from an array, so a new figure
  // needs a line number here and an entry there.
  auto figure = [&](const char* captionKey, const char* name, int line) {
    auto* caption = new Label(text(captionKey), panel_);
    caption->setFont(QFont(caption->font().family(), 12));
    caption->setProperty("line", line);
    caption->setObjectName(QStringLiteral("caption_") + QString::fromLatin1(name));
    auto* value = new Label(QStringLiteral("--"), panel_);
    value->setObjectName(QString::fromLatin1(name));
    value->setFont(QFont(value->font().family(), 12));
    value->setTextAlignment(Qt::AlignRight);
    value->setAdjustsFontSizeToFitWidth(true);
    return value;
  };
  lastLabel_ = figure("lastPrice", "lastPriceLabel", 0);
  changeLabel_ = figure("chaPrice", "chaPriceLabel", 1);
  highLabel_ = figure("highPrice", "highPriceLabel", 2);
  lowLabel_ = figure("lowPrice", "lowPriceLabel", 3);
  // Five rows are made for each side whatever the number of levels, and layoutForm hides the
  // surplus. Sell rows come first, so depthButtons_ holds them at 0 to 4 and the buy rows at 5 to
  // 9; layoutForm and reloadDepth count on that order.
  for (int side2 = 0; side2 < 2; ++side2)
    for (int r = 0; r < 5; ++r) {
      const bool sellSide = side2 == 0;
      auto* row = new Button(QString(), panel_, Button::Type::Custom);
      row->addAction([this, sellSide, r](Button&) { depthRowTapped(sellSide, r); });
      depthButtons_.push_back(row);
      std::array<Label*, 3> labels{};
      // The three labels are, in order, the level's name, its price and its quantity; depthRows
      // and reloadDepth address them by these positions.
      for (int tag = 0; tag < 3; ++tag) {
        labels[static_cast<std::size_t>(tag)] = new Label(QStringLiteral("--"), row);
        labels[static_cast<std::size_t>(tag)]->setTag(tag + 1);
        labels[static_cast<std::size_t>(tag)]->setFont(systemFont(12));
        labels[static_cast<std::size_t>(tag)]->setAdjustsFontSizeToFitWidth(true);
        labels[static_cast<std::size_t>(tag)]->setMinimumScaleFactor(11.0 / 12);
        // Labels cover the row's button, so they let the mouse through; otherwise a tap on a
        // figure would not reach depthRowTapped.
        labels[static_cast<std::size_t>(tag)]->setAttribute(Qt::WA_TransparentForMouseEvents);
      }
      (sellSide ? sellRows_ : buyRows_).push_back(labels);
    }
  // The edited field and the form's button stay above a keypad or picker.
  const QList<TextField*> fields = form_->findChildren<TextField*>();
  keepEditedFieldsInSight({fields.begin(), fields.end()});
  // This lays out the form as well, so it has to stay behind the creation of the last control.
  changeTrade();
  reloadDepth();
}

// Places the whole form from the screen width, the close mode and the number of levels shown.
// Fields run down the left column with y as the running top, the quote panel stands at the right,
// and the taller of the two sets the height of the table header.
void TradeKit_OrderBookOrderVC::layoutForm() {
  const int width = platform::ui::Screen::width();
  // Whole-number division rounds down: at a width of 375 the panel gets 160 and left becomes 375 -
  // 160 - 4 = 211. The commodity field then runs from 8 to 161 and the search button from 165 to
  // 209.
  const int panelWidth = width * 3 / 7;
  const int left = width - panelWidth - 4;  // the fields' column
  int y = 8;
  commodityTF_->setGeometry(8, y, left - 8 - 50, kObRowHeight);
  TradeKit_fitFieldText(*commodityTF_);
  searchBtn_->setGeometry(left - 46, y, 44, kObRowHeight);
  y += kObRowHeight + kObGap;
  const int count = static_cast<int>(typeBtns_.size());
  // The number of types is the divisor, so the list must not be empty. With left at 211 and three
  // types each button is (211 - 8 - 8) / 3 = 65 wide, and they start at 8, 77 and 146, the last
  // ending exactly at 211.
  const int typeWidth = (left - 8 - 4 * (count - 1)) / count;
  for (int i = 0; i < count; ++i) typeBtns_[static_cast<std::size_t>(i)]->setGeometry(8 + i * (typeWidth + 4), y, typeWidth, 28);
  y += 28 + kObGap;
  // Hidden mode buttons take no space: y moves on only when they are shown, so the fields below
  // close up.
  const bool close = choosesCloseMode();
  for (auto* b : modeBtns_) b->setVisible(close);
  if (close) {
    const int third = (left - 8 - 8) / 3;
    for (int i = 0; i < 3; ++i) modeBtns_[static_cast<std::size_t>(i)]->setGeometry(8 + i * (third + 4), y, third, 26);
    y += 26 + kObGap;
  }
  // Mode "2" needs the choice between today and history, mode "3" a price. Both rows share one
  // place, so at most one is visible. Testing close as well keeps a mode left over in cmType_ from
  // showing a row when there is no mode to choose.
  const bool byTime = close && cmType_ == "2";
  const bool byPrice = close && cmType_ == "3";
  assignTypeRow_->setVisible(byTime);
  assignPriceRow_->setVisible(byPrice);
  if (byTime || byPrice) {
    platform::ui::View* row = byTime ? assignTypeRow_ : assignPriceRow_;
    row->setGeometry(8, y, left - 8, kObRowHeight);
    (byTime ? assignTypeTF_ : assignPriceTF_)->setGeometry(0, 0, left - 8, kObRowHeight);
    y += kObRowHeight + kObGap;
  }
  // The price limits on a row of their own, wide enough for a price of
  // nine figures; the price field under them.
  const int limitWidth = (left - 8 - 4) / 2;
  lowestBtn_->setGeometry(8, y, limitWidth, kObLimitRowHeight);
  // Set from the right edge, so a pixel lost in the halving falls into the gap. With left at 211
  // each button is 99 wide: the lowest ends at 107 and the highest starts at 112.
  highestBtn_->setGeometry(left - limitWidth, y, limitWidth, kObLimitRowHeight);
  y += kObLimitRowHeight + 2;
  priceTF_->setGeometry(8, y, left - 8, kObRowHeight);
  y += kObRowHeight + kObGap;
  minusBtn_->setGeometry(8, y, 30, kObRowHeight);
  quantityTF_->setGeometry(40, y, left - 8 - 64, kObRowHeight);
  plusBtn_->setGeometry(left - 30, y, 30, kObRowHeight);
  y += kObRowHeight + kObGap;
  ableCaption_->setGeometry(8, y, 60, 20);
  ableLabel_->setGeometry(70, y, left - 70, 20);
  y += 20 + kObGap;
  submitBtn_->setGeometry(8, y, left - 8, 36);
  // Measures the foot of the fields, which stand at the left; leftBottom further down measures the
  // panel at the right. The larger of the two is used, so the names do not affect the result.
  const double rightBottom = y + 36 + 10;

  const int levels = TradeKit_depthLevelsShown(levels_.size());
  const double rowHeight = TradeKit_depthRowHeight(levels);
  panel_->setGeometry(left + 4, 8, panelWidth - 4, static_cast<int>(depthPanelHeight()));
  const int innerWidth = panelWidth - 4;
  // The search stops at direct children because the labels inside the depth rows belong to their
  // buttons. Value labels are found too, but have no "line" property, get -1 and are skipped.
  for (QWidget* label : panel_->findChildren<platform::ui::Label*>(QString(), Qt::FindDirectChildrenOnly)) {
    const int line = label->property("line").isValid() ? label->property("line").toInt() : -1;
    if (line >= 0) label->setGeometry(4, 2 + line * 20, innerWidth / 2 - 4, 20);
  }
  platform::ui::Label* const values[4] = {lastLabel_, changeLabel_, highLabel_, lowLabel_};
  for (int i = 0; i < 4; ++i) values[i]->setGeometry(innerWidth / 2, 2 + i * 20, innerWidth / 2 - 4, 20);
  // Four figure lines of 20 starting at 2 end at 82, so the depth rows begin just below them, at
  // 83.
  const int depthTop = 81 + 2;
  for (std::size_t i = 0; i < depthButtons_.size(); ++i) {
    const bool sellSide = i < 5;
    const int r = static_cast<int>(i % 5);
    const bool shown = r < levels;
    depthButtons_[i]->setVisible(shown);
    if (!shown) continue;
    // Row heights may be fractional, so the product is cut to whole pixels, not the height itself,
    // and the error does not add up from row to row. Buy rows follow the sell rows after one extra
    // pixel. With 5 levels of 20.5, the first buy row starts at 83 + 102 + 1 = 186.
    const int top = depthTop + static_cast<int>((sellSide ? r : levels + r) * rowHeight) + (sellSide ? 0 : 1);
    depthButtons_[i]->setGeometry(0, top, innerWidth, static_cast<int>(rowHeight));
    const auto& labels = (sellSide ? sellRows_ : buyRows_)[static_cast<std::size_t>(r)];
    // The level's name is short, its price the widest figure.
    const int nameWidth = innerWidth * 24 / 100;
    // Name and price take 24 and 46 hundredths, and the quantity what is left. An inner width of
    // 156 gives 37, 71 and 156 - 37 - 71 - 3 = 45.
    const int priceWidth = innerWidth * 46 / 100;
    labels[0]->setGeometry(3, 0, nameWidth - 3, static_cast<int>(rowHeight));
    labels[1]->setGeometry(nameWidth, 0, priceWidth, static_cast<int>(rowHeight));
    labels[2]->setGeometry(nameWidth + priceWidth, 0, innerWidth - nameWidth - priceWidth - 3, static_cast<int>(rowHeight));
  }
  const double leftBottom = 8 + depthPanelHeight() + 10;
  cellHeight_ = std::max(leftBottom, rightBottom);
  form_->resize(width, static_cast<int>(std::ceil(cellHeight_)));
  // Handed over again after each resize, so that the table takes up the header's new height.
  if (table_) table_->setTableHeaderView(form_);
}

double TradeKit_OrderBookOrderVC::depthPanelHeight() const {
  return TradeKit_depthPanelHeight(TradeKit_depthLevelsShown(levels_.size()));
}

void TradeKit_OrderBookOrderVC::viewDidLoad() {
  TradeKit_TableScreen::viewDidLoad();
  setLogoTitle();
  // Only the screen on show keeps its holdings current.
  observeOnMain(holdingNotifications(), [this] {
    if (view() && view()->isVisible()) queryHoldings();
  });
  std::weak_ptr<bool> alive = alive_;
  // A commodity chosen on either order screen shows on both forms.
  tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(commodityChangeNotification(), [this, alive](const platform::Notification& note) {
    // The code is copied out because the queued work runs after the notification has been
    // delivered. A notification without a code is ignored.
    const auto* code = note.value<std::string>("buy_commodityID");
    if (!code) return;
    const std::string chosen = *code;
    platform::dispatch::mainQueue().async([this, alive, chosen] {
      if (const auto live = alive.lock(); !live || !*live) return;
      // isClear_ makes reloadDepth draw "--" for prices and quantities until takeQuote accepts a
      // quote. Price, quantity and panel are emptied before the code is looked up, so a code that
      // is not in the list still clears the form but leaves the commodity as it was.
      isClear_ = true;
      clear();
      showQuotePanel(nullptr);
      if (const auto* c = find(chosen)) showCommodity(*c);
    });
  }));
  commodities_ = commodities();
  layoutForm();
}

// Decides what the form shows, by falling priority: a holding to close, a commodity handed over,
// the trader's remembered one, the first in the list, or the one already there. setCommondityID
// and setSellVHolding also call it directly on a visible screen, so it must bear being run again
// without a disappearance in between.
void TradeKit_OrderBookOrderVC::viewWillAppear(bool animated) {
  TradeKit_TableScreen::viewWillAppear(animated);
  // Has to be set before any showCommodity below, which starts quotes only while shown_ is true.
  shown_ = true;
  commodities_ = commodities();
  TradeKit_listCommodities(*commodityPicker_, commodities_);
  const std::optional<std::string> remembered = rememberedCommodity();
  if (handedQuantity_ && handedCode_) {
    // A holding to close: close type, normal mode, its quantity. Where the
    // module turns, the holding's age chooses: today's closes, an earlier
    // one turns, and any other age leaves the type as it was.
    isClear_ = true;
    clear();
    const bool turns = std::any_of(types_->begin(), types_->end(),
                                   [](const TradeKit_OrderBookOrderType& t) { return std::string(t.type) == "3"; });
    if (!turns || handedAge_ == std::optional<std::string>("1"))
      delegateType_ = "2";
    else if (handedAge_ == std::optional<std::string>("2"))
      delegateType_ = "3";
    if (delegateType_ == "2") cmType_ = "1";
    changeTrade();
    // A code missing from the list leaves info_ alone, and the form then goes on with the
    // commodity it had.
    const auto* c = find(*handedCode_);
    if (c) info_ = *c;
    showCommodity(info_);
    // Comes after clear(), which would wipe the quantity handed over.
    quantityTF_->setText(QString::fromStdString(*handedQuantity_));
  } else if (const auto handed = handedCode_ ? handedCode_ : handedCommodity()) {
    // A code from setCommondityID goes before handedCommodity(). An unknown code falls back to the
    // first commodity; with an empty list showCommodity gets nothing and keeps the current one.
    // The price is emptied here but the quantity stays.
    const auto* c = find(*handed);
    priceTF_->setText(QString());
    showCommodity(c ? std::optional(*c) : (commodities_.empty() ? std::nullopt : std::optional(commodities_.front())));
  } else if (remembered && !commodities_.empty()) {
    const auto* c = find(*remembered);
    rbClicked();
    showCommodity(c ? *c : commodities_.front());
  } else if (!info_ && !commodities_.empty()) {
    showCommodity(commodities_.front());
  } else if (info_) {
    // The commodity is unchanged, but viewWillDisappear stopped its quotes, so they are started
    // again.
    startQuotes(info_->code);
  }
  // A hand-over counts once. Left in place, it would refill the form at the next appearance and
  // undo what the user chose since.
  handedCode_.reset();
  handedQuantity_.reset();
  handedAge_.reset();
  table_->setContentOffset(QPointF(0, 0), false);
  std::weak_ptr<bool> alive = alive_;
  // Runs from the main queue after this method has returned; alive_ is tested because the screen
  // may be gone by then.
  platform::dispatch::mainQueue().async([this, alive] {
    if (const auto live = alive.lock(); live && *live) queryHoldings();
  });
  table_->reloadData();
}

void TradeKit_OrderBookOrderVC::viewDidAppear(bool animated) {
  TradeKit_TableScreen::viewDidAppear(animated);
  const std::string flag = guideFlagKey();
  if (!flag.empty())
    TradeKit_GuideOverlay::showOnce(flag, {text("guidePagePrice"), text("guidePageHoldings")},
                                    QStringLiteral("tradeGuideView"));
  addToolbarToKeyboard();
}

// Lowering shown_ keeps a commodity change on the hidden form from starting quotes again. The
// commodity is stored for the trader and taken up by viewWillAppear through rememberedCommodity.
void TradeKit_OrderBookOrderVC::viewWillDisappear(bool animated) {
  TradeKit_TableScreen::viewWillDisappear(animated);
  shown_ = false;
  stopQuotes();
  rememberCommodity();
}

// ---- hand-over ----

void TradeKit_OrderBookOrderVC::setCommondityID(const std::string& commodityID) {
  // The form's controls must exist before a commodity can be shown. On a visible screen
  // viewWillAppear uses up the code at once; otherwise handedCode_ waits for the next appearance.
  loadViewIfNeeded();
  handedCode_ = commodityID;
  if (view()->isVisible()) {
    viewWillAppear(false);
    return;
  }
  // Shown at once; its quotations are polled once the screen appears.
  if (const auto* c = find(commodityID)) showCommodity(*c);
}

void TradeKit_OrderBookOrderVC::setSellVHolding(const std::optional<std::string>& quantity) {
  // An empty quantity counts as none. A quantity without a code is taken to mean the commodity on
  // the form, which also covers a visible screen where setCommondityID has already used up its
  // code.
  loadViewIfNeeded();
  handedQuantity_ = quantity && !quantity->empty() ? quantity : std::nullopt;
  if (handedQuantity_ && !handedCode_ && info_) handedCode_ = info_->code;
  if (view()->isVisible() && handedQuantity_) viewWillAppear(false);
}

// On a visible screen the age must be set after setCommondityID and before setSellVHolding: both
// run viewWillAppear, which reads the age and then resets it.
void TradeKit_OrderBookOrderVC::setHoldingAge(const std::optional<std::string>& age) { handedAge_ = age; }

std::optional<std::string> TradeKit_OrderBookOrderVC::rememberedCommodity() const {
  // The session is a callable that may be unset; then, or with no trader logged in, an empty
  // trader ID means nothing is remembered. Entries are kept by trader, so two traders on one
  // device do not see each other's commodity.
  const TradeKit_TraderSession session = module().session ? module().session() : TradeKit_TraderSession{};
  if (session.traderID.empty()) return std::nullopt;
  return TradeKit_OrderBookDefaults::lastOrderCommodity(session.traderID);
}

void TradeKit_OrderBookOrderVC::rememberCommodity() {
  const TradeKit_TraderSession session = module().session ? module().session() : TradeKit_TraderSession{};
  if (session.traderID.empty() || !info_) return;
  TradeKit_OrderBookDefaults::setLastCommodity(TradeKit_OrderBookDefaults::kLastOrderKey, session.traderID, info_->code);
}

// Gives null for a code not in the list. Use the pointer at once and do not keep it: commodities_
// is replaced on each appearance and reload.
const TradeKit_OrderBookCommodity* TradeKit_OrderBookOrderVC::find(const std::string& code) const {
  return TradeKit_findCommodity(commodities_, code);
}

// ---- commodity ----

void TradeKit_OrderBookOrderVC::reloadCommodities() {
  // Keeps the commodity on the form if the new list still has it, taking its fresh data, and
  // otherwise moves to the first. An empty list changes nothing on the form.
  commodities_ = commodities();
  if (commodities_.empty()) return;
  const auto* same = info_ ? find(info_->code) : nullptr;
  showCommodity(same ? *same : commodities_.front());
}

void TradeKit_OrderBookOrderVC::chooseCommodity(const std::string& commodityID) {
  const auto* c = find(commodityID);
  if (!c) return;
  clear();
  showCommodity(*c);
}

// Brings a commodity onto the form; no value means "show the current one again". Price and
// quantity are left alone, so callers that switch commodity call clear() first.
void TradeKit_OrderBookOrderVC::showCommodity(const std::optional<TradeKit_OrderBookCommodity>& commodity) {
  if (commodity) {
    if (!info_ || info_->code != commodity->code) {
      // The old commodity's levels must not stand under the new name. Three blank levels take
      // their place until a quote arrives, and since their number sets the panel height, the form
      // is laid out before the rows are redrawn.
      levels_.assign(3, {});
      showQuotePanel(nullptr);
      layoutForm();
      reloadDepth();
    }
    info_ = commodity;
  }
  if (!info_) return;
  TradeKit_showCommodityIn(*commodityTF_, *commodityPicker_, commodities_, *info_);
  lowestBtn_->setTitle(QString::fromStdString(platform::numtext::formatC("%.2f", info_->lowerLimit)));
  highestBtn_->setTitle(QString::fromStdString(platform::numtext::formatC("%.2f", info_->upperLimit)));
  if (shown_) startQuotes(info_->code);
  // An opening order waits for a price before asking what is available; closing and turning ask
  // straight away.
  if (delegateType_ != "1") searchBSQuanrity();
}

void TradeKit_OrderBookOrderVC::searchCommodity() {
  std::weak_ptr<bool> alive = alive_;
  // The choice is stored first and then announced. This form takes it up through its own observer,
  // just like the other order screen, so nothing is shown directly here. No code means the search
  // ended without a choice.
  presentSearch([this, alive](std::optional<std::string> code) {
    if (const auto live = alive.lock(); !live || !*live || !code) return;
    rememberCommodityCode(*code);
    announceCommodity(*code);
  });
}

void TradeKit_OrderBookOrderVC::rememberCommodityCode(const std::string& code) {
  const TradeKit_TraderSession session = module().session ? module().session() : TradeKit_TraderSession{};
  if (!session.traderID.empty())
    TradeKit_OrderBookDefaults::setLastCommodity(TradeKit_OrderBookDefaults::kLastOrderKey, session.traderID, code);
}

void TradeKit_OrderBookOrderVC::announceCommodity(const std::string& code) {
  // The key reads "buy_" for both sides; the observer in viewDidLoad looks for exactly this key,
  // so the two must change together.
  platform::NotificationCenter::defaultCenter().post(commodityChangeNotification(), nullptr,
                                                     {{"buy_commodityID", code}});
}

// ---- order type ----

void TradeKit_OrderBookOrderVC::selectOrderType(const std::string& code) {
  // Starts the form afresh for another type. The opening type returns early, without a quantity
  // question; the others go back to close mode "1" and ask at once, after delegateType_ is set,
  // because the question carries the type.
  clear();
  delegateType_ = TradeKit_orderBookType(*types_, code).type;
  if (delegateType_ == "1") {
    changeTrade();
    return;
  }
  cmType_ = "1";
  searchBSQuanrity();
  changeTrade();
}

void TradeKit_OrderBookOrderVC::closeModeClicked(int mode) {
  if (mode < 1 || mode > 3) return;
  cmType_ = std::to_string(mode);
  changeTrade();
}

void TradeKit_OrderBookOrderVC::assignTypeChosen(int row) {
  // The number, not the text, goes out with the order: submitOrderClicked passes assignType_ to
  // the wire.
  assignType_ = row == 0 ? 1 : 2;
  assignTypeTF_->setText(text(row == 0 ? "assignToday" : "assignHistory"));
}

void TradeKit_OrderBookOrderVC::changeTrade() {
  // Redraws whatever depends on delegateType_ and cmType_ and changes neither. The table is
  // reloaded last because a mode row coming or going alters the height of its header.
  TradeKit_lightChoice(typeBtns_, TradeKit_orderBookTypeIndex(*types_, delegateType_), kTradeKit_ChosenColour);
  ableCaption_->setText(text(type().ableKey));
  for (int i = 0; i < 3; ++i)
    modeBtns_[static_cast<std::size_t>(i)]->setBackgroundColor(cmType_ == std::to_string(i + 1) ? kTradeKit_ChosenColour
                                                                                                : kTradeKit_IdleColour);
  if (assignTypeTF_->text().isEmpty()) assignTypeTF_->setText(text(assignType_ == 1 ? "assignToday" : "assignHistory"));
  layoutForm();
  if (table_) table_->reloadData();
}

// Empties what the user typed and what was answered for it. Commodity, order type, close mode and
// the choice of today or history stay.
void TradeKit_OrderBookOrderVC::clear() {
  if (keypad_) keypad_->setStorehouseNumber(0);
  priceTF_->setText(QString());
  quantityTF_->setText(QString());
  assignPriceTF_->setText(QString());
  ableLabel_->setText(QString());
  ++quantityAsked_;  // an answer asked for before is no longer the form's
}

// ---- price and quantity ----

void TradeKit_OrderBookOrderVC::limitClicked(platform::ui::Button* limit) {
  if (limit->currentTitle().isEmpty()) return;
  // The button's title is itself the price: a lower limit of 3120.5 was written as "3120.50" and
  // enters the field in that form.
  priceTF_->setText(limit->currentTitle());
  searchBSQuanrity();
}

void TradeKit_OrderBookOrderVC::reduceQuantity() {
  quantityTF_->setText(TradeKit_steppedQuantity(quantityTF_->text(), false));
}

void TradeKit_OrderBookOrderVC::addQuantity() {
  quantityTF_->setText(TradeKit_steppedQuantity(quantityTF_->text(), true));
}

bool TradeKit_OrderBookOrderVC::textFieldShouldChangeCharacters(platform::ui::TextField& field,
                                                                platform::ui::TextRange /*range*/,
                                                                const QString& replacement) {
  // The quantity takes one digit at a time; deletions always.
  return &field != quantityTF_ || TradeKit_quantityTakesInsertion(field.text(), replacement);
}

void TradeKit_OrderBookOrderVC::searchBSQuanrity() {
  if (!info_) return;
  // Each question gets its own number. If question 4 is still open when a new price asks question
  // 5, answer 4 finds 4 != 5 and is dropped, even if it arrives last.
  const std::uint64_t asked = ++quantityAsked_;
  std::weak_ptr<bool> alive = alive_;
  askAvailable(info_->code, delegateType_, priceTF_->text().toStdString(),
               [this, alive, asked](std::optional<std::string> quantity) {
                 // Only the answer to the latest question counts.
                 if (const auto live = alive.lock(); !live || !*live || asked != quantityAsked_) return;
                 if (!quantity) {
                   ableLabel_->setText(QString());
                   platform::ui::endEditingIn(root_);
                   return;
                 }
                 ableLabel_->setText(QString::fromStdString(*quantity));
                 keypad_->setStorehouseNumber(platform::numtext::longLongValue(*quantity));
               });
}

// ---- quotations ----

void TradeKit_OrderBookOrderVC::takeQuote(const TradeKit_DepthQuote& quote) {
  loadViewIfNeeded();
  // Every form's poll posts under one name: another commodity is not this form's.
  if (!info_ || quote.commodityID != info_->code) return;
  showQuotePanel(&quote);
  // A quote usually changes figures, not the number of levels. Layout and reload are kept for a
  // changed number; the rows themselves are redrawn at each quote.
  const int before = TradeKit_depthLevelsShown(levels_.size());
  levels_ = quote.levels;
  // Real levels are in place now, so reloadDepth may draw figures again; this has to come before
  // that call.
  isClear_ = false;
  if (TradeKit_depthLevelsShown(levels_.size()) != before) {
    layoutForm();
    table_->reloadData();
  }
  reloadDepth();
}

// Compares with the commodity's reference price: at 3500, a price of 3512 is red, 3488 green and
// 3500 black. Without a commodity the reference is 0, so a positive price comes out red.
QColor TradeKit_OrderBookOrderVC::colorOf(const std::string& price) const {
  const double value = obNumber(price);
  const double reference = info_ ? info_->reference : 0;
  if (value > reference) return kObRise;
  if (value < reference) return kObFall;
  return kObBlack;
}

// Called with null to blank the panel, when the commodity changes for instance. A figure of zero
// is treated like a missing one.
void TradeKit_OrderBookOrderVC::showQuotePanel(const TradeKit_DepthQuote* quote) {
  auto show = [this](platform::ui::Label* label, const std::string* value) {
    if (!value || obNumber(*value) == 0) {
      label->setText(QStringLiteral("--"));
      label->setTextColor(kObBlack);
      return;
    }
    label->setText(QString::fromStdString(*value));
    label->setTextColor(colorOf(*value));
  };
  show(highLabel_, quote ? &quote->high : nullptr);
  show(lowLabel_, quote ? &quote->low : nullptr);
  show(lastLabel_, quote ? &quote->last : nullptr);
  // Without a last price or a reference the change has no meaning and stays "--". It is a
  // difference, not a price, so its own sign gives the colour instead of colorOf.
  if (quote && obNumber(quote->last) != 0 && info_ && info_->reference != 0) {
    const double change = obNumber(quote->change);
    changeLabel_->setText(QString::fromStdString(quote->change));
    changeLabel_->setTextColor(change > 0 ? kObRise : change < 0 ? kObFall : kObBlack);
  } else {
    changeLabel_->setText(QStringLiteral("--"));
    changeLabel_->setTextColor(kObBlack);
  }
}

// Reads the texts back from the labels, top row first, so the result is what was last drawn, not
// what levels_ holds.
std::vector<std::array<QString, 3>> TradeKit_OrderBookOrderVC::depthRows(bool sellSide) const {
  std::vector<std::array<QString, 3>> rows;
  const int n = TradeKit_depthLevelsShown(levels_.size());
  for (int r = 0; r < n; ++r) {
    const auto& labels = (sellSide ? sellRows_ : buyRows_)[static_cast<std::size_t>(r)];
    rows.push_back({labels[0]->text(), labels[1]->text(), labels[2]->text()});
  }
  return rows;
}

void TradeKit_OrderBookOrderVC::reloadDepth() {
  const int n = TradeKit_depthLevelsShown(levels_.size());
  // Best prices meet in the middle. With n = 3, sell row 0 shows levels_[2] as "sell3" and row 2
  // shows levels_[0] as "sell1"; below it buy row 0 shows levels_[0] as "buy1".
  for (int r = 0; r < n; ++r) {
    // Asks from the furthest shown down to the best: the last row is "sell1".
    const TradeKit_DepthLevel& ask = levels_[static_cast<std::size_t>(n - 1 - r)];
    const TradeKit_DepthLevel& bid = levels_[static_cast<std::size_t>(r)];
    const auto fill = [this](const std::array<platform::ui::Label*, 3>& labels, const QString& title,
                             const std::string& price, const std::string& quantity) {
      labels[0]->setText(title);
      const bool hasPrice = !isClear_ && obNumber(price) != 0;
      labels[1]->setText(hasPrice ? QString::fromStdString(price) : QStringLiteral("--"));
      labels[1]->setTextColor(hasPrice ? colorOf(price) : kObBlack);
      const bool hasQuantity = !isClear_ && obNumber(quantity) != 0;
      // Quantities are cut to whole numbers, so "12.0" reads "12". Their colour follows the
      // level's price, not the quantity.
      labels[2]->setText(hasQuantity ? QString::number(static_cast<long long>(obNumber(quantity))) : QStringLiteral("--"));
      labels[2]->setTextColor(hasQuantity ? colorOf(price) : kObBlack);
    };
    // Rows named by their level: "sellLevel1" is the best ask.
    depthButtons_[static_cast<std::size_t>(r)]->setObjectName(QStringLiteral("sellLevel%1").arg(n - r));
    depthButtons_[static_cast<std::size_t>(5 + r)]->setObjectName(QStringLiteral("buyLevel%1").arg(r + 1));
    fill(sellRows_[static_cast<std::size_t>(r)], text(("sell" + std::to_string(n - r)).c_str()), ask.sellPrice,
         ask.sellQuantity);
    fill(buyRows_[static_cast<std::size_t>(r)], text(("buy" + std::to_string(r + 1)).c_str()), bid.buyPrice,
         bid.buyQuantity);
  }
}

void TradeKit_OrderBookOrderVC::depthRowTapped(bool sellSide, int row) {
  const int n = TradeKit_depthLevelsShown(levels_.size());
  if (row < 0 || row >= n) return;
  // Mirrors the order used in reloadDepth: with n = 5 a tap on sell row 4 takes levels_[0], the
  // best ask, and buy row 0 takes levels_[0] as well. Should one mapping change, the other must
  // too, or a tap would enter a price other than the one shown.
  const TradeKit_DepthLevel& level = levels_[static_cast<std::size_t>(sellSide ? n - 1 - row : row)];
  const std::string& price = sellSide ? level.sellPrice : level.buyPrice;
  if (price.empty() || obNumber(price) == 0) return;
  priceTF_->setText(QString::fromStdString(price));
  searchBSQuanrity();
  platform::ui::endEditingIn(root_);
}

// ---- the order ----

TradeKit_OrderBookEntry TradeKit_OrderBookOrderVC::entry() const {
  // Takes a copy of the form as it stands, without checking it. A close mode goes along for type
  // "2" alone, where an empty mode counts as "1"; other types send an empty one.
  TradeKit_OrderBookEntry e;
  e.commodityID = commodityTF_->text().isEmpty() || !info_ ? std::string() : info_->code;
  e.price = priceTF_->text().toStdString();
  e.quantity = quantityTF_->text().toStdString();
  e.buy = !isSell();
  e.closeMode = delegateType_ == "2" ? (cmType_.empty() ? "1" : cmType_) : std::string();
  e.setOrderType(*types_, delegateType_);
  e.closePrice = assignPriceTF_->text().toStdString();
  return e;
}

void TradeKit_OrderBookOrderVC::submitOrderClicked() {
  loadViewIfNeeded();
  // Refuses a second order while one is on its way or its card is still open.
  if (isSubmitting() || card_) return;
  platform::ui::endEditingIn(root_);
  const TradeKit_OrderBookEntry form = entry();
  // The refusal is the key of a text, not the text itself. info_ is dereferenced for the card
  // further down, so this check has to turn away a form without a commodity.
  if (const auto refusal = TradeKit_orderBookRefusal(form, info_ ? &*info_ : nullptr)) {
    if (module().errors) module().errors->processMessage(text(refusal->c_str()).toStdString());
    return;
  }
  // The order the card shows is the one sent, whatever the form holds by then.
  const TradeKit_OrderSubmitWire wire = TradeKit_orderSubmitWire(form, assignType_);
  // Disabled from here until the card's second callback, the settled action, or a send that did
  // not start enables it again.
  submitBtn_->setEnabled(false);
  card_.showOrderBookCard(
      module().bundleName, isSell() ? type().sellTitleKey : type().buyTitleKey,
      isSell() ? type().sellOKKey : type().buyOKKey,
      TradeKit_orderBookCardRows(module().bundleName, info_->name, info_->code, form.quantity, form.price),
      TradeKit_orderBookSideColour(!isSell()), [this, wire] { sendConfirmed(wire); },
      [this] { submitBtn_->setEnabled(true); });
}

// Sends the order the card confirmed and sorts the outcome: settled frees the button, accepted
// empties the form and reports success, unknown empties it and warns. The wire is passed in, and
// the form is not read again.
void TradeKit_OrderBookOrderVC::sendConfirmed(const TradeKit_OrderSubmitWire& wire) {
  TradeKit_ChangeActions actions = TradeKit_changeActions("TradeKit_OrderBookOrderVC", module());
  actions.settled = [this] { submitBtn_->setEnabled(true); };
  actions.accepted = [this](const TradeKit_ChangeResult&) {
    ableLabel_->setText(QString());
    TradeKit_tellDone(module().bundleName, "orderSuccess", alive_, [this] {
      // A close or turn changed what may be closed.
      if (delegateType_ != "1") {
        searchBSQuanrity();
        queryHoldings();
      }
    });
    // Stands outside the callback above, so the form is emptied whether or not that callback runs.
    clear();
  };
  actions.unknown = [this](const TradeKit_ChangeResult&) {
    // It may stand: nothing is left to send it again with, and the lists
    // query again on the module's notification.
    clear();
    // Asked after clear(), which raises quantityAsked_; the other way round the answer would be
    // dropped as out of date.
    if (delegateType_ != "1") searchBSQuanrity();
    if (module().errors) module().errors->processMessage(text("orderOutcomeUnknown").toStdString());
  };
  const bool sent = TradeKit_sendChange(
      *this, alive_, [&](TradeKit_ChangeExchanger::Done done) { return sendOrder(wire, std::move(done)); },
      std::move(actions));
  // Nothing went out, so the button is freed here, unless an earlier order is still being
  // submitted.
  if (!sent) submitBtn_->setEnabled(!isSubmitting());
}

// ---- holdings ----

void TradeKit_OrderBookOrderVC::queryHoldings() {
  std::weak_ptr<bool> alive = alive_;
  loadHoldings([this, alive](std::optional<std::vector<TradeKit_OrderBookHolding>> rows) {
    if (const auto live = alive.lock(); !live || !*live) return;
    // A failed query ends the pull and keeps the rows.
    if (rows) holdings_ = std::move(*rows);
    table_->reloadData();
    if (auto* header = table_->refreshHeader()) header->endRefreshing();
  });
}

void TradeKit_OrderBookOrderVC::holdingRowTapped(int row) {
  if (row < 0 || row >= static_cast<int>(holdings_.size())) return;
  // Announced instead of shown directly, so both order forms change to the holding's commodity.
  // The table then scrolls up to the form, which is its header.
  announceCommodity(holdings_[static_cast<std::size_t>(row)].commodityID);
  table_->setContentOffset(QPointF(0, 0), true);
}

void TradeKit_OrderBookOrderVC::goQuotation(int row) {
  // The row comes from a tag set when the cell was drawn, and holdings_ may have been replaced by
  // a shorter list since.
  if (row >= 0 && row < static_cast<int>(holdings_.size())) openQuotation(holdings_[static_cast<std::size_t>(row)].commodityID);
}

int TradeKit_OrderBookOrderVC::numberOfRowsInSection(platform::ui::TableView&, int section) {
  // Section 0 has no rows and carries the column titles as its header. Section 1 holds the
  // holdings, and its header is the "no data" note when there are none.
  return section == 0 ? 0 : static_cast<int>(holdings_.size());
}

double TradeKit_OrderBookOrderVC::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) {
  const auto row = static_cast<std::size_t>(path.row);
  return row < holdings_.size() && !holdings_[row].age.empty() ? kAgedHoldingRowHeight : kHoldingRowHeight;
}

double TradeKit_OrderBookOrderVC::heightForHeaderInSection(platform::ui::TableView&, int section) {
  if (section == 0) return kTitleRowHeight;
  // Must agree with viewForHeaderInSection: a height of 0 goes with no view, the full height with
  // the note.
  return holdings_.empty() ? kNoDataHeight : 0;
}

QWidget* TradeKit_OrderBookOrderVC::viewForHeaderInSection(platform::ui::TableView&, int section) {
  using namespace platform::ui;
  const int width = Screen::width();
  if (section == 0) {
    // Built at the first request and handed out again at later reloads, as is the "no data" note
    // below.
    if (!titleRow_) {
      auto* row = new View(root_);
      row->setObjectName(QStringLiteral("CommodityTitleCell"));
      row->setBackgroundColor(QColor(240, 240, 240));
      const char* keys[5] = {"holdingName", "holdingBuy", "holdingSell", "holdingProfit", "holdingQuotation"};
      const int column = width / 5;
      for (int i = 0; i < 5; ++i) {
        auto* caption = new Label(text(keys[i]), row);
        caption->setFont(systemFont(12));
        caption->setTextColor(QColor(102, 102, 102));
        caption->setTextAlignment(Qt::AlignHCenter);
        // A caption of two parts ("商品/保证金") takes two lines on a narrow phone.
        caption->setNumberOfLines(2);
        caption->setGeometry(i * column + 2, 0, column - 4, static_cast<int>(kTitleRowHeight));
      }
      row->resize(width, static_cast<int>(kTitleRowHeight));
      row->hide();
      titleRow_ = row;
    }
    return titleRow_;
  }
  if (!holdings_.empty()) return nullptr;
  if (!noDataView_) {
    auto* view = TradeKit_noDataNote("holdingNoData", text(module().noDataKey.c_str()), 14);
    view->setParent(root_);
    view->hide();
    noDataView_ = view;
  }
  return noDataView_;
}

platform::ui::TableViewCell* TradeKit_OrderBookOrderVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              platform::ui::IndexPath path) {
  using namespace platform::ui;
  const QString identifier = QStringLiteral("CommodityCollectInfoCell");
  auto* cell = table.dequeueReusableCell(identifier);
  const int width = Screen::width();
  const int column = width / 5;
  // Labels and button are made once for a new cell; a reused one brings them along, so whatever
  // depends on the holding is set after this block.
  if (!cell) {
    cell = new TableViewCell(identifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    TradeKit_cellLabel(cell, "commodityName", {4, 2, column - 4, 18}, 13)->setAdjustsFontSizeToFitWidth(true);
    TradeKit_cellLabel(cell, "margin", {4, 20, column - 4, 18}, 11, QColor(102, 102, 102));
    for (const char* name : {"buyLabel", "sellLabel"}) {
      // The first letter picks the column: 'b' is column 1, otherwise 2. At a width of 375 a
      // column is 75, so the buy label starts at 79 and the sell label at 154.
      auto* label = TradeKit_cellLabel(cell, name, {column * (name[0] == 'b' ? 1 : 2) + 4, 2, column - 8, 18}, 12);
      label->setCornerRadius(4);
      label->setTextAlignment(Qt::AlignHCenter);
    }
    TradeKit_cellLabel(cell, "buyEvenPrice", {column + 4, 20, column - 8, 18}, 11, QColor(102, 102, 102))
        ->setTextAlignment(Qt::AlignHCenter);
    TradeKit_cellLabel(cell, "sellEvenPrice", {column * 2 + 4, 20, column - 8, 18}, 11, QColor(102, 102, 102))
        ->setTextAlignment(Qt::AlignHCenter);
    TradeKit_cellLabel(cell, "orderProfit", {column * 3, 2, column, 18}, 12)->setTextAlignment(Qt::AlignHCenter);
    TradeKit_cellLabel(cell, "profitLossRatio", {column * 3, 20, column, 18}, 11)->setTextAlignment(Qt::AlignHCenter);
    TradeKit_rowButton(cell->contentView(), "goQuotation", text("holdingQuotation"),
                       {column * 4 + 6, 7, column - 12, 26}, [this](int row) { goQuotation(row); });
  }
  const TradeKit_OrderBookHolding& h = holdings_[static_cast<std::size_t>(path.row)];
  // A module keeping holdings by age names the age beside the commodity.
  const QString age = h.age.empty() ? QString() : QLatin1Char(' ') + text(h.age == "2" ? "historyQuery" : "todayQuery");
  // A name with its age gets two lines (the row is higher): a fifth of a
  // narrow phone cannot hold both on one line at a readable size.
  auto* name = cell->contentView()->findChild<Label*>(QStringLiteral("commodityName"));
  auto* margin = cell->contentView()->findChild<Label*>(QStringLiteral("margin"));
  // Both shapes are set each time, since a reused cell may have held the other kind. With an age
  // the name fills 2 to 36 and the margin starts at 38; without one the name ends at 20, where the
  // margin begins.
  if (name && margin) {
    const bool aged = !age.isEmpty();
    name->setNumberOfLines(aged ? 2 : 1);
    name->setGeometry(4, 2, column - 4, aged ? 34 : 18);
    margin->setGeometry(4, aged ? 38 : 20, column - 4, 18);
  }
  TradeKit_setCellText(cell, "commodityName", QString::fromStdString(h.commodityName) + age);
  TradeKit_setCellText(cell, "margin", QString::fromStdString(h.margin));
  TradeKit_setCellText(cell, "buyLabel", QStringLiteral("%1/%2").arg(h.buyHolding).arg(h.canBuy));
  TradeKit_setCellText(cell, "sellLabel", QStringLiteral("%1/%2").arg(h.sellHolding).arg(h.canSell));
  TradeKit_setCellText(cell, "buyEvenPrice", QString::fromStdString(h.buyEvenPrice));
  TradeKit_setCellText(cell, "sellEvenPrice", QString::fromStdString(h.sellEvenPrice));
  // The sign comes from the numeric profitValue because profit and ratio are texts, and both
  // figures share the one colour.
  const QColor sign = h.profitValue > 0 ? kObRise : h.profitValue < 0 ? kObFall : kObBlack;
  for (const char* figure : {"orderProfit", "profitLossRatio"})
    if (auto* label = cell->contentView()->findChild<Label*>(QString::fromLatin1(figure))) label->setTextColor(sign);
  TradeKit_setCellText(cell, "orderProfit", QString::fromStdString(h.profit));
  TradeKit_setCellText(cell, "profitLossRatio", QString::fromStdString(h.ratio));
  // A reused cell still has the tag of its former row, and goQuotation would then open another
  // holding's commodity.
  for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.row);
  cell->setObjectName(QStringLiteral("holdingRow%1").arg(path.row));
  return cell;
}

void TradeKit_OrderBookOrderVC::didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path);
  // The selection is taken off first, so the row does not stay marked; rows of section 1 alone are
  // holdings.
  if (path.section == 1) holdingRowTapped(path.row);
}

