/*
 * Shows one trader's funds in labels that are found again by object name. loadView builds them
 * from a static table of panels, queryFirmInfo sends the request, and reloadFirmInfoWith writes
 * the reply into the labels, so the names in the table and in that method must agree. viewDidLoad
 * queries once; after that viewDidAppear asks the refresh rule, which the observers and
 * viewDidDisappear keep informed. The alive_ flag is shared with the query and the observers.
 */
#include "QV_Issue/Controller/Issue_FirmInfoVC.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"

namespace {

// One line of a panel: its caption's text key and its value label's name.
struct IssueFirmLine {
  const char* captionKey;
  const char* name;
};

// The order here is the order on screen. The outer index also picks the panel's name from
// kIssueFirmPanelNames, so a panel added here needs a name there, or loadView reads past that
// array. A line whose name reloadFirmInfoWith does not set keeps its "--".
const std::vector<std::vector<IssueFirmLine>> kIssueFirmPanels = {
    {{"firmRealFund", "realFund"}, {"firmJysqy", "jysqy"}, {"firmMv", "mv"}, {"firmDQuantity", "dQuantity"}},
    {{"firmYesFund", "yesFund"},
     {"firmInFund", "inFund"},
     {"firmOutFund", "outFund"},
     {"firmSellHK", "sellHK"},
     {"firmBuyHK", "buyHK"},
     {"firmIssueCharge", "issueCharge"},
     {"firmUnbindCharge", "unbindCharge"},
     {"firmIssueServiceFees", "issueServiceFees"},
     {"firmOtherChange", "otherChangeMoney"}},
    {{"firmOrderFrozenFund", "orderFrozenFund"},
     {"firmOtherFrozenFund", "otherFrozenFund"},
     {"firmSgFrozen", "sgFrozen"},
     {"firmCurrentFee", "currentFee"},
     {"firmBillRegisterFees", "billRegisterFees"},
     {"firmBillUnRegisterFees", "billUnRegisterFees"},
     {"firmBillChangeFees", "billChangeFees"},
     {"firmBillPeisongFees", "billPeisongFees"},
     {"firmOtherFees", "otherFees"}},
};
const char* const kIssueFirmPanelNames[] = {"firstView", "secondView", "thirdView"};

// A null name leaves the label without an object name, which suits captions that are not looked up
// later. The minimum height is the pixel size plus 8, so a 14-pixel label gets at least 22.
platform::ui::Label* issueFirmLabel(QWidget* parent, const QString& text, const char* name, int pixelSize,
                                    const QColor& colour, Qt::Alignment align) {
  auto* label = new platform::ui::Label(text, parent);
  if (name) label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  label->setTextColor(colour);
  label->setTextAlignment(align);
  label->setMinimumHeight(pixelSize + 8);
  return label;
}

}  // namespace

// The session state is taken once, at construction, and may be null; queryFirmInfo checks for
// that.
Issue_FirmInfoVC::Issue_FirmInfoVC(std::shared_ptr<platform::Clock> clock)
    : state_(Issue_MemoryData::current()), refreshRule_(std::move(clock)) {}

// The flag was handed to the query and to the notification observers. Setting it to false tells
// whoever still holds it that this object is gone.
Issue_FirmInfoVC::~Issue_FirmInfoVC() { *alive_ = false; }

void Issue_FirmInfoVC::loadView() {
  using platform::ui::View;
  auto* root = new View;
  root->setObjectName(QStringLiteral("issueFirmInfo"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  QWidget* content = platform::ui::ScrollView::makeLayoutContent(root);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(10);
  // The summary: who, the category and the real funds over a wave.
  auto* allview = new View(content);
  allview->setObjectName(QStringLiteral("allview"));
  allview->setBackgroundColor(QColor(233, 48, 56));
  allview->setCornerRadius(6);
  auto* summary = new QGridLayout(allview);
  summary->setContentsMargins(12, 10, 12, 10);
  const QColor white(255, 255, 255);
  // "--" stands until the first accepted reply. The category beside it starts empty, as it also is
  // for a category without a text.
  summary->addWidget(issueFirmLabel(allview, "--", "tradeIDAndName", 15, white, Qt::AlignLeft), 0, 0);
  summary->addWidget(issueFirmLabel(allview, "", "tradeType", 13, white, Qt::AlignRight), 0, 1);
  summary->addWidget(issueFirmLabel(allview, Issue_queryText("firmRealFund"), nullptr, 12, white, Qt::AlignLeft), 1, 0);
  summary->addWidget(issueFirmLabel(allview, Issue_queryText("firmJysqy"), nullptr, 12, white, Qt::AlignRight), 1, 1);
  summary->addWidget(issueFirmLabel(allview, "--", "allRealFund", 20, white, Qt::AlignLeft), 2, 0);
  summary->addWidget(issueFirmLabel(allview, "--", "alljysqy", 20, white, Qt::AlignRight), 2, 1);
  column->addWidget(allview);
  const QColor caption(120, 120, 120);
  const QColor value(51, 51, 51);
  for (std::size_t p = 0; p < kIssueFirmPanels.size(); ++p) {
    auto* panel = new View(content);
    panel->setObjectName(QString::fromLatin1(kIssueFirmPanelNames[p]));
    panel->setBackgroundColor(white);
    panel->setBorderWidth(1);
    panel->setBorderColor(QColor(201, 200, 200));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 6, 12, 6);
    grid->setVerticalSpacing(2);
    int line = 0;
    for (const IssueFirmLine& entry : kIssueFirmPanels[p]) {
      // This is the one line that can be hidden, so its caption needs a name as well:
      // reloadFirmInfoWith switches caption and value together. The comparison goes through
      // string_view because == on two const char pointers would compare addresses, not text.
      const bool other = std::string_view(entry.name) == "otherChangeMoney";
      auto* captionLabel = issueFirmLabel(panel, Issue_queryText(entry.captionKey), other ? "otherChange" : nullptr, 14,
                                          caption, Qt::AlignLeft);
      grid->addWidget(captionLabel, line, 0);
      grid->addWidget(issueFirmLabel(panel, "--", entry.name, 14, value, Qt::AlignRight), line, 1);
      ++line;
    }
    column->addWidget(panel);
  }
  // The stretch takes up spare height, so the panels stay together at the top instead of spreading
  // over a tall screen.
  column->addStretch(1);
  setView(root);
}

platform::ui::Label* Issue_FirmInfoVC::label(const char* name) const {
  // Gives null before the view is loaded and for an unknown name, so callers must check. findChild
  // searches all levels, which is needed because the labels sit inside the panels, not directly
  // under the root.
  QWidget* root = viewIfLoaded();
  return root ? root->findChild<platform::ui::Label*>(QString::fromLatin1(name)) : nullptr;
}

void Issue_FirmInfoVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setTitle(Issue_queryText("firmInfoTitle"));
  // The empty last argument means no query is passed to run on a notification, unlike in
  // Issue_HoldingDetailsQueryVC; what is left is the refresh rule, read in viewDidAppear.
  tokens_ = TradeKit_observeForRefresh({kIssue_OrderStatusNotification, Issue_sysTimeThread::kTradeNotification,
                                     kFirmStatusNotification},
                                    refreshRule_, alive_, {});
  queryFirmInfo();
}

void Issue_FirmInfoVC::viewDidAppear(bool animated) {
  Issue_BaseViewController::viewDidAppear(animated);
  // viewDidLoad has already sent the first query, so this one goes out only when the rule asks for
  // it.
  if (refreshRule_.shouldReloadOnAppear()) queryFirmInfo();
}

void Issue_FirmInfoVC::viewDidDisappear(bool animated) {
  Issue_BaseViewController::viewDidDisappear(animated);
  refreshRule_.didDisappear();
}

void Issue_FirmInfoVC::queryFirmInfo() {
  // Without session state nothing is sent, no indicator appears and the labels stay as they are.
  if (!state_) return;
  auto request = std::make_shared<Issue_FirmInfoRequestVO>();
  request->userID = state_->session().traderID;
  request->sessionID = state_->sessionText();
  Issue_sendQuery<Issue_FirmInfoResponseVO>(state_, request, alive_, "Issue_FirmInfoVC",
                                            [this](const TradeKit_Exchange<Issue_FirmInfoResponseVO>& answer) {
                                              // A refused reply, or one without a result, leaves
                                              // the earlier figures standing. The indicator is
                                              // hidden in both cases.
                                              if (answer.accepted() && answer.reply->result)
                                                reloadFirmInfoWith(*answer.reply->result);
                                              hideActivityIndicatorView();
                                            });
  // This relies on the answer arriving after Issue_sendQuery returns: a handler run inside that
  // call would hide the indicator before it is shown.
  showActivityIndicatorView();
}

// Writes one reply over the labels. The first line reads "id(name)", such as "F01(North)", with an
// absent part left empty. Both parts go to a single arg() call, which substitutes in one pass, so
// a "%2" inside the id is not taken for a placeholder.
void Issue_FirmInfoVC::reloadFirmInfoWith(const Issue_FirmInfoResponseResultVO& r) {
  // One value can fill several labels, as the real funds do in the first panel and in the summary.
  // A label that is not found is skipped.
  const auto set = [this](std::initializer_list<const char*> names, const QString& text) {
    for (const char* name : names)
      if (auto* l = label(name)) l->setText(text);
  };
  const auto money = [](double value) { return Issue_formatted(value, 7); };
  set({"tradeIDAndName"},
      QStringLiteral("%1(%2)").arg(QString::fromStdString(r.firmID.value_or("")), QString::fromStdString(r.firmName.value_or(""))));
  const char* category = nullptr;
  // A category outside -1 to 2 leaves the pointer null, and the label is then cleared so that no
  // category from an earlier reply remains.
  switch (r.tradeCategory()) {
    case -1: category = "commonCategory"; break;
    case 0: category = "brokerCategory"; break;
    case 1: category = "chengxiaoCategory"; break;
    case 2: category = "issueCategory"; break;
    default: break;
  }
  set({"tradeType"}, category ? Issue_queryText(category) : QString());
  set({"realFund", "allRealFund"}, money(r.realFund()));
  set({"yesFund"}, money(r.initFund()));
  set({"inFund"}, money(r.inFund()));
  set({"outFund"}, money(r.outFund()));
  set({"sellHK"}, money(r.sellHK()));
  set({"buyHK"}, money(r.buyHK()));
  set({"issueCharge"}, money(r.issueCharge()));
  set({"unbindCharge"}, money(r.unbindCharge()));
  set({"orderFrozenFund"}, money(r.orderFrozenFund()));
  set({"otherFrozenFund"}, money(r.otherFrozenFund()));
  set({"issueServiceFees"}, money(r.issueServiceFees()));
  set({"currentFee"}, money(r.currentFee()));
  set({"billRegisterFees"}, money(r.billRegisterFees()));
  set({"billUnRegisterFees"}, money(r.billUnRegisterFees()));
  set({"billChangeFees"}, money(r.billChangeFees()));
  set({"billPeisongFees"}, money(r.billPeisongFees()));
  set({"otherFees"}, money(r.otherFees()));
  set({"otherChangeMoney"}, money(r.otherChange()));
  // Exactly 0 hides caption and value, and any other amount shows both. This is decided anew for
  // each reply, so a hidden line can come back.
  const bool showOther = r.otherChange() != 0;
  for (const char* name : {"otherChangeMoney", "otherChange"})
    if (auto* l = label(name)) l->setVisible(showOther);
  set({"dQuantity"}, money(r.dQuantity()));
  set({"jysqy", "alljysqy"}, money(r.jysqy()));
  set({"mv"}, money(r.mv()));
  set({"sgFrozen"}, money(r.sgFrozen()));
}
