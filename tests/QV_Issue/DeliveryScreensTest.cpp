// Online delivery: the form's checks, the detail texts, the delivery page's
// address, and the form, details and web page against the loopback issue
// server (and a TLS page server of a test CA).
#include <QUrlQuery>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <type_traits>

#include "IssueTestSupport.h"
#include "QV_Issue/Controller/Issue_BillQueryViewController.h"
#include "QV_Issue/Controller/Issue_DeliverDetailViewController.h"
#include "QV_Issue/Controller/Issue_DeliverOnlineViewController.h"
#include "QV_Issue/Controller/Issue_DeliveryWebViewController.h"
#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "support/Artifacts.h"
#include "support/WebPageText.h"
#include "tls/TestCertificates.h"

namespace {

using namespace issuetest;

// A form that passes every check; each case changes one field.
Issue_DeliveryFormFields deliveryGoodFields() {
  // The values are positional: name, sex, ID card, phone, postcode, receiving unit, address, which
  // is also the order fillForm uses. Sex, ID card and unit stay empty because the checks accept
  // all three blank.
  return {"张三", "", "", "13800138000", "100080", "", "北京市海淀区中关村大街1号"};
}

// Each table row spoils or varies one field of a passing form, so a refusal can only come from
// that field. The assertions after the loop do the reverse: they break several fields together to
// pin which check answers first.
TEST(IssueDeliveryForm, ChecksInOrderEachWithItsText) {
  const struct {
    const char* field;
    std::string value;
    const char* refusal;  // nullptr: passes
  } cases[] = {
      {"name", "", "deliverOnline_deliveryName_IsNil"},
      {"name", "一二三四五六七", nullptr},
      {"name", "一二三四五六七八", "deliverOnline_deliveryName_IsUp7"},
      {"name", "abcdefg", nullptr},
      {"name", "abcdefgh", "deliverOnline_deliveryName_IsUp7"},
      {"phone", "13800138000", nullptr},
      {"phone", "01012345678", nullptr},      // 0, 10 and 8 digits
      {"phone", "075512345678", nullptr},     // 0, a three-digit area code and 8 digits
      {"phone", "1380013800", "deliverOnline_phone_error"},  // ten digits
      {"phone", "12345", "deliverOnline_phone_error"},
      {"phone", "138001380001", "deliverOnline_phone_error"},
      {"phone", "", "deliverOnline_phone_error"},
      {"address", "", "deliverOnline_address_error"},
      {"postcode", "100080", nullptr},
      {"postcode", "010080", "deliverOnline_postcode_error"},
      {"postcode", "1000800", "deliverOnline_postcode_error"},
      {"postcode", "10008", "deliverOnline_postcode_error"},
      {"postcode", "", "deliverOnline_postcode_error"},
      {"idCard", "", nullptr},
      {"idCard", "11010519491231002X", nullptr},
      {"idCard", "110105194912310", nullptr},
      {"idCard", "1101051949123100", "deliverOnline_idcard_error"},  // 16 digits
      {"idCard", "11010519491231002Y", "deliverOnline_idcard_error"},
      {"sex", "男", nullptr},
      {"sex", "女", nullptr},
      {"sex", "M", "deliverOnline_sex_error"},
      {"sex", "男女", "deliverOnline_sex_error"},
      {"shUnit", "", nullptr},
      {"shUnit", "<任意单位>", nullptr},
  };
  for (const auto& c : cases) {
    // A fresh copy per row keeps a bad value of one row from reaching the next.
    Issue_DeliveryFormFields f = deliveryGoodFields();
    // The std::string makes the comparisons below compare text, not pointers. The conditional
    // chain then yields a reference to one member of f, and the assignment writes through it. Any
    // name not listed falls to shUnit, so a row for a new field needs its own branch.
    const std::string field = c.field;
    (field == "name"       ? f.deliveryName
     : field == "phone"    ? f.phone
     : field == "address"  ? f.address
     : field == "postcode" ? f.postcode
     : field == "idCard"   ? f.idCard
     : field == "sex"      ? f.sex
                           : f.shUnit) = c.value;
    const auto refusal = Issue_deliveryFormRefusal(f);
    // A null refusal cannot be turned into a std::string, so passing rows are compared with
    // nullopt instead.
    if (c.refusal)
      EXPECT_EQ(refusal, std::string(c.refusal)) << c.field << " " << c.value;
    else
      EXPECT_EQ(refusal, std::nullopt) << c.field << " " << c.value;
  }
  // The order of the checks: the name before the phone, the phone before the rest.
  EXPECT_EQ(Issue_deliveryFormRefusal({}), std::string("deliverOnline_deliveryName_IsNil"));
  // Here the sex "X", the ID card "1", the phone "1", the postcode "1" and the empty address would
  // each be refused, and the phone is the one reported. The next calls mend one reported field at
  // a time, which gives the order name, phone, address, postcode, ID card, then sex.
  EXPECT_EQ(Issue_deliveryFormRefusal({"张三", "X", "1", "1", "1", "", ""}), std::string("deliverOnline_phone_error"));
  // With the phone mended, the empty address is reported before the postcode "1".
  EXPECT_EQ(Issue_deliveryFormRefusal({"张三", "X", "1", "13800138000", "1", "", ""}),
            std::string("deliverOnline_address_error"));
  // With an address given, the postcode is next, still ahead of the ID card.
  EXPECT_EQ(Issue_deliveryFormRefusal({"张三", "X", "1", "13800138000", "1", "", "某地"}),
            std::string("deliverOnline_postcode_error"));
  // Only the ID card "1" and the sex "X" are still bad, and the ID card is reported first.
  EXPECT_EQ(Issue_deliveryFormRefusal({"张三", "X", "1", "13800138000", "100080", "", "某地"}),
            std::string("deliverOnline_idcard_error"));
}

// The texts are read by position: 0 is the receiver's name, 3 the freight, 4 the status and 8 the
// address. An unset value gives dashes, but a value that is set and empty stays empty, so the two
// cases must not be merged.
TEST(IssueDeliveryDetail, MissingDetailsShowDashesAndTheStatusItsOptionText) {
  Issue_DeliveryOnlineDetailResultVO detail;
  detail.shName = "李明";
  detail.sStatus = "3";
  detail.address = "";
  auto texts = Issue_deliveryDetailTexts(detail);
  EXPECT_EQ(texts[0], "李明");
  EXPECT_EQ(texts[3], "--") << "no FREIGHT";
  EXPECT_EQ(texts[4], "配送中");
  EXPECT_EQ(texts[8], "") << "an empty address is shown as it is";
  EXPECT_EQ(texts[9], "--");
  // A status takes one of three paths: "3" has an option and shows its text, "9" is set but has no
  // option and shows nothing, and an unset status shows dashes like other unset values.
  detail.sStatus = "9";
  EXPECT_EQ(Issue_deliveryDetailTexts(detail)[4], "") << "a status without an option";
  detail.sStatus.reset();
  EXPECT_EQ(Issue_deliveryDetailTexts(detail)[4], "--");
}

// Each address is checked twice: as an exact encoded string, which fixes the order of the
// parameters, and by parsing it back, which shows that the receiver of the address would read the
// original values.
TEST(IssueDeliveryPage, EveryQueryValueIsEscaped) {
  const struct {
    std::string base;
    std::string session;
    std::string trader;
    std::string module;
    const char* encoded;  // nullptr: no address
  } cases[] = {
      {"https://bill.example.com/web", "770001", "100200001", "8",
       "https://bill.example.com/web?sessionID=770001&userID=100200001&FromModuleID=8&FromLogonType=mobile&"
       "LogonType=web"},
      {"https://bill.example.com/web", "77&userID=evil", "a b#c", "1",
       "https://bill.example.com/web?sessionID=77%26userID%3Devil&userID=a%20b%23c&FromModuleID=1&"
       "FromLogonType=mobile&LogonType=web"},
      {"https://bill.example.com/web", "1", "交易员", "8",
       "https://bill.example.com/web?sessionID=1&userID=%E4%BA%A4%E6%98%93%E5%91%98&FromModuleID=8&"
       "FromLogonType=mobile&LogonType=web"},
      {"", "1", "t", "8", nullptr},
  };
  for (const auto& c : cases) {
    const QUrl url = Issue_deliveryPageURL(c.base, c.session, c.trader, c.module);
    // An empty base has to give an empty QUrl and not a bare query string. Such a row has no
    // encoded text to compare, so the loop goes on from here.
    if (!c.encoded) {
      EXPECT_TRUE(url.isEmpty()) << c.base;
      continue;
    }
    EXPECT_EQ(url.toEncoded().toStdString(), c.encoded);
    const QUrlQuery query(url);
    // The count catches a value that breaks out of its parameter. Left unescaped, the session
    // "77&userID=evil" would add a sixth item, and a lookup of userID would find "evil" first.
    EXPECT_EQ(query.queryItems().size(), 5);
    // FullyDecoded turns codes such as %26 and %20 back into their characters, so the values
    // compare equal to what was passed in.
    EXPECT_EQ(query.queryItemValue("sessionID", QUrl::FullyDecoded).toStdString(), c.session);
    EXPECT_EQ(query.queryItemValue("userID", QUrl::FullyDecoded).toStdString(), c.trader);
  }
}

// The delivery screens against the loopback issue server.
class IssueDeliveryScreens : public IssueBillScreenFixture {
 protected:
  // The ID is what the order test later looks for on the form's label and in the B_I element of
  // the request.
  static Issue_BillLoadingQueryInfo marchBill() {
    Issue_BillLoadingQueryInfo bill;
    bill.billLoadingID = "10000001";
    bill.commodityID = "0101";
    bill.commodityName = "白银";
    bill.warehouseName = "上海一号库";
    bill.deliverQuantity = "40";
    bill.deliverRate = "2";
    bill.deliverDate = "2024-03-10";
    return bill;
  }
  // A screen of "Issue_BillRegister" for `bill`, shown over a plain root.
  template <class Screen>
  std::shared_ptr<Screen> open(const char* identifier, const Issue_BillLoadingQueryInfo& bill) {
    // The cast gives null when the identifier belongs to a screen of another class. An ASSERT
    // cannot be used in a function that returns a value, so the failure is recorded with EXPECT
    // and callers have to check the result for null.
    auto screen = std::dynamic_pointer_cast<Screen>(
        platform::ui::Storyboard(IssueTrade::kBillStoryboard).instantiateViewControllerWithIdentifier(identifier));
    EXPECT_NE(screen, nullptr) << identifier;
    if (!screen) return nullptr;
    // Only screens that derive from Issue_BillHandOver take a bill. For others, such as the web
    // page, the call is dropped at compile time and the bill argument is ignored. The bill is set
    // before the push so that the screen has it when it is shown.
    if constexpr (std::is_base_of_v<Issue_BillHandOver, Screen>) screen->setBillLoadingDetailInfo(bill);
    // Every call builds a new navigation stack and makes it the window's root, so a second open in
    // one test does not stack on the first. The plain controller underneath gives the screen
    // something to return to when it closes.
    navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    window.setRootViewController(navigation);
    navigation->pushViewController(screen, false);
    testsupport::ui::settle();
    return screen;
  }
  // The helper returns void because ASSERT needs that. A failed ASSERT leaves only this helper,
  // and the calling test runs on.
  static void fillForm(Issue_DeliverOnlineViewController& form, const Issue_DeliveryFormFields& f) {
    // The values must stand in the order of kFieldNames, since both are read with the same index.
    // The loop runs to the size of kFieldNames, so a field added there needs its value at the same
    // place here.
    const std::string values[] = {f.deliveryName, f.sex, f.idCard, f.phone, f.postcode, f.shUnit, f.address};
    for (std::size_t i = 0; i < Issue_DeliverOnlineViewController::kFieldNames.size(); ++i)
      ASSERT_TRUE(testsupport::ui::fill(form.field(Issue_DeliverOnlineViewController::kFieldNames[i]),
                                        QString::fromStdString(values[i])));
  }
};

// The form is submitted three times: once refused by the postcode check, once declined at the
// confirmation and once confirmed. The requests are counted at the end, so an order sent by either
// of the first two attempts would show as an extra one.
TEST_F(IssueDeliveryScreens, OrderedOnceAfterConfirmationWhatTheFieldsHeld) {
  auto form = open<Issue_DeliverOnlineViewController>("Issue_OnlineDeliverViewController", marchBill());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(testsupport::ui::find(window, "label_billID")->property("text").toString(), "10000001");
  EXPECT_EQ(testsupport::ui::find(window, "label_firmID")->property("text").toString(), kTrader);
  testsupport::writeArtifact(window.widget()->grab().toImage(), "delivery-form");
  Issue_DeliveryFormFields typed = deliveryGoodFields();
  // A postcode starting with 0 is refused, so this click must end in the check's own alert and not
  // in the confirmation.
  typed.postcode = "010080";
  fillForm(*form, typed);
  form->subDeliveryOnlineClick();
  EXPECT_EQ(testsupport::ui::alertMessage(window), "请填写正确的6位邮政编码");
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(form->field("tx_address")->text().toStdString(), typed.address) << "a failed check keeps the fields";
  typed.postcode = "100080";
  typed.sex = "男";
  fillForm(*form, typed);
  form->subDeliveryOnlineClick();
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "取消"));
  // The name is changed after this click has opened the confirmation and before it is accepted.
  // D_N below carries 李四, so the request is built from the fields at the moment of confirming, not
  // from a copy taken at the click.
  form->subDeliveryOnlineClick();
  ASSERT_TRUE(testsupport::ui::fill(form->field("tx_deliveryName"), "李四"));  // edited under the confirmation
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  // The reply arrives while events are being processed, so the test pumps until the success text
  // is up. Only then are the requests, the bill's status and the cleared fields settled enough to
  // check.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window) == "在线配送申请成功"; }));
  const auto sent = server.requestsNamed("submit_online_distribution");
  ASSERT_EQ(sent.size(), 1u) << "declining sends nothing; confirming sends once";
  EXPECT_EQ(sent[0].element("B_I"), "10000001");
  EXPECT_EQ(sent[0].element("D_N"), "李四");
  EXPECT_EQ(sent[0].element("SEX"), "男");
  EXPECT_EQ(sent[0].element("C_E"), "") << "the receiving unit is sent as typed, also empty";
  EXPECT_EQ(sent[0].element("P_C"), "100080");
  // This reads the issue server's own record of the trader's first bill, so it shows that the
  // order took effect there and not just that the form reported success.
  EXPECT_EQ(issue->bills().bills(kMarket, kTrader)[0].status, "4");
  EXPECT_EQ(billPosts, 1);
  // The fields are already empty while the success alert is still open, whereas a refused or lost
  // order keeps them for another try.
  for (const char* name : Issue_DeliverOnlineViewController::kFieldNames)
    EXPECT_TRUE(form->field(name)->text().isEmpty()) << name;
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  // The test still holds the form through its shared pointer, so the address compared here cannot
  // have been reused by another screen.
  EXPECT_NE(testsupport::ui::topScreen(window), form.get()) << "the success returns to the bills";
}

// The three replies stand for different knowledge. A refusal with code -51 means no order was
// made, and its text is shown. A dropped connection leaves the outcome open, so the user is told
// to check the bills. A reply without a return code does not count as success even though its
// message says 成功.
TEST_F(IssueDeliveryScreens, ARefusedLostOrUncodedOrderIsNeverASuccess) {
  const struct {
    sim::Reply reply;
    const char* message;
    int posts;
  } cases[] = {
      {sim::Envelope("submit_online_distribution").retcode(-51).message("提货单当前状态不允许此操作").reply(),
       "提货单当前状态不允许此操作", 0},
      {sim::Reply::dropped(), "网络中断，无法确认配送申请是否成功，请在提货单查询中核对", 1},
      {sim::Envelope("submit_online_distribution").message("成功").reply(), nullptr, 0},
  };
  auto form = open<Issue_DeliverOnlineViewController>("Issue_OnlineDeliverViewController", marchBill());
  ASSERT_NE(form, nullptr);
  // One form serves all three cases. That works because a failure keeps it on screen and each pass
  // closes its last alert before the next begins; the counter is reset so that posts do not add
  // up.
  for (const auto& c : cases) {
    billPosts = 0;
    server.servlet(kServlet).reply("submit_online_distribution", c.reply);
    fillForm(*form, deliveryGoodFields());
    form->subDeliveryOnlineClick();
    ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
    // Both conditions are needed: with the indicator gone and an alert up, the message read next
    // belongs to the finished request.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
      return !form->isActivityIndicatorShown() && !testsupport::ui::alertMessage(window).isEmpty();
    }));
    const QString shown = testsupport::ui::alertMessage(window);
    EXPECT_NE(shown, "在线配送申请成功");
    // The uncoded reply has no fixed text to compare. For it, the test requires only that some
    // message is shown and that it is not the success text.
    if (c.message) {
      EXPECT_EQ(shown, c.message);
    }
    // The lost reply counts one post although no success is shown, because the server may have
    // taken the order; a definite refusal counts none.
    EXPECT_EQ(billPosts, c.posts) << shown.toStdString();
    EXPECT_EQ(form->field("tx_deliveryName")->text(), "张三") << "the fields stay";
    ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  }
}

TEST_F(IssueDeliveryScreens, DetailsOfTheDeliveryInTransitAndOfOneJustOrdered) {
  // Only the ID is set, because the screen asks the server for the rest, with this ID as BILL_ID.
  Issue_BillLoadingQueryInfo may;
  may.billLoadingID = "10000002";
  auto details = open<Issue_DeliverDetailViewController>("Issue_DeliverDetailViewController", may);
  ASSERT_NE(details, nullptr);
  // The labels are filled when the reply comes in, so the receiver's name serves as the sign that
  // the texts below can be read.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !details->outletText("receiverNameLabel").isEmpty(); }));
  EXPECT_EQ(details->outletText("receiverNameLabel"), "李明");
  EXPECT_EQ(details->outletText("deliverFeeLabel"), "120.00");
  EXPECT_EQ(details->outletText("deliverStatusLabel"), "配送中");
  EXPECT_EQ(details->outletText("transCompany"), "广州南方物流有限公司") << "the consignee, not the carrier";
  EXPECT_EQ(server.requestsNamed("delivery_online_detail")[0].element("BILL_ID"), "10000002");
  testsupport::writeArtifact(window.widget()->grab().toImage(), "delivery-details");

  // A delivery just ordered has no freight yet.
  server.servlet(kServlet).reply("delivery_online_detail", sim::Envelope::ok("delivery_online_detail")
                                                               .field("D_NAME", "张三")
                                                               .field("S_STA", "1")
                                                               .reply());
  // The scripted reply holds just a name and status "1". The fee and the address were not sent at
  // all, so they show dashes, unlike an address that is sent empty.
  details = open<Issue_DeliverDetailViewController>("Issue_DeliverDetailViewController", marchBill());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return details->outletText("receiverNameLabel") == "张三"; }));
  EXPECT_EQ(details->outletText("deliverFeeLabel"), "--");
  EXPECT_EQ(details->outletText("deliverStatusLabel"), "已申请");
  EXPECT_EQ(details->outletText("deliverAddress"), "--");
}

// Serves `html` over TLS with a certificate of `authority` until destroyed.
class IssueDeliveryPageServer {
 public:
  // The page text is captured by value because the handler outlives this constructor's parameter.
  // The handler runs on the server's threads, so it takes the mutex before it touches the list
  // that the test reads.
  IssueDeliveryPageServer(const sim::TestCertificateAuthority& authority, std::string html) {
    const auto identity = authority.issueServerCertificate();
    server_ = std::make_unique<httplib::SSLServer>(identity.cert.get(), identity.key.get());
    server_->Get("/delivery", [this, html](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      // The handler is reached only after the TLS handshake has succeeded. An empty list therefore
      // means that no client accepted the certificate and sent its request.
      userIDs_.push_back(request.get_param_value("userID"));
      response.set_content(html, "text/html; charset=utf-8");
    });
    // The port is bound before the thread starts, so url() already gives the right number when the
    // constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  ~IssueDeliveryPageServer() {
    // Stopping makes listen_after_bind return, which lets the join finish. Without the join,
    // destroying a running std::thread would end the program, and the handler could still use
    // members that are being destroyed.
    server_->stop();
    thread_.join();
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/delivery"; }
  // The copy is made under the lock, so the test can compare it while the server goes on adding
  // entries.
  std::vector<std::string> userIDs() {
    std::lock_guard lock(mutex_);
    return userIDs_;
  }

 private:
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> userIDs_;
};

// Two servers offer the same path and differ in who signed their certificate. The web view is told
// to trust one authority only, so the outcome of each load depends on the certificate alone.
TEST_F(IssueDeliveryScreens, WebPageLoadsOnlyUnderTheTrustedCaElseShowsTheFailureText) {
  const sim::TestCertificateAuthority trusted("delivery page CA");
  const sim::TestCertificateAuthority stranger("unknown delivery CA");
  const auto caFile = platform::paths::tmp() / "delivery-page-ca.pem";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the web view is given its path.
  std::ofstream(caFile) << trusted.pem();
  platform::ui::WebView::setTrustedCAFile(caFile.string());
  IssueDeliveryPageServer good(trusted, "<html><body><h1>提货单管理</h1></body></html>");
  IssueDeliveryPageServer bad(stranger, "<html><body>不应显示</body></html>");
  const auto pageShows = [](Issue_DeliveryWebViewController& page, const QString& expected) {
    return testsupport::webPageTextShowing(*page.webView(), expected);
  };
  // Without an address there is nothing to load: the failure text at once.
  auto none = open<Issue_DeliveryWebViewController>(IssueTrade::kDeliveryWebIdentifier, {});
  ASSERT_NE(none, nullptr);
  // No delivery address has been set at this point, so the page address is empty and the failure
  // text stands without any load to wait for.
  EXPECT_TRUE(none->pageURL().isEmpty());
  EXPECT_TRUE(none->showsFailure());
  // The module and the address are set before the screen is opened, because the screen takes them
  // from the session state when it builds its address.
  live->setModuleID("8");
  live->setDeliveryURL(good.url());
  auto page = open<Issue_DeliveryWebViewController>(IssueTrade::kDeliveryWebIdentifier, {});
  ASSERT_NE(page, nullptr);
  const QUrlQuery query(page->pageURL());
  EXPECT_EQ(query.queryItemValue("userID").toStdString(), kTrader);
  EXPECT_EQ(query.queryItemValue("sessionID").toStdString(), std::to_string(session));
  EXPECT_EQ(query.queryItemValue("FromModuleID"), "8");
  // The address checks above need no browser engine and run everywhere; only the loading part is
  // skipped. The skip leaves the test at once, so the trusted CA has to be reset before it.
  if (!platform::ui::WebView::engineLoaded()) {
    platform::ui::WebView::setTrustedCAFile("");
    GTEST_SKIP() << "Qt WebEngine did not load in this environment";
  }
  EXPECT_TRUE(pageShows(*page, QStringLiteral("提货单管理")).contains("提货单管理"));
  EXPECT_FALSE(page->showsFailure());
  // Comparing the whole list also proves that the page was requested exactly once, with the
  // trader's ID in the query.
  EXPECT_EQ(good.userIDs(), std::vector<std::string>{kTrader});
  testsupport::writeArtifact(window.widget()->grab().toImage(), "delivery-web-page");

  live->setDeliveryURL(bad.url());
  page = open<Issue_DeliveryWebViewController>(IssueTrade::kDeliveryWebIdentifier, {});
  // The page itself shows the failure text in place of the server's content, so the same wait for
  // visible text works for a refused load.
  EXPECT_TRUE(pageShows(*page, Issue_DeliveryWebViewController::kLoadFailedHtml)
                  .contains(Issue_DeliveryWebViewController::kLoadFailedHtml));
  EXPECT_TRUE(page->showsFailure());
  EXPECT_TRUE(bad.userIDs().empty()) << "no request passes an untrusted certificate";
  testsupport::writeArtifact(window.widget()->grab().toImage(), "delivery-web-refused");
  // The trusted CA is a static setting of the web view and would otherwise stay in force for later
  // tests in this process.
  platform::ui::WebView::setTrustedCAFile("");
}

}  // namespace
