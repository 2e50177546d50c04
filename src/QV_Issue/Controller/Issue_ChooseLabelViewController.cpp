/*
 * Lets the user assign label numbers to a bill, either automatically or by picking them by hand.
 * The hand page asks for the bill's sectors, then for the free numbers of the sector picked, and
 * moves numbers between a source and a chosen table. choice_ holds the sectors and both lists; the
 * tables only display it and are reloaded after each change. Submitting asks for confirmation,
 * checks the choice again, sends it and leaves the screen once the success alert is confirmed. The
 * bill has to be set first, since its IDs go into the requests.
 */
#include "QV_Issue/Controller/Issue_ChooseLabelViewController.h"

#include "QV_Issue/Controller/Issue_ChangeOutcome.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

QString chooseLabelText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

constexpr int kChooseLabelSegmentBar = 48;
const QColor kChooseLabelRed(233, 48, 56);

// Builds a button without a frame; viewDidLayoutSubviews finds it again by `name` and places it.
platform::ui::Button* chooseLabelButton(const char* name, const char* key, QWidget* parent, const QColor& colour) {
  using platform::ui::Button;
  auto* b = new Button(chooseLabelText(key), parent, Button::Type::Custom);
  b->setObjectName(QString::fromLatin1(name));
  b->setBackgroundColor(colour);
  b->setTitleColor(QColor(255, 255, 255));
  b->setCornerRadius(4);
  return b;
}

}  // namespace

// The exchanger is built from state_, so state_ must be declared before it. A null state is
// allowed: the requests then return without sending.
Issue_ChooseLabelViewController::Issue_ChooseLabelViewController()
    : state_(Issue_MemoryData::current()), exchanger_(state_) {}

// Set to false so that answers and alert actions still pending find the screen gone.
Issue_ChooseLabelViewController::~Issue_ChooseLabelViewController() { *alive_ = false; }

// Starts a fresh choice, so numbers picked for an earlier bill are lost. A quantity that is absent
// or can't be read as a number makes the choice one of size 0.
void Issue_ChooseLabelViewController::setBillLoadingDetailInfo(const Issue_BillLoadingQueryInfo& bill) {
  bill_ = bill;
  choice_ = Issue_LabelChoice(Issue_labelNumber(bill.deliverQuantity.value_or("")).value_or(0));
}

// Only creates and wires the widgets; their positions come from viewDidLayoutSubviews. The object
// names set here are the keys of that lookup, and a mismatch leaves a widget unplaced.
void Issue_ChooseLabelViewController::loadView() {
  using namespace platform::ui;
  auto* root = new View;
  root->setObjectName(QStringLiteral("issueChooseLabel"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(Screen::width(), Screen::height());
  segment_ = new SegmentedControl({chooseLabelText("chooseLabel_auto"), chooseLabelText("chooseLabel_self")}, root);
  segment_->setObjectName(QStringLiteral("segment"));
  segment_->setTintColor(kChooseLabelRed);
  segment_->setTitleColors(QColor(0, 0, 0), QColor(255, 255, 255));
  segment_->addAction([this](SegmentedControl& control) { changeRadio(control.selectedSegmentIndex()); });

  autoPage_ = new View(root);
  autoPage_->setObjectName(QStringLiteral("view_auotoSelectLabel"));
  autoPage_->setBackgroundColor(QColor(248, 247, 247));
  auto* autoText = new Label(chooseLabelText("chooseLabel_autoText"), autoPage_);
  autoText->setObjectName(QStringLiteral("autoChooseLabelText"));
  autoText->setTextAlignment(Qt::AlignHCenter);
  autoText->setTextColor(QColor(85, 85, 85));
  chooseLabelButton("bt_autoSelectLabel", "chooseLabel_submit", autoPage_, kChooseLabelRed)->addAction([this](Button&) {
    selectBillLabelClick();
  });

  selfPage_ = new View(root);
  selfPage_->setObjectName(QStringLiteral("view_selfSelectLabel"));
  selfPage_->setBackgroundColor(QColor(248, 247, 247));
  txLabelSector_ = new TextField(selfPage_);
  txLabelSector_->setObjectName(QStringLiteral("tx_labelSector"));
  txLabelSector_->setBorderStyle(TextField::BorderStyle::RoundedRect);
  txLabelSector_->setText(chooseLabelText("bt_label_defaultText"));
  txHandelInputLabel_ = new TextField(selfPage_);
  txHandelInputLabel_->setObjectName(QStringLiteral("tx_handelInputLabel"));
  txHandelInputLabel_->setBorderStyle(TextField::BorderStyle::RoundedRect);
  txHandelInputLabel_->setKeyboardType(KeyboardType::NumberPad);
  txHandelInputLabel_->setPlaceholder(chooseLabelText("chooseLabel_handPlaceholder"));
  chooseLabelButton("bt_addHandelLabel", "chooseLabel_handAdd", selfPage_, kChooseLabelRed)->addAction([this](Button&) {
    addHandelLabel();
  });
  for (const char* key : {"chooseLabel_sourceTitle", "chooseLabel_aimTitle"}) {
    auto* title = new Label(chooseLabelText(key), selfPage_);
    title->setObjectName(QString::fromLatin1(key));
    title->setTextColor(QColor(85, 85, 85));
  }
  // Creates a table inside a bordered frame. Both tables have this screen as data source and
  // delegate, so the callbacks tell them apart by address.
  auto table = [&](const char* name, const char* frameName) {
    auto* frame = new View(selfPage_);
    frame->setObjectName(QString::fromLatin1(frameName));
    frame->setBackgroundColor(QColor(255, 255, 255));
    frame->setBorderWidth(1);
    frame->setBorderColor(QColor(212, 211, 211));
    auto* t = new TableView(frame);
    t->setObjectName(QString::fromLatin1(name));
    t->setBackgroundColor(QColor(255, 255, 255));
    t->setDataSource(this);
    t->setDelegate(this);
    return t;
  };
  sourceTable_ = table("tableView_source", "sourceBackgroundView");
  aimTable_ = table("tableView_aim", "selBackgroundView");
  chooseLabelButton("bt_add", "chooseLabel_add", selfPage_, QColor(166, 166, 166))->addAction([this](Button&) {
    chooseLabelFromSource2aim();
  });
  chooseLabelButton("bt_remove", "chooseLabel_remove", selfPage_, QColor(166, 166, 166))->addAction([this](Button&) {
    deleteFromAim2Source();
  });
  chooseLabelButton("bt_submit", "chooseLabel_submit", selfPage_, kChooseLabelRed)->addAction([this](Button&) {
    selectBillLabelClick();
  });
  setView(root);
}

// Order matters at the end: the picker and the field's actions exist before the first page is
// shown, and the layout pass comes last.
void Issue_ChooseLabelViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(chooseLabelText("chooseLabelTitle"));
  pickView_ = new platform::ui::Picker(view());
  pickView_->setObjectName(QStringLiteral("pickView_selfLabel"));
  // The picker is shown as the sector field's input view, which showSectors attaches once there is
  // something to pick.
  pickView_->hide();
  pickView_->addSelectAction([this](platform::ui::Picker& picker, int row, int) {
    const auto& sectors = choice_.sectors();
    // The picker's titles are a separate copy of the sector list, so the row is checked against
    // the list itself before it is used as an index.
    if (row >= 0 && row < static_cast<int>(sectors.size()))
      txLabelSector_->setText(QString::fromStdString(sectors[static_cast<std::size_t>(row)]));
    (void)picker;
  });
  using platform::ui::TextFieldEvent;
  txLabelSector_->addAction(TextFieldEvent::EditingDidBegin, [this](platform::ui::TextField&) {
    // Never open on no sector: the first one is taken as if picked.
    if (!txLabelSector_->text().contains(QStringLiteral("--")) && !choice_.sectors().empty()) {
      // A text containing "--" counts as a sector already picked and is left alone; anything else,
      // such as the prompt, is replaced by the first sector.
      pickView_->selectRow(0);
      txLabelSector_->setText(QString::fromStdString(choice_.sectors().front()));
    }
  });
  // The free numbers are asked for when editing ends, not on each turn of the picker, so scrolling
  // past sectors sends no requests.
  txLabelSector_->addAction(TextFieldEvent::EditingDidEnd, [this](platform::ui::TextField&) { getLabelledReq(); });
  // Disabled until a reply brings sectors; showSectors turns it on.
  txLabelSector_->setEnabled(false);
  addToolbarToKeyboard();
  segment_->setSelectedSegmentIndex(0);
  changeRadio(0);
  viewDidLayoutSubviews();
}

void Issue_ChooseLabelViewController::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  // A layout pass may come before loadView has made the widgets; past this point they are used
  // without further checks.
  if (!view() || !segment_) return;
  const QRect area = view()->rect();
  const int w = area.width();
  segment_->setGeometry(w / 2 - 120, 8, 240, 32);
  // Both pages fill the same area below the segment bar; changeRadio decides which one is visible.
  const QRect page(0, kChooseLabelSegmentBar, w, area.height() - kChooseLabelSegmentBar);
  autoPage_->setGeometry(page);
  selfPage_->setGeometry(page);
  if (auto* text = autoPage_->findChild<platform::ui::Label*>(QStringLiteral("autoChooseLabelText")))
    text->setGeometry(12, 24, w - 24, 30);
  if (auto* button = autoPage_->findChild<platform::ui::Button*>(QStringLiteral("bt_autoSelectLabel")))
    button->setGeometry(24, 72, w - 48, 40);
  txLabelSector_->setGeometry(12, 4, w - 24, 34);
  txHandelInputLabel_->setGeometry(12, 46, w - 100, 34);
  if (auto* add = selfPage_->findChild<platform::ui::Button*>(QStringLiteral("bt_addHandelLabel")))
    add->setGeometry(w - 80, 48, 68, 30);
  const int middle = 84;
  // Two equal columns around a middle strip of 84: a width of 360 gives 126 each, the source from
  // 12 to 138 and the chosen table from 222 to 348.
  const int column = (w - 24 - middle) / 2;
  const int submitHeight = 40;
  const int tableTop = 112;
  // The table takes what the rows above and the submit button leave: a page height of 552 gives
  // 552 - 112 - 40 - 20 = 380, and the button then spans 502 to 542. On a very short page the
  // height stops at 66 and the button moves below the page's edge.
  const int tableHeight = std::max(66, page.height() - tableTop - submitHeight - 20);
  if (auto* t = selfPage_->findChild<platform::ui::Label*>(QStringLiteral("chooseLabel_sourceTitle")))
    t->setGeometry(12, 88, column, 22);
  if (auto* t = selfPage_->findChild<platform::ui::Label*>(QStringLiteral("chooseLabel_aimTitle")))
    t->setGeometry(12 + column + middle, 88, column, 22);
  const auto place = [&](platform::ui::TableView* t, int x) {
    t->parentWidget()->setGeometry(x, tableTop, column, tableHeight);
    // Inset by 1 on each side so that the table does not cover the border of its frame.
    t->setGeometry(1, 1, column - 2, tableHeight - 2);
  };
  place(sourceTable_, 12);
  place(aimTable_, 12 + column + middle);
  // With a table height of 380 this is 112 + 126 = 238, so the add button spans 222 to 252 and the
  // remove button 262 to 292, both in the strip between the tables.
  const int buttonTop = tableTop + tableHeight / 3;
  if (auto* b = selfPage_->findChild<platform::ui::Button*>(QStringLiteral("bt_add")))
    b->setGeometry(12 + column + 6, buttonTop - 16, middle - 12, 30);
  if (auto* b = selfPage_->findChild<platform::ui::Button*>(QStringLiteral("bt_remove")))
    b->setGeometry(12 + column + 6, buttonTop + 24, middle - 12, 30);
  if (auto* b = selfPage_->findChild<platform::ui::Button*>(QStringLiteral("bt_submit")))
    b->setGeometry(24, tableTop + tableHeight + 10, w - 48, submitHeight);
}

// Takes a bundle key, not a finished text; the refusals that choice_ returns are such keys.
void Issue_ChooseLabelViewController::alert(const char* key) {
  Issue_ProcessErrorTool::processMessage(chooseLabelText(key).toStdString());
}

// Any index but 0 shows the hand page, and index 1 also asks for the sectors, so they are fetched
// anew each time the user switches to it.
void Issue_ChooseLabelViewController::changeRadio(int segment) {
  segment_->setSelectedSegmentIndex(segment);
  autoPage_->setHidden(segment != 0);
  selfPage_->setHidden(segment == 0);
  if (segment == 1) getIntervalNumberReq();
}

// Shared path of the two queries. They pass no notification name because they change nothing on
// the bill, and they set no failed action, so errors take the default route. `answered` runs for
// accepted replies only.
template <class Reply>
void Issue_ChooseLabelViewController::ask(const std::string& key, std::shared_ptr<const RequestVO> request,
                                          std::function<void(const Issue_OrderResult&)> answered) {
  Issue_ChangeActions actions;
  actions.screen = "Issue_ChooseLabelViewController";
  actions.state = state_;
  actions.accepted = std::move(answered);
  actions.unknown = [](const Issue_OrderResult& result) { Issue_ProcessErrorTool::processNSError(result.message); };
  Issue_sendChange<Reply>(*this, alive_, exchanger_, key, std::move(request), nullptr, std::move(actions));
}

// Asks for the sectors of the bill's commodity; an ID missing from the bill is sent as empty text.
void Issue_ChooseLabelViewController::getIntervalNumberReq() {
  if (!state_) return;
  auto request = std::make_shared<Issue_GetIntervalNumberRequestVO>();
  request->userID = state_->session().traderID;
  request->commodityID = bill_.commodityID.value_or("");
  request->billID = bill_.billLoadingID.value_or("");
  request->sessionID = state_->sessionText();
  ask<Issue_GetIntervalNumberResponseVO>("interval", std::move(request),
                                         [this](const Issue_OrderResult& result) { showSectors(result); });
}

void Issue_ChooseLabelViewController::showSectors(const Issue_OrderResult& result) {
  const auto reply = std::dynamic_pointer_cast<const Issue_GetIntervalNumberResponseVO>(result.reply);
  // A reply without a result counts as an empty sector list, which then disables the field instead
  // of leaving old sectors on offer.
  choice_.setSectors(reply && reply->result ? *reply->result : Issue_GetIntervalNumberResultVO{});
  std::vector<QString> titles;
  for (const std::string& sector : choice_.sectors()) titles.push_back(QString::fromStdString(sector));
  pickView_->setTitles(std::move(titles));
  // The field shows the "no label" text and loses its picker, so it can't be opened on an empty
  // list.
  if (choice_.sectors().empty()) {
    txLabelSector_->setText(chooseLabelText("chooseLabel_no_label"));
    txLabelSector_->setEnabled(false);
    txLabelSector_->setInputView(nullptr);
    return;
  }
  txLabelSector_->setEnabled(true);
  txLabelSector_->setInputView(pickView_);
}

// Runs whenever editing of the sector field ends, including when nothing was picked, hence the
// check against the sectors on offer.
void Issue_ChooseLabelViewController::getLabelledReq() {
  if (!state_) return;
  const std::string sector = txLabelSector_->text().toStdString();
  // Created before the check because setRange both tests the sector's text and stores it in the
  // request.
  auto request = std::make_shared<Issue_GetLabelledRequestVO>();
  // Only a sector offered is asked for (the field may still hold its prompt).
  if (std::find(choice_.sectors().begin(), choice_.sectors().end(), sector) == choice_.sectors().end() ||
      !request->setRange(sector))
    return;
  request->userID = state_->session().traderID;
  request->commodityID = bill_.commodityID.value_or("");
  request->billID = bill_.billLoadingID.value_or("");
  request->sessionID = state_->sessionText();
  // The sector is part of the request's key and is captured by the callback, so the numbers are
  // opened under the sector they were asked for even if the field has changed since.
  ask<Issue_GetLabelledResponseVO>("labelled/" + sector, std::move(request),
                                   [this, sector](const Issue_OrderResult& result) { showFree(sector, result); });
}

void Issue_ChooseLabelViewController::showFree(const std::string& sector, const Issue_OrderResult& result) {
  const auto reply = std::dynamic_pointer_cast<const Issue_GetLabelledResponseVO>(result.reply);
  // A missing result opens the sector with no free numbers, so the source table does not go on
  // showing those of another sector.
  choice_.openSector(sector, reply && reply->result ? reply->result->numbers() : std::vector<std::string>{});
  reloadTables();
}

// The remembered tap is an index into lists that have just changed. Keeping it could move a number
// the user never tapped, so it is dropped on each reload and the next move needs a new tap.
void Issue_ChooseLabelViewController::reloadTables() {
  tappedRow_.reset();
  tappedTable_ = nullptr;
  sourceTable_->reloadData();
  aimTable_->reloadData();
}

int Issue_ChooseLabelViewController::numberOfRowsInSection(platform::ui::TableView& table, int) {
  // Only the chosen table is compared; the other one gets the source list. cellForRowAtIndexPath
  // makes the same test and must stay in step with it.
  return static_cast<int>(&table == aimTable_ ? choice_.chosen().size() : choice_.source().size());
}

platform::ui::TableViewCell* Issue_ChooseLabelViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                   platform::ui::IndexPath path) {
  auto* cell = table.dequeueReusableCell(QStringLiteral("tableViewCell"));
  if (!cell) cell = new platform::ui::TableViewCell(QStringLiteral("tableViewCell"));
  const auto& numbers = &table == aimTable_ ? choice_.chosen() : choice_.source();
  const auto row = static_cast<std::size_t>(path.row);
  // A row beyond the list gives a blank cell instead of an out-of-range read. The text is set in
  // either case, because a reused cell still carries its old one.
  cell->textLabel()->setText(row < numbers.size() ? QString::fromStdString(numbers[row]) : QString());
  return cell;
}

void Issue_ChooseLabelViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                              platform::ui::IndexPath path) {
  platform::ui::endEditingIn(view());
  // One tap is remembered for both tables: tapping a row in one replaces the tap made in the
  // other.
  tappedTable_ = &table;
  tappedRow_ = static_cast<std::size_t>(path.row);
}

void Issue_ChooseLabelViewController::addHandelLabel() {
  platform::ui::endEditingIn(view());
  // A refused number stays in the field so that it can be corrected; the field is cleared only
  // after the number was added.
  if (const auto refusal = choice_.addTyped(txHandelInputLabel_->text().trimmed().toStdString()))
    return alert(refusal->c_str());
  txHandelInputLabel_->setText(QString());
  reloadTables();
}

void Issue_ChooseLabelViewController::chooseLabelFromSource2aim() {
  // A tap counts only if it was made in the source table. After tapping row 2 of the chosen table,
  // pressing add passes no row instead of moving row 2 of the source.
  const auto row = tappedTable_ == sourceTable_ ? tappedRow_ : std::nullopt;
  if (const auto refusal = choice_.choose(row)) return alert(refusal->c_str());
  reloadTables();
}

void Issue_ChooseLabelViewController::deleteFromAim2Source() {
  // The mirror of the add button: only a tap in the chosen table names the number to give back.
  const auto row = tappedTable_ == aimTable_ ? tappedRow_ : std::nullopt;
  if (const auto refusal = choice_.giveBack(row)) return alert(refusal->c_str());
  reloadTables();
}

void Issue_ChooseLabelViewController::selectBillLabelClick() {
  platform::ui::endEditingIn(view());
  // Any segment but the second means automatic. The value is captured by the confirm action, so
  // switching the segment later does not change what is sent.
  const bool automatic = segment_->selectedSegmentIndex() != 1;
  QString message = chooseLabelText("chooseLabel_autoSelectLabel_submit");
  if (!automatic) {
    if (const auto refusal = choice_.ownChoiceRefusal()) return alert(refusal->c_str());
    message = chooseLabelText("chooseLabel_selfSelectLabel_submit");
    // Choosing fewer than the bill allows is permitted but pointed out: with 7 of 10 chosen, the
    // "less" text goes on a line above the usual question.
    if (static_cast<std::int64_t>(choice_.chosen().size()) < choice_.most())
      message = chooseLabelText("chooseLabel_selfSelectLabel_less") + QStringLiteral("\n") + message;
  }
  auto confirm = platform::ui::AlertController::alertControllerWithTitle(chooseLabelText("promptInfo"), message);
  // The alert does not keep the screen alive, so the confirm action tests the flag before sending.
  std::weak_ptr<bool> alive = alive_;
  confirm->addAction(chooseLabelText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                     [this, alive, automatic] {
                       if (alive.lock() && *alive.lock()) sendChoice(automatic);
                     });
  confirm->addAction(chooseLabelText("cancelButtonTitile"), platform::ui::AlertActionStyle::Default, {},
                     platform::ui::AlertActionRole::Harmless);
  platform::ui::Window::presentOnKeyWindow(confirm, true);
}

// Sends the request after confirmation; state and choice are read now, not when the alert was
// opened.
void Issue_ChooseLabelViewController::sendChoice(bool automatic) {
  if (!state_) return;
  // Checked again: what is sent is the choice as it stands now.
  if (!automatic && choice_.ownChoiceRefusal()) return;
  auto request = std::make_shared<Issue_SubmitLabelledRequestVO>();
  request->userID = state_->session().traderID;
  request->billID = bill_.billLoadingID.value_or("");
  if (!automatic) request->inputNumber = choice_.joinedChoice();  // automatic: no LD at all
  request->sessionID = state_->sessionText();
  Issue_ChangeActions actions;
  actions.screen = "Issue_ChooseLabelViewController";
  actions.state = state_;
  // The screen is left only when the user confirms the success alert; Cancel closes the alert and
  // stays here. The flag is tested again because the screen may have gone in the meantime.
  actions.accepted = [this](const Issue_OrderResult&) {
    auto done = platform::ui::AlertController::alertControllerWithTitle(
        chooseLabelText("promptInfo"), chooseLabelText("issueSelfSelectLabel_submitSuccess"));
    std::weak_ptr<bool> alive = alive_;
    done->addAction(chooseLabelText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, [this, alive] {
      if (!alive.lock() || !*alive.lock()) return;
      if (auto* navigation = navigationController()) navigation->popViewController(true);
    });
    done->addAction(chooseLabelText("cancelButtonTitile"), platform::ui::AlertActionStyle::Default, {},
                    platform::ui::AlertActionRole::Harmless);
    platform::ui::Window::presentOnKeyWindow(done, true);
  };
  // Nothing is cleared and the screen stays open, so the choice is still on show while the user
  // finds out whether it was taken.
  actions.unknown = [](const Issue_OrderResult&) {
    Issue_ProcessErrorTool::processMessage(chooseLabelText("chooseLabel_unknown").toStdString());
  };
  // Names the bill notification, unlike the queries, because a submitted choice changes the bill.
  // With no failed action set, refusals get the default alerts and the choice stays as it was.
  Issue_sendChange<Issue_SubmitLabelledResponseVO>(*this, alive_, exchanger_, "submit", std::move(request),
                                                   kIssue_BillStatusNotification, std::move(actions));
}
