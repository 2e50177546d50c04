/*
 * Runs a small order form from a handed-in record to a sent order. The record and address are set
 * first, loadView builds the controls for the record's side, and viewDidLoad opens the channel and
 * starts the queries, whose answers return on the main queue to fill labels, limits and price. A
 * new price or order type leads back to searchBSQuanrity, and form edits end in changeSubmitBtn.
 * Submitting goes from formEntry through the check and the card to submitOrder. Late answers are
 * held off by the shared `alive_` flag, and outdated quantity answers by the counter
 * `quantityAsked_`.
 */
#pragma once

// The quick order window of an order-book module (`Module`, state `State`)
// that the quotation detail screen lays over its bottom: one side (buy or
// sell, fixed by the record handed in) of one commodity, the module's order
// types (open and close, and turn-date's turn), the
// price (the limit buttons, the prices the detail screen's book posts as
// "quotationSenderPrice", or the best price of the other side at start) and
// the quantity with its keypad. It works without the module's session, on a
// channel of its own to the address handed in, for the record's trader and
// session: "query_commodity", "commodity_data_query",
// "query_buy_or_sell_quantity" and "directfirmbreed_query" run off the main
// thread at start; the order goes once per confirmation through the kit's
// exchanger on that channel. An accepted order posts
// Module::kOrderNotification and the alert's button closes the window; a
// refusal shows its message and keeps the fields; a lost reply says the
// outcome is unknown, empties price and quantity and posts the notification
// so the lists look again. A code that ends the session closes the window and ends
// the module's state with its message when that state is the same trader's,
// else only shows the message. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderOf.h"
#include "QV_TradeKit/Screens/TradeKit_QuickOrderPresets.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/TextInput.h"

// The control pointers are null until loadView has run, so the actions that read or write fields
// need a loaded view. The controls are created under `root_`, and the pointers kept here are for
// reaching them, not for deleting them.
template <class State, class Module>
class TradeKit_OrderBookQuickOf : public TradeKit_BaseViewController,
                                  public TradeKit_QuickOrderPresets,
                                  public TradeKit_PriceNumberKeyboardViewDelegate,
                                  public platform::ui::TextFieldDelegate {
 public:
  static constexpr int kHeight = 230;
  // The same key is given to the exchanger when the order is sent and when submitBtnClicked asks
  // whether one is in flight; the two uses must match or a second tap would get through.
  static constexpr const char* kSubmitKey = "order_submit";

  // Just the address of `types` is kept, so the table must live at least as long as the window.
  explicit TradeKit_OrderBookQuickOf(TradeKit_ScreenModule module,
                                     const TradeKit_OrderBookOrderTypes& types = TradeKit_orderBookOpenClose())
      : TradeKit_BaseViewController(std::move(module)), types_(&types) {}
  // Callbacks already queued still hold a bare `this`. They also hold a weak pointer to this flag
  // and give up when it has expired or reads false.
  ~TradeKit_OrderBookQuickOf() override { *alive_ = false; }

  // Call this before the view loads. The side picks colours and texts in loadView, and the trader
  // and session go into the exchanger in viewDidLoad, so a later change would leave those as they
  // were.
  void setOneOrderVO(const OneOrderVO& order) override { oneOrderVO_ = order; }
  // Read once, in viewDidLoad; setting it later opens no channel.
  void setCommodityURL(const std::string& url) override { commodityURL_ = url; }
  const OneOrderVO& oneOrderVO() const { return oneOrderVO_; }
  // Zero means buy and any other value sell; colours, texts, the quantity request and the order
  // itself follow this one test.
  bool isSell() const { return oneOrderVO_.buyOrSell != 0; }
  const std::string& delegateType() const { return delegateType_; }
  const std::optional<TradeKit_OrderBookCommodity>& rec() const { return rec_; }
  platform::ui::TextField* priceTF() const { return priceTF_; }
  platform::ui::TextField* quantityTF() const { return quantityTF_; }
  platform::ui::Label* canTradeLabel() const { return canTradeLabel_; }
  platform::ui::Button* submitBtn() const { return submitBtn_; }
  bool isClosed() const { return closed_; }
  // The commodity, its quotation and the direct breeds have answered.
  bool isLoaded() const { return loadsAnswered_ >= 3; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_.card(); }
  const std::string& orderType() const { return delegateType_; }

  // ---- actions ----
  void selectOrderType(const std::string& type) { changeType(TradeKit_orderBookType(*types_, type).type); }
  void rbBtnClicked() { selectOrderType("1"); }
  void rotBtnClicked() { selectOrderType("2"); }
  // Stepping does not ask for the available quantity again, because that request carries
  // commodity, side, type and price but not the quantity typed.
  void reduseBtnClicked() {
    quantityTF_->setText(TradeKit_steppedQuantity(quantityTF_->text(), false));
    changeSubmitBtn();
  }
  void addBtnClicked() {
    quantityTF_->setText(TradeKit_steppedQuantity(quantityTF_->text(), true));
    changeSubmitBtn();
  }
  void lowestBtnClicked() { limitClicked(lowestBtn_); }
  void highestBtnClicked() { limitClicked(highestBtn_); }
  // A price posted by the quotation screen, as text: a positive one fills the field.
  void changPrice(const std::string& price) {
    // A zero or negative posted price leaves the field as it is instead of wiping what stands
    // there.
    if (platform::numtext::doubleValue(price) <= 0) return;
    priceTF_->setText(QString::fromStdString(TradeKit_twoDecimals(price)));
    changeSubmitBtn();
    // The available quantity depends on the price, so the old figure no longer fits.
    searchBSQuanrity();
  }
  void searchBSQuanrity() {
    // With an empty address no channel was made, and the call does nothing.
    if (!channel_) return;
    using Reply = typename Module::QuantityReply;
    // The request is a snapshot of type and price as they are now; later edits need a call of
    // their own.
    auto request = TradeKit_quantityRequest(newRequest<typename Module::QuantityRequest>(),
                                            oneOrderVO_.commodityID.value_or(""), !isSell(), delegateType_,
                                            priceTF_->text().toStdString());
    // Numbers the questions so that only the newest answer counts. If question 4 is still out when
    // 5 is asked, the counter stands at 5 and the answer to 4 is dropped even if it comes last.
    const std::uint64_t asked = ++quantityAsked_;
    std::weak_ptr<bool> alive = alive_;
    fetch<Reply>(request, [this, alive, asked](const TradeKit_ChangeResult& result) {
      if (const auto live = alive.lock(); !live || !*live || asked != quantityAsked_) return;
      // Failures go to showFailure through the callback, which can close the window if the code
      // ends the session.
      const auto quantity = TradeKit_availableQuantityOf<Reply>(
          result, module().errors, [this](const TradeKit_ChangeResult& failure) { showFailure(failure); });
      // Without a quantity the label is emptied, so a figure for another price or type does not
      // linger; the keypad keeps the number it had.
      canTradeLabel_->setText(QString::fromStdString(quantity.value_or("")));
      if (quantity) keypad_->setStorehouseNumber(platform::numtext::longLongValue(*quantity));
    });
  }
  void submitBtnClicked() {
    // Ignores a tap while a confirmation card is held or an order is on its way, so a double tap
    // cannot bring up a second card or send twice.
    if (card_ || (exchanger_ && exchanger_->isInFlight(kSubmitKey))) return;
    platform::ui::endEditingIn(root_);
    TradeKit_OrderBookEntry entry = formEntry();
    // Takes the figure on the label at this moment. A quantity question still in flight answers in
    // a later turn of the main queue and has no part in this check.
    entry.available = canTradeLabel_->text().toStdString();
    // Stands in until the commodity's record has arrived, so the check always has a commodity to
    // work with; it carries the code and otherwise default values.
    TradeKit_OrderBookCommodity none;
    none.code = entry.commodityID;
    // A refusal is a text key, not a message. It is looked up in the module's bundle, and no card
    // is shown.
    if (const auto refusal = TradeKit_orderBookRefusal(entry, rec_ ? &*rec_ : &none)) {
      TradeKit_presentAlert("Main.bundle", text(refusal->c_str()).toStdString());
      return;
    }
    const TradeKit_OrderBookOrderType& type = TradeKit_orderBookType(*types_, delegateType_);
    // The order the card shows is the one sent.
    const TradeKit_OrderSubmitWire wire = TradeKit_orderSubmitWire(entry, 1);
    // The confirm block holds its own copy of `wire`. A price posted by the quotation screen while
    // the card is up changes the field, but neither the card nor the order.
    card_.showOrderBookCard(module().bundleName, isSell() ? type.sellTitleKey : type.buyTitleKey,
                            isSell() ? type.sellOKKey : type.buyOKKey,
                            TradeKit_orderBookCardRows(module().bundleName, rec_ ? rec_->name : std::string(),
                                                       entry.commodityID, entry.quantity, entry.price),
                            sideColour(), [this, wire] { submitOrder(wire); });
  }
  // Reached from the cancel button, the success alert and the end of a session. The flag is set
  // before anything else, so a second call returns at once.
  void closeView() {
    if (closed_) return;
    closed_ = true;
    platform::ui::endEditingIn(root_);
    removeFromParentViewController();
  }

  // Edits through the keypad arrive here, while text typed into a field comes through
  // textFieldShouldChangeCharacters; both lead to the same button refresh.
  void numberDidChange(void*, platform::ui::TextField&) override { changeSubmitBtn(); }
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange,
                                       const QString& replacement) override {
    std::weak_ptr<bool> alive = alive_;
    // At this point the field still holds the text from before the edit. Checking the button in a
    // later turn of the main queue lets it see the new text.
    platform::dispatch::mainQueue().async([this, alive] {
      if (const auto live = alive.lock(); live && *live) changeSubmitBtn();
    });
    // The insertion rule applies to the quantity alone; changes to the price field are let through
    // here.
    return &field != quantityTF_ || TradeKit_quantityTakesInsertion(field.text(), replacement);
  }

 protected:
  QString text(const char* key) const { return platform::ui::Bundle::named(module().bundleName).text(key); }

  void loadView() override {
    using namespace platform::ui;
    root_ = new View;
    root_->setObjectName(QStringLiteral("orderBookQuickOrder"));
    root_->setBackgroundColor(QColor(255, 255, 255));
    const int width = Screen::width();
    root_->resize(width, kHeight);
    // Taken once for the whole build, which is one reason the record must be set before the view
    // loads.
    const QColor side = sideColour();
    auto label = [&](const char* name, QRect frame, int size) {
      auto* l = new Label(root_);
      l->setObjectName(QString::fromLatin1(name));
      l->setFont(QFont(l->font().family(), size));
      l->setGeometry(frame);
      return l;
    };
    auto button = [&](const char* name, const QString& title, QRect frame, std::function<void()> tapped) {
      auto* b = TradeKit_formButton(root_, name, title, std::move(tapped));
      b->setGeometry(frame);
      return b;
    };
    auto field = [&](const char* name, QRect frame) {
      auto* f = TradeKit_formField(root_, name, side, this);
      f->setGeometry(frame);
      return f;
    };
    commodityNameLabel_ = label("commdityNameLabel", {8, 6, width / 2 - 8, 22}, 15);
    tradeIDLabel_ = label("tradeIDLabel", {width / 2, 6, width / 2 - 8, 22}, 12);
    tradeIDLabel_->setTextAlignment(Qt::AlignRight);
    tradeIDLabel_->setAdjustsFontSizeToFitWidth(true);
    // Width of the two bottom buttons, with 8 points at each edge and between them. On a 320 wide
    // screen it is (320 - 24) / 2 = 148, so the second button starts at 16 + 148 = 164 and ends at
    // 312.
    const int half = (width - 24) / 2;
    // The type buttons: "rbBtn" open, "rotBtn" close, "turnBtn" turn.
    const char* const typeNames[3] = {"rbBtn", "rotBtn", "turnBtn"};
    // Capped at the three names above, so a longer table shows its first three types. The table
    // needs at least one entry, since the next line divides by this count.
    const int count = static_cast<int>(std::min<std::size_t>(types_->size(), 3));
    // Shares the row after margins and gaps. At width 320, two types get (320 - 16 - 8) / 2 = 148
    // each, and three get (320 - 16 - 16) / 3 = 96, starting at 8, 112 and 216.
    const int typeWidth = (width - 16 - 8 * (count - 1)) / count;
    for (int i = 0; i < count; ++i) {
      const TradeKit_OrderBookOrderType& t = (*types_)[static_cast<std::size_t>(i)];
      // The tap block captures this copy by value, so it depends neither on the loop nor on the
      // table entry.
      const std::string code = t.type;
      typeBtns_.push_back(button(typeNames[i], text(isSell() ? t.sellKey : t.buyKey),
                                 {8 + i * (typeWidth + 8), 34, typeWidth, 28}, [this, code] { selectOrderType(code); }));
    }
    lowestBtn_ = button("lowestBtn", QString(), {8, 70, 64, 30}, [this] { lowestBtnClicked(); });
    highestBtn_ = button("highestBtn", QString(), {width - 72, 70, 64, 30}, [this] { highestBtnClicked(); });
    for (Button* limit : {lowestBtn_, highestBtn_}) {
      limit->setBackgroundColor(QColor(255, 255, 255));
      limit->setTitleColor(side);
      limit->setTitleFont(QFont(limit->font().family(), 11));
      limit->setAdjustsFontSizeToFitWidth(true);
      limit->setEnabled(false);  // no limits before the commodity's record
    }
    priceTF_ = field("priceTF", {76, 70, width - 152, 30});
    priceTF_->setKeyboardType(KeyboardType::DecimalPad);
    priceTF_->setPlaceholder(text(isSell() ? "sellPrice" : "buyPrice"));
    // The quantity is asked for when editing of the price ends, not at each keystroke, which
    // spares a request per digit.
    priceTF_->addAction(TextFieldEvent::EditingDidEnd, [this](TextField&) { searchBSQuanrity(); });
    reduceBtn_ = button("reduceBtn", QStringLiteral("-"), {8, 106, 64, 30}, [this] { reduseBtnClicked(); });
    addBtn_ = button("addBtn", QStringLiteral("+"), {width - 72, 106, 64, 30}, [this] { addBtnClicked(); });
    reduceBtn_->setBackgroundColor(side);
    addBtn_->setBackgroundColor(side);
    quantityTF_ = field("quantityTF", {76, 106, width - 152, 30});
    quantityTF_->setPlaceholder(text(isSell() ? "sellQuantity" : "buyQuantity"));
    keypad_ = new TradeKit_PriceNumberKeyboardView(keypadLook(), quantityTF_, 0, {});
    quantityTF_->setDelegate(this);
    keypad_->setDelegate(this);
    canTradeNameLabel_ = label("canTradeNameLabel", {8, 142, 70, 20}, 12);
    // More than a display: submitBtnClicked reads this text back as the available quantity to
    // check against.
    canTradeLabel_ = label("canTradeLabel", {80, 142, width - 88, 20}, 12);
    canTradeLabel_->setTextColor(side);
    submitBtn_ = button("quickSubmitBtn", text(isSell() ? "submitSell" : "submitBuy"), {8, 172, half, 36},
                        [this] { submitBtnClicked(); });
    platform::ui::setFormReturnButton(submitBtn_->parentWidget(), submitBtn_);
    // Set apart from the normal colour because changeSubmitBtn both recolours and disables the
    // button while the form is incomplete.
    submitBtn_->setBackgroundColor(kTradeKit_IdleColour, ControlState::Disabled);
    cancelBtn_ = button("cancelBtn", text("cancelButtonTitile"), {16 + half, 172, half, 36}, [this] { closeView(); });
    cancelBtn_->setBackgroundColor(QColor(255, 255, 255));
    cancelBtn_->setTitleColor(QColor(0, 0, 0));
    cancelBtn_->setBorderWidth(1);
    cancelBtn_->setBorderColor(kTradeKit_IdleColour);
    setView(root_);
  }
  void viewDidLoad() override {
    TradeKit_BaseViewController::viewDidLoad();
    std::weak_ptr<bool> alive = alive_;
    // The posted text is copied before the hop to the main queue, because `price` points into the
    // notification, which need not outlive this call. changPrice touches controls, so it must run
    // on the main queue.
    token_ = platform::NotificationCenter::defaultCenter().addObserver(
        kTradeKit_QuotationSenderPrice, [this, alive](const platform::Notification& note) {
          const auto* price = note.value<std::string>(kTradeKit_QuotationSenderPriceKey);
          if (!price) return;
          const std::string posted = *price;
          platform::dispatch::mainQueue().async([this, alive, posted] {
            if (const auto live = alive.lock(); live && *live) changPrice(posted);
          });
        });
    tradeIDLabel_->setText(QString::fromStdString(oneOrderVO_.marketName.value_or("")) + QLatin1String("  ") +
                           QString::fromStdString(oneOrderVO_.traderID.value_or("")));
    // The bare code is a first title; showCommodity replaces it with the name followed by the code
    // in brackets once the record is there.
    commodityNameLabel_->setText(QString::fromStdString(oneOrderVO_.commodityID.value_or("")));
    // The queries and the exchanger share one channel. With an empty address both pointers stay
    // null, and fetch, searchBSQuanrity and submitOrder return without doing anything.
    if (!commodityURL_.empty()) {
      channel_ = std::make_shared<HttpTrade>(std::optional<std::string>(commodityURL_));
      exchanger_ = std::make_shared<TradeKit_ChangeExchanger>(channel_, oneOrderVO_.traderID.value_or(""),
                                                              oneOrderVO_.sessionID.value_or(""));
    }
    // Comes after the channel is made, since choosing a type may ask for the quantity, and lights
    // the first choice and greys the submit button before any answer arrives.
    changeType("1");
    queryCommodity();
    queryDefaultPrice();
    // Asks once with the price as it stands. When queryDefaultPrice later fills the field it asks
    // again, and the counter then makes this earlier question outdated if it is still open.
    searchBSQuanrity();
    queryDirectFirm();
  }
  void viewDidAppear(bool animated) override {
    TradeKit_BaseViewController::viewDidAppear(animated);
    addToolbarToKeyboard();
  }

 private:
  const TradeKit_KeypadLook& keypadLook() const { return TradeKit_orderBookKeypadLook<Module>(); }
  QColor sideColour() const { return TradeKit_orderBookSideColour(!isSell()); }
  // The common start of the queries and the order. Identity comes from the record handed in rather
  // than from the module's state, and a missing trader or session is sent as an empty string.
  template <class Request>
  std::shared_ptr<Request> newRequest() const {
    auto request = std::make_shared<Request>();
    request->userID = oneOrderVO_.traderID.value_or("");
    request->sessionID = oneOrderVO_.sessionID.value_or("");
    return request;
  }
  // One exchange on the window's channel off the main thread; `done` on the main queue.
  template <class Reply>
  void fetch(std::shared_ptr<const RequestVO> request, std::function<void(const TradeKit_ChangeResult&)> done) {
    // Without a channel `done` never runs, so the load counter stays at zero and isLoaded stays
    // false.
    if (!channel_) return;
    // The block owns a share of the channel, so an exchange under way can finish after the window
    // is gone. It does not guard the window, so each `done` has to test the alive flag itself
    // before using `this`.
    platform::dispatch::globalQueue().async([channel = channel_, request = std::move(request), done = std::move(done)] {
      const TradeKit_ChangeResult result =
          TradeKit_changeResultOf(TradeKit_typedAnswer<Reply>(TradeKit_sendAndSort(*channel, request)));
      // Back to the main queue with a copy of the result, because the callbacks write to controls
      // and members without locking.
      platform::dispatch::mainQueue().async([result, done] { done(result); });
    });
  }
  void showFailure(const TradeKit_ChangeResult& result) {
    // A dropped exchange is not reported, and without the module's error handler there is nowhere
    // to show a message.
    if (!module().errors || result.outcome == TradeKit_ChangeOutcome::Dropped) return;
    // Tested before the ordinary refusal, since a code that ends the session also arrives as
    // Refused and would otherwise just show its text and leave the window open.
    if (result.outcome == TradeKit_ChangeOutcome::Refused && module().errors->endsSession(result.code)) {
      endsSession(result);
      return;
    }
    if (result.outcome == TradeKit_ChangeOutcome::Refused) {
      module().errors->processMessage(result.message);
      return;
    }
    // What is neither dropped nor refused ends here, including an accepted result from
    // queryCommodity whose reply is not of the expected type.
    VLOG_ERROR("TradeKit_OrderBookQuickOf occur error=%s", result.message.c_str());
    module().errors->processNSError(result.message);
  }
  // The session is gone: the window closes, and the module's state ends
  // with the message when it is this trader's; else the message is said.
  void endsSession(const TradeKit_ChangeResult& result) {
    closeView();
    const auto state = State::current();
    if (state && state->session().traderID == oneOrderVO_.traderID.value_or(""))
      module().errors->processErrorResponse(state, result.code, result.message);
    else
      module().errors->processMessage(result.message);
  }
  // Reads the form as typed, without checking it. The available quantity is not filled in here;
  // submitBtnClicked adds it before the check.
  TradeKit_OrderBookEntry formEntry() const {
    TradeKit_OrderBookEntry entry;
    entry.commodityID = oneOrderVO_.commodityID.value_or("");
    entry.price = priceTF_->text().toStdString();
    entry.quantity = quantityTF_->text().toStdString();
    entry.buy = !isSell();
    // Only type "2" (close) carries a close mode: "2" gives "1", while "1" and a turn type give an
    // empty string.
    entry.closeMode = delegateType_ == "2" ? "1" : "";
    entry.setOrderType(*types_, delegateType_);
    return entry;
  }
  void changeType(const std::string& type) {
    // Stored first, because searchBSQuanrity below builds its request from this member, not from
    // the argument.
    delegateType_ = type;
    TradeKit_lightChoice(typeBtns_, TradeKit_orderBookTypeIndex(*types_, type), sideColour());
    canTradeNameLabel_->setText(text(TradeKit_orderBookType(*types_, type).ableKey));
    // Opening needs a price before a quantity can be asked for, other types do not. With an empty
    // price, choosing "1" blanks the label, while "2" asks at once.
    if (type != "1" || TradeKit_ValidatorRulesTool::isDoubleValue(priceTF_->text().toStdString()))
      searchBSQuanrity();
    else
      canTradeLabel_->setText(QString());
    changeSubmitBtn();
  }
  void limitClicked(platform::ui::Button* limit) {
    // The title is empty until showCommodity has written the limit, so there is no price to take
    // yet.
    if (limit->currentTitle().isEmpty()) return;
    priceTF_->setText(limit->currentTitle());
    changeSubmitBtn();
    searchBSQuanrity();
  }
  void changeSubmitBtn() {
    // Tests for presence alone. Whether the numbers are acceptable is settled by the check in
    // submitBtnClicked.
    const bool ready = !priceTF_->text().isEmpty() && !quantityTF_->text().isEmpty();
    submitBtn_->setBackgroundColor(ready ? sideColour() : kTradeKit_IdleColour);
    submitBtn_->setEnabled(ready);
  }
  void queryCommodity() {
    auto request = newRequest<typename Module::CommodityQueryRequest>();
    request->commodityID = oneOrderVO_.commodityID.value_or("");
    std::weak_ptr<bool> alive = alive_;
    fetch<typename Module::CommodityQueryReply>(request, [this, alive](const TradeKit_ChangeResult& result) {
      if (const auto live = alive.lock(); !live || !*live) return;
      // Counted before the outcome is looked at, so a failed load also counts as answered and
      // isLoaded does not wait forever on an error.
      ++loadsAnswered_;
      const auto* reply = dynamic_cast<const typename Module::CommodityQueryReply*>(result.reply.get());
      if (result.outcome != TradeKit_ChangeOutcome::Accepted || !reply) {
        showFailure(result);
        return;
      }
      if (!reply->resultList || !reply->resultList->recs) return;
      // Searches the rows for the record's commodity instead of taking the first. When none
      // matches, `rec_` stays unset and the limit buttons stay disabled.
      for (const auto& row : *reply->resultList->recs) {
        if (row.commodityID != oneOrderVO_.commodityID) continue;
        // The row is kept, not just shown, so that showCommodity can build the record again once
        // the direct breeds are known.
        commodityRow_ = row;
        showCommodity();
        return;
      }
    });
  }
  void queryDirectFirm() {
    auto request = newRequest<typename Module::BreedQueryRequest>();
    std::weak_ptr<bool> alive = alive_;
    fetch<typename Module::BreedQueryReply>(request, [this, alive](const TradeKit_ChangeResult& result) {
      if (const auto live = alive.lock(); !live || !*live) return;
      ++loadsAnswered_;
      const auto* reply = dynamic_cast<const typename Module::BreedQueryReply*>(result.reply.get());
      // A failure here is not shown to the user: the commodity still displays, and its breed
      // simply does not count as direct.
      if (result.outcome != TradeKit_ChangeOutcome::Accepted || !reply || !reply->resultList ||
          !reply->resultList->recs)
        return;
      breeds_.clear();
      for (const auto& row : *reply->resultList->recs) breeds_.push_back(row.breedID.value_or(""));
      // The two answers may come in either order. If the breeds come first, showCommodity finds no
      // row and returns; if the row came first, this rebuilds `rec_` with the direct flag now
      // known.
      showCommodity();
    });
  }
  void showCommodity() {
    if (!commodityRow_) return;
    const auto& row = *commodityRow_;
    // The second argument is true when the row has a breed and that breed is in `breeds_`. With
    // breeds "3" and "7", a row of breed "7" gives true, and a row of breed "5" or without one
    // gives false.
    const TradeKit_OrderBookCommodity c = TradeKit_orderBookCommodityOf(
        row, row.breedID && std::find(breeds_.begin(), breeds_.end(), *row.breedID) != breeds_.end());
    rec_ = c;
    commodityNameLabel_->setText(QString::fromStdString(c.name) + QLatin1Char('(') + QString::fromStdString(c.code) +
                                 QLatin1Char(')'));
    // Two decimals, as a limit of 3120 becomes "3120.00". limitClicked copies this title into the
    // price field as it is, so it must remain a plain number.
    lowestBtn_->setTitle(QString::fromStdString(platform::numtext::formatC("%.2f", c.lowerLimit)));
    highestBtn_->setTitle(QString::fromStdString(platform::numtext::formatC("%.2f", c.upperLimit)));
    lowestBtn_->setEnabled(true);
    highestBtn_->setEnabled(true);
  }
  void queryDefaultPrice() {
    auto request = newRequest<typename Module::CommodityDataQueryRequest>();
    request->commodityID = oneOrderVO_.commodityID.value_or("");
    std::weak_ptr<bool> alive = alive_;
    fetch<typename Module::CommodityDataQueryReply>(request, [this, alive](const TradeKit_ChangeResult& result) {
      if (const auto live = alive.lock(); !live || !*live) return;
      ++loadsAnswered_;
      const auto* reply = dynamic_cast<const typename Module::CommodityDataQueryReply*>(result.reply.get());
      if (result.outcome != TradeKit_ChangeOutcome::Accepted || !reply) return;  // only logged
      const auto quote = TradeKit_depthQuoteOf(*reply);
      if (!quote || quote->levels.empty()) return;
      const auto& level = quote->levels.front();
      // Takes the other side's price at the front level: a seller starts from the buy price, a
      // buyer from the sell price.
      std::string price = isSell() ? level.buyPrice : level.sellPrice;
      // Falls back to the last price when that side has no offer. With a sell price of 0 and a
      // last price of 3120.5 a buyer starts at 3120.50; if both are 0 the field is emptied.
      if (platform::numtext::doubleValue(price) == 0) price = quote->last;
      if (platform::numtext::doubleValue(price) == 0) {
        priceTF_->setText(QString());
        return;
      }
      priceTF_->setText(QString::fromStdString(TradeKit_twoDecimals(price)));
      changeSubmitBtn();
      searchBSQuanrity();
    });
  }
  void submitOrder(const TradeKit_OrderSubmitWire& wire) {
    // Without a channel there is no exchanger, and a confirmed card sends nothing.
    if (!exchanger_) return;
    auto request = newRequest<typename Module::OrderSubmitRequest>();
    // Fills the order from the wire fixed when the card was shown, not from the fields, which may
    // have changed since.
    TradeKit_fillOrderSubmit(*request, wire);
    TradeKit_ChangeActions actions = TradeKit_changeActions("TradeKit_OrderBookQuickOf", module());
    actions.accepted = [this](const TradeKit_ChangeResult&) {
      canTradeLabel_->setText(QString());
      // The window stays until the alert's button is pressed; `alive_` goes along because the
      // window may be gone by then.
      TradeKit_tellDone(module().bundleName, "orderSuccess", alive_, [this] { closeView(); });
    };
    actions.unknown = [this](const TradeKit_ChangeResult&) {
      // It may stand: nothing is left to send it again with.
      priceTF_->setText(QString());
      quantityTF_->setText(QString());
      // With both fields empty this disables the submit button, so another order needs a price and
      // quantity entered anew.
      changeSubmitBtn();
      searchBSQuanrity();
      if (module().errors) module().errors->processMessage(text("orderOutcomeUnknown").toStdString());
    };
    // A refusal leaves price and quantity in place, so the user can correct them and submit again.
    actions.failed = [this](const TradeKit_ChangeResult& result) { showFailure(result); };
    // `alive_` is handed over with the actions, as they capture a bare `this` and the answer may
    // come after the window has gone.
    TradeKit_sendChange<typename Module::OrderSubmitReply>(*this, alive_, *exchanger_, kSubmitKey, std::move(request),
                                                           Module::kOrderNotification, std::move(actions));
  }

  OneOrderVO oneOrderVO_;
  std::string commodityURL_;
  // Not owned; points at the table given to the constructor.
  const TradeKit_OrderBookOrderTypes* types_;
  std::string delegateType_ = "1";
  // Counts the answers for commodity, quotation and breeds, failed ones included. The quantity
  // questions are not counted.
  int loadsAnswered_ = 0;
  std::shared_ptr<HttpTrade> channel_;
  std::shared_ptr<TradeKit_ChangeExchanger> exchanger_;
  std::optional<typename Module::CommodityRow> commodityRow_;
  std::vector<std::string> breeds_;
  // Unset until the commodity's row has arrived; submitBtnClicked then makes do with the bare
  // code.
  std::optional<TradeKit_OrderBookCommodity> rec_;
  std::uint64_t quantityAsked_ = 0;
  bool closed_ = false;
  TradeKit_CardSlot card_;
  // Callbacks take weak pointers to this, so holding one does not keep the flag alive past the
  // window.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::ObserverToken token_;
  platform::ui::View* root_ = nullptr;
  platform::ui::Label* commodityNameLabel_ = nullptr;
  platform::ui::Label* tradeIDLabel_ = nullptr;
  std::vector<platform::ui::Button*> typeBtns_;
  platform::ui::Button* lowestBtn_ = nullptr;
  platform::ui::Button* highestBtn_ = nullptr;
  platform::ui::TextField* priceTF_ = nullptr;
  platform::ui::Button* reduceBtn_ = nullptr;
  platform::ui::Button* addBtn_ = nullptr;
  platform::ui::TextField* quantityTF_ = nullptr;
  platform::ui::Label* canTradeNameLabel_ = nullptr;
  platform::ui::Label* canTradeLabel_ = nullptr;
  platform::ui::Button* submitBtn_ = nullptr;
  platform::ui::Button* cancelBtn_ = nullptr;
  TradeKit_PriceNumberKeyboardView* keypad_ = nullptr;
};
