#pragma once

// The turn-date quick order window that the quotation detail screen lays
// along its bottom for its flash buy or sell: one commodity, the side the
// record gives, the order types open, close and turn, price and quantity
// with the limits, the steppers and the keypad, the quantity available for
// side, type and price, and one "order_submit" per confirmation. It works
// on a channel of its own to the address it is given, for the record's
// trader and session, without the module's session: "query_commodity",
// "commodity_data_query" (the opening price: the best ask to buy, the best
// bid to sell, else the last), "directfirmbreed_query" and the available
// quantity at load, the detail screen's tapped prices ("quotationSenderPrice",
// decimal text) after. Checks: the order form's, a sell held to its
// available quantity ("moneyNotEnough" to open, "stockNotEnough" to close or
// turn) and the trade right. An accepted order posts
// "QV_TurnDatebroadcast_order" and the window closes when its alert is
// closed; a refusal leaves it open with its fields, but a session-ending
// code closes it with the message and ends the module's session when that
// is the window's trader's; a lost reply says the outcome is unknown, posts
// the order notification and leaves the window open. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_PriceNumberKeyboardView.h"
#include "QV_TradeKit/Screens/TradeKit_QuickOrderPresets.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextInput.h"

class HttpTrade;
class UtilTradeOrderAlertViewController;
namespace platform::ui {
class Button;
class Label;
class View;
}  // namespace platform::ui

// Why the quick window refuses the order, as a text key, or nothing.
// `direct`: the commodity's breed is one the firm trades directly.
std::optional<std::string> QV_TurnDate_quickOrderRefusal(const QV_TurnDateCommodityQueryRepRecVO& commodity,
                                                         bool direct, bool sell, const std::string& type,
                                                         const std::string& price, const std::string& quantity,
                                                         const std::string& available);

class QV_TurnDateBuyAndSellInterfaceForQuotationVC : public QV_TurnDateBaseVC,
                                                    public TradeKit_QuickOrderPresets,
                                                    public platform::ui::TextFieldDelegate,
                                                    public TradeKit_PriceNumberKeyboardViewDelegate {
 public:
  static constexpr int kHeight = 250;

  QV_TurnDateBuyAndSellInterfaceForQuotationVC();
  ~QV_TurnDateBuyAndSellInterfaceForQuotationVC() override;

  void setOneOrderVO(const OneOrderVO& order) override { oneOrderVO_ = order; }
  void setCommodityURL(const std::string& url) override { commodityURL_ = url; }
  const OneOrderVO& oneOrderVO() const { return oneOrderVO_; }
  const std::string& commodityURL() const { return commodityURL_; }
  bool isSell() const { return oneOrderVO_.buyOrSell != 0; }

  // ---- actions ----
  void selectOrderType(const std::string& type);
  void lowestBtnClicked();
  void highestBtnClicked();
  void reduseBtnClicked();
  void addBtnClicked();
  void submitBtnClicked();
  void cancelBtnClicked();
  // A price tapped on the quotation screen, as decimal text: above 0 it fills the price.
  void changPrice(const std::string& priceText);
  void searchBSQuanrity();

  // ---- parts, for tests and the layout check ----
  const std::string& orderType() const { return delegateType_; }
  const std::optional<QV_TurnDateCommodityQueryRepRecVO>& rec() const { return rec_; }
  platform::ui::TextField* priceTF() const { return priceTF_; }
  platform::ui::TextField* quantityTF() const { return quantityTF_; }
  platform::ui::Label* canTradeLabel() const { return canTradeLabel_; }
  platform::ui::Button* submitBtn() const { return submitBtn_; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_; }
  bool isClosed() const { return closed_; }
  // The load's four requests have answered.
  bool isLoaded() const { return loaded_; }

  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  void numberDidChange(void* sender, platform::ui::TextField& field) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;

 private:
  void initData();
  void changeSubmitBtn();
  void changeBtnColor();
  void showCommodity();
  void submitOrder();
  void close();
  void loseSession(const std::string& message);

  OneOrderVO oneOrderVO_;
  std::string commodityURL_;
  std::string delegateType_ = "1";
  std::optional<QV_TurnDateCommodityQueryRepRecVO> rec_;
  std::vector<std::string> breeds_;
  std::shared_ptr<HttpTrade> channel_;
  std::unique_ptr<TradeKit_ChangeExchanger> exchanger_;
  std::shared_ptr<UtilTradeOrderAlertViewController> card_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::uint64_t quantityAsked_ = 0;
  bool closed_ = false;
  bool loaded_ = false;
  platform::ObserverToken priceToken_;

  platform::ui::View* root_ = nullptr;
  platform::ui::Label* tradeIDLabel_ = nullptr;
  platform::ui::Label* commodityNameLabel_ = nullptr;
  std::vector<platform::ui::Button*> typeButtons_;
  platform::ui::Button* lowestBtn_ = nullptr;
  platform::ui::Button* highestBtn_ = nullptr;
  platform::ui::TextField* priceTF_ = nullptr;
  platform::ui::TextField* quantityTF_ = nullptr;
  platform::ui::Button* reduceBtn_ = nullptr;
  platform::ui::Button* addBtn_ = nullptr;
  platform::ui::Label* canTradeNameLabel_ = nullptr;
  platform::ui::Label* canTradeLabel_ = nullptr;
  platform::ui::Button* submitBtn_ = nullptr;
  platform::ui::Button* cancelBtn_ = nullptr;
  TradeKit_PriceNumberKeyboardView* priceNumberView_ = nullptr;
};
