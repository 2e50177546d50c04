/*
 * Polls for the firm's funds while the screen is shown and writes the accepted replies as
 * formatted text. The view is built with dashes, appearing starts a fresh poll, and disappearing
 * or destruction stops it. Outcomes come back through a small receiver object to the screen, which
 * sends refusals and failures to the error tool and passes replies through linesOf to the table.
 * The value names are the shared key: the line table, linesOf and the label lookups have to use
 * the same strings.
 */
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_FirmInfoVC.h"

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Thread/Quote_FirmQueryThread.h"
#include "QV_Quote/Tools/Quote_FormatColItemInfo_Tools.h"
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

namespace {

// Caption key and value name of each line, in the panel's order.
const std::pair<const char*, const char*> kQuoteFirmLines[] = {
    {"firmCaptionFirm", "firmID"},
    {"firmCaptionStatus", "cStatus"},
    {"firmCaptionRisk", "fundRisk"},
    {"firmCaptionIssueCharge", "issueCharge"},
    {"firmCaptionRight", "currentRight"},
    {"firmCaptionInOut", "inOutFund"},
    {"firmCaptionFloating", "currentFL"},
    {"firmCaptionTransferPL", "transferPL"},
    {"firmCaptionRealFund", "realFund"},
    {"firmCaptionFee", "fee"},
    {"firmCaptionBail", "currentBail"},
    {"firmCaptionClearDelay", "clearDelay"},
    {"firmCaptionFrozenMargin", "orderFrozenMargin"},
    {"firmCaptionFrozenFee", "orderFrozenFee"},
    {"firmCaptionUsingFund", "usingFund"},
};

QString quoteMoney(double value) {
  return QString::fromStdString(Quote_FormatColItemInfo_Tools::getFormatResult(value, 7));
}

// An unknown or missing code gives an empty text, so the status value goes blank instead of
// showing the raw letter.
QString quoteFirmStatus(const std::string& code) {
  if (code == "U") return QStringLiteral("未激活");
  if (code == "N") return QStringLiteral("正常");
  if (code == "F") return QStringLiteral("冻结");
  if (code == "D") return QStringLiteral("中止");
  if (code == "C") return QStringLiteral("已创建");
  return {};
}

}  // namespace

// Hands the poll's outcomes to the screen; the poll holds it weakly, so it
// ends with the screen.
class Quote_FirmInfoVC::Receiver : public ProtocolGetReponseVO {
 public:
  explicit Receiver(Quote_FirmInfoVC& screen) : screen_(screen) {}
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override { screen_.didReceiveResponseVO(response); }
  void didFailWithError(const VelkError& error) override { screen_.didFailWithError(error); }

 private:
  Quote_FirmInfoVC& screen_;
};

Quote_FirmInfoVC::Quote_FirmInfoVC() : receiver_(std::make_shared<Receiver>(*this)) {}

Quote_FirmInfoVC::~Quote_FirmInfoVC() {
  // Goes first: the receiver holds a plain reference to this screen, so once it is gone a late
  // outcome of the poll finds nothing to call.
  receiver_.reset();
  stopPoll();
}

void Quote_FirmInfoVC::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("quoteFirmInfo"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  TradeKit_CaptionValueTable::Panel panel;
  for (const auto& [caption, name] : kQuoteFirmLines) panel.push_back({Quote_text(caption), name});
  table_ = std::make_unique<TradeKit_CaptionValueTable>(root, std::vector<TradeKit_CaptionValueTable::Panel>{panel},
                                                        QColor(203, 204, 204));
  if (auto* bg = table_->content()->findChild<QWidget*>(QStringLiteral("captionValuePanel")))
    bg->setObjectName(QStringLiteral("bgView"));
  for (const auto& line : kQuoteFirmLines) table_->setValue(line.second, QStringLiteral("--"));
  setView(root);
}

void Quote_FirmInfoVC::viewDidLoad() {
  Quote_BaseVC::viewDidLoad();
  setLogoTitle(Quote_text("firmInfoTitle"));
}

void Quote_FirmInfoVC::viewWillAppear(bool animated) {
  Quote_BaseVC::viewWillAppear(animated);
  // A second appearance without a disappearance in between would otherwise leave the old poll
  // running beside the new one.
  stopPoll();
  const auto state = Quote_MemoryData::current();
  if (!state) return;
  thread_ = Quote_FirmQueryThread::make(state, receiver_);
  thread_->start();
}

void Quote_FirmInfoVC::viewDidDisappear(bool animated) {
  Quote_BaseVC::viewDidDisappear(animated);
  stopPoll();
}

void Quote_FirmInfoVC::stopPoll() {
  if (thread_) thread_->pleaseStop();
  thread_.reset();
}

void Quote_FirmInfoVC::didReceiveResponseVO(const std::shared_ptr<ResponseVO>& response) {
  // The cast gives null for a null response as well as for a reply of another type; both are
  // dropped.
  const auto* reply = dynamic_cast<const Quote_FirmInfoResponseVO*>(response.get());
  if (!reply) return;
  // A reply without a result counts as accepted. A non-zero code can therefore only come from a
  // result that exists, which is why the refusal branch reads its message without a check.
  const std::int64_t code = reply->result ? reply->result->retCode() : 0;
  if (code != 0) {
    Quote_ProcessErrorTool::processErrorResponse(Quote_MemoryData::current(), code,
                                                 reply->result->retMessage().value_or(""));
    return;
  }
  reloadFirmInfoWith(*reply);
}

void Quote_FirmInfoVC::didFailWithError(const VelkError& error) {
  const std::string text = HttpTrade::errorTextForCode(error.code());
  VLOG_ERROR("%s occur error=%s", "Quote_FirmInfoVC", text.c_str());
  Quote_ProcessErrorTool::processNSError(text);
}

std::vector<Quote_FirmInfoVC::Line> Quote_FirmInfoVC::linesOf(const Quote_FirmInfo& f) {
  std::vector<Line> lines;
  // The two-argument form fills both places in one pass, so a percent sign and digit inside the
  // firm ID are not taken for a placeholder. ID 88 with no name gives 88().
  lines.push_back({"firmID", QStringLiteral("%1(%2)").arg(QString::fromStdString(f.firmID.value_or("")),
                                                          QString::fromStdString(f.firmName.value_or("")))});
  lines.push_back({"cStatus", quoteFirmStatus(f.cStatus.value_or(""))});
  // The zero test keeps the division from giving infinity or NaN. With a right of 12000, a
  // settlement margin of 2000 and a bail of 5000: (12000 - 2000) / 5000 * 100 = 200, shown as
  // 200.00%.
  lines.push_back({"fundRisk", f.currentBail() == 0
                                   ? QStringLiteral("0.00%")
                                   : QString::asprintf("%.2f%%", (f.currentRight() - f.settlementMargin()) /
                                                                     f.currentBail() * 100)});
  lines.push_back({"issueCharge", quoteMoney(f.initFund() + f.yesterdayBail() + f.yesterdaySettlementMargin())});
  lines.push_back({"currentRight", quoteMoney(f.currentRight())});
  lines.push_back({"inOutFund", quoteMoney(f.inOutFund())});
  lines.push_back({"currentFL", quoteMoney(f.currentFL())});
  lines.push_back({"transferPL", quoteMoney(f.transferPL())});
  lines.push_back({"realFund", quoteMoney(f.realFund())});
  const QString fee = quoteMoney(f.fee());
  // The fee is shown as a deduction: a fee of 12.5 gets a minus sign before its formatted text,
  // while zero stays unsigned.
  lines.push_back({"fee", f.fee() != 0 ? QStringLiteral("-") + fee : fee});
  lines.push_back({"currentBail", quoteMoney(f.currentBail())});
  lines.push_back({"clearDelay", quoteMoney(f.clearDelay())});
  lines.push_back({"orderFrozenMargin", quoteMoney(f.orderFrozenMargin())});
  lines.push_back({"orderFrozenFee", quoteMoney(f.orderFrozenFee())});
  lines.push_back({"usingFund", quoteMoney(f.usingFund())});
  return lines;
}

QColor Quote_FirmInfoVC::floatingColour(double value) {
  if (value < 0) return QColor::fromRgbF(0, 0.6, 0);
  if (value > 0) return QColor(233, 48, 56);
  return QColor::fromRgbF(0.2, 0.2, 0.2);
}

void Quote_FirmInfoVC::reloadFirmInfoWith(const Quote_FirmInfoResponseVO& reply) {
  // Points into the reply instead of copying the records, and is null when the list or its array
  // is absent. The table is checked as well, since it exists only after loadView.
  const auto* rows = reply.resultList && reply.resultList->firmInfoArray ? &*reply.resultList->firmInfoArray : nullptr;
  if (!rows || rows->empty() || !table_) return;
  const Quote_FirmInfo& firm = rows->front();
  for (const Line& line : linesOf(firm)) table_->setValue(line.name, line.text);
  // Has to follow the loop: it reads back the text just written there and sets it again with its
  // colour.
  table_->setValue("currentFL", value("currentFL"), floatingColour(firm.currentFL()));
}

QString Quote_FirmInfoVC::value(const char* name) const { return table_ ? table_->value(name) : QString(); }

// Labels are found by taking the value name as object name; an invalid colour comes back before
// the view is loaded or when no label matches.
QColor Quote_FirmInfoVC::valueColour(const char* name) const {
  auto* label = table_ ? table_->content()->findChild<platform::ui::Label*>(QString::fromLatin1(name)) : nullptr;
  return label ? label->textColor() : QColor();
}
