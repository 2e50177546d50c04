// Records of the user-and-market service: the request and RESULT tables,
// list replies, the market row's copy, equality and archive, descriptions
// without secrets, and the success rules.
#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_FrameWork/Records/OrvaneAccountRecords.h"
#include "QV_FrameWork/Records/OrvaneLogonRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_FrameWork/Records/OrvaneRecordFamily.h"
#include "SimReplies.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Paths.h"
#include "RequestElements.h"

namespace {

using recordtest::reqElement;
using recordtest::writtenReq;

using Pairs = std::vector<std::pair<std::string, std::string>>;  // tag, accessor

// Gives all request types one factory signature, so the table can hold them side by side. T must
// derive from RequestVO, and the caller owns the returned object.
template <class T>
std::unique_ptr<RequestVO> make() {
  return std::make_unique<T>();
}

// One request of the family as the tables give it.
struct UserMarketRequestCase {
  // A factory rather than a finished object: a test that calls it starts from a request with no
  // field set, so values filled in by one test cannot reach another.
  std::function<std::unique_ptr<RequestVO>()> make;
  // The protocol name. It is also the key for requestCaseNamed, the name given to the simulated
  // envelope and the label in failure traces, so it must be unique in the table.
  std::string name;
  // In wire order. The pairs are compared as vectors, so a swapped order fails just as a wrong tag
  // does.
  Pairs fields;
  // Compared with className() of the object that getResponseVO() creates, which ties a request to
  // its reply type.
  std::string replyClass;
  std::string resultClass;
  Pairs resultFields;  // after RETCODE and MESSAGE
  std::string listClass;  // empty: no RESULTLIST
  // Name of the single REC field inside the list record; it means something only when listClass is
  // set.
  std::string listAccessor;
};

// Built once on the first call and kept until the program ends, so references to its rows, such as
// those from requestCaseNamed, stay valid.
const std::vector<UserMarketRequestCase>& requestCases() {
  // Rows without a list stop after resultFields. Aggregate initialisation then leaves listClass
  // and listAccessor as empty strings, which the tests read as "this reply has no RESULTLIST".
  static const std::vector<UserMarketRequestCase> table = {
      // Logon and session.
      {make<Orvane_LogonRequestVO>, "logon",
       {{"USERID", "userID"}, {"PASSWORD", "password"}, {"LOGONWAY", "logonWay"}, {"LOGONTYPE", "logonType"},
        {"DEVICEID", "deviceID"}, {"MARKETID", "marketID"}},
       "Orvane_LogonResponseVO", "Orvane_LogonResponseResultVO",
       {{"USERID", "userID"}, {"NAME", "name"}, {"PHONE", "phone"}, {"MAIL", "mail"}, {"PINSCODE", "pinscode"}}},
      {make<Orvane_PinsRequestVO>, "checkpins", {{"PINSCODE", "pinsCode"}, {"DEVICEID", "devideID"}},
       "Orvane_PinsResponseVO", "Orvane_PinsResponseResultVO",
       {{"USERID", "userID"}, {"NAME", "name"}, {"PHONE", "phone"}, {"MAIL", "mail"}, {"SOURCE", "source"},
        {"AUTH", "auth"}}},
      {make<Orvane_LogoutUserRequestVO>, "logoutuser", {{"SESSIONID", "sessionID"}, {"USERID", "userID"}},
       "Orvane_LogoutUserResponseVO", "Orvane_LogoutUserResponseResultVO", {}},
      {make<Orvane_LogoutRequestVO>, "logout", {{"SESSIONID", "sessionID"}}, "Orvane_LogoutResponseVO",
       "Orvane_LogoutResponseResultVO", {}},
      {make<Orvane_ValidLogonRequestVO>, "islogon", {{"SESSIONID", "sessionID"}}, "Orvane_ValidLogonResponseVO",
       "Orvane_ValidLogonResponseResultVO", {}},
      {make<Orvane_DeviceInfoRequestVO>, "startdeviceinfo",
       {{"DEVICEID", "deviceID"}, {"MARKETID", "marketID"}, {"DEVICETYPE", "deviceType"}, {"MODEL", "model"},
        {"BRAND", "brand"}, {"NETWORKTYPE", "networkType"}, {"NETPROVIDER", "netprovider"},
        {"PINSCODE", "pinsCode"}, {"TOKEN", "token"}, {"OSV", "systemVersion"}, {"APPNO", "appVersion"}},
       "Orvane_DeviceInfoResponseVO", "Orvane_DeviceInfoResponseResultVO", {}},
      {make<Orvane_VersionNORequestVO>, "versionno", {{"MARKETID", "marketID"}, {"VERSIONNO", "versionNO"}},
       "Orvane_VersionNOResponseVO", "Orvane_VersionNOResponseResultVO",
       {{"FRAMEVERSIONNO", "frameVersionNO"}, {"FORCEDUPDATE", "forcedUpdate"}}},
      // Accounts.
      {make<Orvane_RegisterRequestVO>, "register",
       {{"USERID", "userID"}, {"NAME", "name"}, {"PASSWORD", "password"}, {"PHONE", "phone"}, {"MAIL", "mail"},
        {"VALIDATECODE", "volatileCode"}, {"DEVICEID", "deviceID"}, {"MARKETID", "marketID"}},
       "Orvane_RegisterResponseVO", "Orvane_RegisterResponseResultVO", {{"PINSCODE", "pinsCode"}}},
      {make<Orvane_SendMessageRequestVO>, "sm", {{"PHONE", "phone"}, {"TYPE", "type"}, {"MARKETID", "marketID"}},
       "Orvane_SendMessageResponseVO", "Orvane_SendMessageResponseResultVO", {}},
      {make<Orvane_GetActiveCodeRequestVO>, "getactivecode",
       {{"USERID", "userID"}, {"SESSIONID", "sessionID"}, {"PHONE", "phone"}, {"MARKETID", "marketID"}},
       "Orvane_GetActiveCodeReponseVO", "Orvane_GetActiveCodeReponseResultVO", {}},
      {make<Orvane_ActiveRequestVO>, "active",
       {{"USERID", "userID"}, {"SESSIONID", "sessionID"}, {"ACTIVECODE", "activeCode"}, {"DEVICEID", "deviceID"},
        {"MARKETID", "marketID"}, {"PHONE", "phone"}},
       "Orvane_ActiveResponseVO", "Orvane_ActiveResponseResultVO", {{"PINSCODE", "pinsCode"}}},
      {make<Orvane_BackPasswordRequestVO>, "backpwd",
       {{"PHONE", "phone"}, {"PASSWORD", "password"}, {"VALIDATECODE", "validateCode"}, {"MARKETID", "marketID"}},
       "Orvane_BackPasswordResponseVO", "Orvane_BackPasswordResponseResultVO", {}},
      {make<Orvane_GetUserIDByPhoneRequestVO>, "getuseridbyphone",
       {{"PHONE", "phone"}, {"VALIDATECODE", "validateCode"}}, "Orvane_GetUserIDByPhoneResponseVO",
       "Orvane_GetUserIDByPhoneResponseResultVO", {{"USERID", "userID"}}},
      {make<Orvane_ChangeMarvolenPasswordRequestVO>, "modifypassword",
       {{"PINSCODE", "pindCode"}, {"SESSIONID", "sessionID"}, {"OLDPASSWORD", "oldPassword"},
        {"NEWPASSWORD", "userNewPassword"}},
       "Orvane_ChangeMarvolenPasswordResponseVO", "Orvane_ChangeMarvolenPasswordResponseResultVO", {}},
      {make<Orvane_FeedbackRequestVO>, "feedback",
       {{"PINSCODE", "pinsCode"}, {"SESSIONID", "sessionID"}, {"IDEASTYLE", "ideaStyle"},
        {"IDEAMESSAGE", "ideaMessage"}, {"CONTACT", "contact"}, {"DEVICEID", "deviceID"}, {"MARKETID", "marketID"}},
       "Orvane_FeedbackResponseVO", "Orvane_FeedbackResponseResultVO", {}},
      // Markets, addresses and trade servers.
      {make<Orvane_GetFileServetRequestVO>, "getsa", {{"TYPE", "httpType"}}, "Orvane_GetFileServerResponseVO",
       "Orvane_GetFileServerResponseResultVO",
       {{"FILESERVER", "fileServer"}, {"DS", "detailUrl"}, {"IS", "news_notice_tradeWebUrl"},
        {"HS", "hq_tradeWebUrl"}, {"CS", "customerService_webUrl"}, {"FS", "fsUrl"}, {"MUS", "zfileServer"},
        {"MDS", "pelto_economicObserver_detailUrl"}, {"MIS", "pelto_economicObserver_tradeWebUrl"},
        {"QR", "shareUel"}, {"RA", "roadShowFileServer"}, {"RTS", "roadShowUrl"}, {"RS", "roadShowShareUrl"},
        {"ES", "ombrixServerUrl"}}},
      {make<Orvane_QuotationServerInfoRequestVO>, "zquotationserverinfo",
       {{"PINSCODE", "pinsCode"}, {"SESSIONID", "sessionID"}, {"TYPE", "httpType"}},
       "Orvane_QuotationServerInfoResponseVO", "Orvane_QuotationServerInfoResponseResultVO", {},
       "QuotationServerInfoList", "quotationServerInfoModeArray"},
      {make<Orvane_ZGetTradeModelInfoRequstVO>, "ztrademodelinfo",
       {{"PINSCODE", "pinsCode"}, {"SESSIONID", "sessionID"}, {"MARKETID", "marketID"}},
       "Orvane_ZGetTradeModelInfosResponseVO", "Orvane_ZGetTradeModelInfosResponseResultVO", {}, "ZTradeModelList",
       "tradeModelArray"},
      {make<Orvane_ZTradeServerInfoRequestVO>, "tradeserverinfo",
       {{"PINSCODE", "pinsCode"}, {"SESSIONID", "sessionID"}, {"MARKETID", "marketID"},
        {"TRADEMODELID", "tradeModelID"}, {"TYPE", "httpType"}},
       "Orvane_ZTradeServerInfoResponseVO", "Orvane_ZTradeServerInfoResponseResultVO", {}, "ZTradeServerInfoList",
       "tradeServerInfoArray"},
      {make<Orvane_MarketRequestVO>, "zallmarket",
       {{"PINSCODE", "pinsCode"}, {"SESSIONID", "sessionID"}, {"MARKETID", "marketID"}, {"UPTIME", "uptime"}},
       "Orvane_MarketResponseVO", "Orvane_MarketResponseResultVO", {{"UPTIME", "uptime"}},
       "Orvane_MarketResponseResultListVO", "RECs"},
      {make<Orvane_MarketLogonInfoRequestVO>, "marketlogoninfo",
       {{"PINSCODE", "pinsCode"}, {"SESSIONID", "sessionID"}, {"MARKETID", "marketID"}, {"TRADERID", "traderID"}},
       "Orvane_MarketLogonInfoResponseVO", "Orvane_MarketLogonInfoResponseResultVO", {}},
      {make<Orvane_GetEncryptStrRequestVO>, "encryptstr",
       {{"PINSCODE", "pinsCode"}, {"SESSIONID", "sessionID"}, {"MEMBERID", "memberID"}, {"MARKETID", "marketID"},
        {"TRADERID", "traderID"}, {"PASSWORD", "password"}},
       "Orvane_GetEncryptStrResponseVO", "Orvane_GetEncryptStrResponseResultVO",
       {{"ENCRYPTION", "logonEncryption"}, {"VALIDATEENCRYPT", "checkoutEncryption"}}},
  };
  return table;
}

// The text fields of a record as (tag, accessor), in declaration order.
Pairs textFieldsOf(const velk::VelkRecord& record) {
  // Only text fields are collected. A record-valued field such as RESULT has another kind and is
  // passed over, so the result can be compared directly with the Pairs of the table.
  Pairs out;
  for (const velk::FieldInfo& field : record.fieldTable().fields)
    if (field.kind == velk::FieldKind::Text) out.emplace_back(field.tag, field.accessor);
  return out;
}

// Checks the table against the request classes: name, tags with accessors, the written XML when
// unset and when filled, and the reply class. Fields are set by tag here; the next test sets them
// through the C++ members.
TEST(UserMarketRecords, RequestsWriteTheirNameAndExactElements) {
  // The loops over the table would pass quietly if a row were dropped, so the size is pinned.
  // Adding a request means adding its row and raising this number.
  ASSERT_EQ(requestCases().size(), 22u);
  for (const UserMarketRequestCase& request_case : requestCases()) {
    // The loop body runs for many requests, so a failure must say which one it belongs to.
    SCOPED_TRACE(request_case.name);
    std::unique_ptr<RequestVO> request = request_case.make();
    EXPECT_EQ(request->getProtocolName(), request_case.name);
    EXPECT_EQ(textFieldsOf(*request), request_case.fields) << "wire tags and accessors, in wire order";

    // Unset fields go out as empty elements in their places.
    std::vector<std::pair<std::string, std::string>> empty, filled;
    // The expected elements are built in table order, one for each field, with an empty value.
    for (const auto& [tag, accessor] : request_case.fields) empty.emplace_back(tag, "");
    EXPECT_EQ(writtenReq(*request), reqElement(request_case.name, empty));

    // Each field gets a value made from its own accessor, for example "userID-值" for USERID, so
    // two fields written in each other's place would show. The Chinese suffix also checks that
    // non-ASCII text goes out unchanged.
    for (const auto& [tag, accessor] : request_case.fields) {
      *request->textField(tag) = accessor + "-值";
      filled.emplace_back(tag, accessor + "-值");
    }
    EXPECT_EQ(writtenReq(*request), reqElement(request_case.name, filled));

    // The request itself creates the reply object that fits it; nothing has been read into it yet,
    // so only its class is checked here.
    std::unique_ptr<ResponseVO> reply = request->getResponseVO();
    // An assertion rather than an expectation, because the pointer is dereferenced next. A null
    // reply ends the whole test, including the rows still to come.
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::string(reply->className()), request_case.replyClass);
  }
}

// Sets the C++ members by name and looks for the values under their wire tags. This matters where
// the two names differ, such as systemVersion for OSV or appVersion for APPNO.
TEST(UserMarketRecords, RequestsFilledThroughTheirAccessors) {
  Orvane_DeviceInfoRequestVO device;  // no remembered pins code, no token
  device.deviceID = "D1", device.marketID = "-1", device.deviceType = "1", device.model = "iPhone 8";
  device.brand = "iPhone", device.networkType = "WIFI", device.netprovider = "中国移动";
  device.systemVersion = "16.1", device.appVersion = "3.2.0";
  // The two members left unset, for PINSCODE and TOKEN, still appear as empty elements in their
  // places; leaving them out would change the element order the test compares.
  EXPECT_EQ(writtenReq(device),
            reqElement("startdeviceinfo", {{"DEVICEID", "D1"}, {"MARKETID", "-1"}, {"DEVICETYPE", "1"},
                                           {"MODEL", "iPhone 8"}, {"BRAND", "iPhone"}, {"NETWORKTYPE", "WIFI"},
                                           {"NETPROVIDER", "中国移动"}, {"PINSCODE", ""}, {"TOKEN", ""},
                                           {"OSV", "16.1"}, {"APPNO", "3.2.0"}}));

  // The member is spelled devideID but is written as DEVICEID. Only the tag reaches the wire, so
  // the two spellings must be kept apart.
  Orvane_PinsRequestVO pins;
  pins.pinsCode = "PC", pins.devideID = "D1";
  EXPECT_EQ(writtenReq(pins), reqElement("checkpins", {{"PINSCODE", "PC"}, {"DEVICEID", "D1"}}));

  Orvane_GetActiveCodeRequestVO activeCode;  // the user has a phone: PHONE left unset
  activeCode.userID = "demo", activeCode.sessionID = "77", activeCode.marketID = "-1";
  // PHONE stands between SESSIONID and MARKETID even though it was not set.
  EXPECT_EQ(writtenReq(activeCode),
            reqElement("getactivecode", {{"USERID", "demo"}, {"SESSIONID", "77"}, {"PHONE", ""}, {"MARKETID", "-1"}}));

  Orvane_ChangeMarvolenPasswordRequestVO change;
  // The passwords contain a less-than sign and an ampersand, which would break the XML if written
  // raw. The expected text holds their entity forms, so escaping happens on writing and the caller
  // passes plain text.
  change.pindCode = "PC", change.sessionID = "77", change.oldPassword = "a<b", change.userNewPassword = "c&d";
  EXPECT_EQ(writtenReq(change), reqElement("modifypassword", {{"PINSCODE", "PC"}, {"SESSIONID", "77"},
                                                              {"OLDPASSWORD", "a&lt;b"}, {"NEWPASSWORD", "c&amp;d"}}));

  // volatileCode goes out as VALIDATECODE. Only that element is of interest here, so the test
  // searches for it instead of comparing the whole request.
  Orvane_RegisterRequestVO registration;
  registration.volatileCode = "123456";
  EXPECT_NE(writtenReq(registration).find("<VALIDATECODE>123456</VALIDATECODE>"), std::string::npos);

  Orvane_ZGetTradeModelInfoRequstVO allModes;  // the store's request: all markets
  // marketID is set to an empty string, not left unset; on the wire both give the same empty
  // MARKETID element.
  allModes.pinsCode = "PC", allModes.sessionID = "77", allModes.marketID = "";
  EXPECT_EQ(writtenReq(allModes),
            reqElement("ztrademodelinfo", {{"PINSCODE", "PC"}, {"SESSIONID", "77"}, {"MARKETID", ""}}));
}

// Reads `xml` as the reply to the request of `request_case`.
std::unique_ptr<ResponseVO> readReply(const UserMarketRequestCase& request_case, const std::string& xml) {
  // The request creates the reply and is then passed to the parser. It is destroyed when this
  // function returns, while the reply lives on, so a reply must not hold on to the request pointer
  // after parsing.
  std::unique_ptr<RequestVO> request = request_case.make();
  std::unique_ptr<ResponseVO> reply = request->getResponseVO();
  reply->setValueFromXmlStr(xml, request.get());
  return reply;
}

// Linear search by protocol name. The returned reference points into the static table and needs no
// copy.
const UserMarketRequestCase& requestCaseNamed(const std::string& name) {
  for (const UserMarketRequestCase& request_case : requestCases())
    if (request_case.name == name) return request_case;
  // A misspelt name in a test throws here, so the test fails with that name instead of going on
  // with a wrong row.
  throw std::runtime_error("no request " + name);
}

// Feeds a reply for each row of the table and checks the RESULT record by class, by field list and
// by value, then the shape of RESULTLIST where the table names one.
TEST(UserMarketRecords, ResultRecordsReadEveryFieldByTag) {
  for (const UserMarketRequestCase& request_case : requestCases()) {
    SCOPED_TRACE(request_case.name);
    sim::Envelope envelope(request_case.name);
    // A code other than 0 is used on purpose: an absent code reads as 0, so a parser that lost
    // RETCODE would be noticed.
    envelope.retcode("-7").message("拒绝");
    // Reversed order: fields are found by name, not place.
    for (auto it = request_case.resultFields.rbegin(); it != request_case.resultFields.rend(); ++it)
      envelope.field(it->first, it->second + "=" + it->first);
    // No row is added, so the checks below concern the list record itself and its field table, not
    // its contents.
    if (!request_case.listClass.empty()) envelope.list();

    const std::unique_ptr<ResponseVO> reply = readReply(request_case, envelope.xml());
    // resultRecord() gives the RESULT through the common record interface, which lets one loop
    // handle result classes that share no named members beyond the base.
    const velk::VelkRecord* result = reply->resultRecord();
    ASSERT_TRUE(result);
    EXPECT_EQ(std::string(result->className()), request_case.resultClass);
    // RETCODE and MESSAGE lead every result, with accessors equal to their tags. For "versionno"
    // the full expectation is RETCODE, MESSAGE, FRAMEVERSIONNO, FORCEDUPDATE.
    Pairs expected = {{"RETCODE", "RETCODE"}, {"MESSAGE", "MESSAGE"}};
    expected.insert(expected.end(), request_case.resultFields.begin(), request_case.resultFields.end());
    // The order comes from the declaration, not from the reply, which was sent reversed.
    EXPECT_EQ(textFieldsOf(*result), expected);
    EXPECT_EQ(orvane::retCodeOf(*reply), -7);
    EXPECT_EQ(*result->textField("MESSAGE"), "拒绝");
    // The value carries accessor and tag together, for example "userID=USERID", so a text stored
    // in the wrong field cannot pass.
    for (const auto& [tag, accessor] : request_case.resultFields) EXPECT_EQ(*result->textField(tag), accessor + "=" + tag);

    const velk::VelkRecord* list = reply->recordField("RESULTLIST");
    if (request_case.listClass.empty()) {
      // A reply without a list must not declare the field at all; -1 means the tag is not in its
      // field table. A null record alone would not tell "not declared" from "declared but empty".
      EXPECT_EQ(reply->fieldTable().indexOfTag("RESULTLIST"), -1);
    } else {
      ASSERT_TRUE(list);
      EXPECT_EQ(std::string(list->className()), request_case.listClass);
      // Asserted first, since the next lines index element 0.
      ASSERT_EQ(list->fieldTable().fields.size(), 1u);
      EXPECT_EQ(list->fieldTable().fields[0].tag, "REC");
      EXPECT_EQ(list->fieldTable().fields[0].accessor, request_case.listAccessor);
    }
  }
}

// Reads four list replies through their concrete types, one block each so that the local names can
// be reused. Rows must keep the order in which they were sent, while the elements inside a row may
// come in any order.
TEST(UserMarketRecords, ListRepliesReadRowsInOrder) {
  {
    // The three rows differ on purpose: the first is complete, the second has NAME before IP and
    // no SCHEME, and the third has a SCHEME that is present but empty.
    const std::string xml = sim::Envelope::ok("zquotationserverinfo")
                                .row(sim::Fields{{"IP", "10.0.0.1"}, {"NAME", "一号"}, {"SOCKETPORT", "9001"},
                                      {"HTTPPORT", "8001"}, {"SCHEME", "https"}})
                                .row(sim::Fields{{"NAME", "二号"}, {"IP", "10.0.0.2"}, {"SOCKETPORT", "9002"}})
                                .row(sim::Fields{{"IP", "10.0.0.3"}, {"SCHEME", ""}})
                                .xml();
    Orvane_QuotationServerInfoRequestVO request;
    Orvane_QuotationServerInfoResponseVO reply;
    reply.setValueFromXmlStr(xml, &request);
    const auto& rows = reply.resultList.value().quotationServerInfoModeArray.value();
    // Must hold before rows[0] to rows[2] are indexed below.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].IP, "10.0.0.1");
    EXPECT_EQ(rows[0].name, "一号");
    EXPECT_EQ(rows[0].socketPort, "9001");
    EXPECT_EQ(rows[0].httpPort, "8001");
    EXPECT_EQ(rows[0].httpType, "https");
    EXPECT_EQ(rows[1].IP, "10.0.0.2");
    EXPECT_EQ(rows[1].name, "二号");
    // No SCHEME element leaves httpType absent, whereas the empty SCHEME of the third row gives a
    // present empty string. Callers can therefore tell "not sent" from "sent empty".
    EXPECT_FALSE(rows[1].httpType);
    EXPECT_EQ(rows[2].IP, "10.0.0.3");
    EXPECT_EQ(rows[2].httpType, "");
  }
  {
    const std::string xml =
        sim::Envelope::ok("ztrademodelinfo")
            .row(sim::Fields{{"TRADEMODELID", "4"}, {"NAME", "竞价"}, {"ICOURL", "http://x/4.png"}, {"MODULEID", "m4"}})
            .row(sim::Fields{{"TRADEMODELID", "1"}})
            .row(sim::Fields{{"TRADEMODELID", "9"}})
            .xml();
    Orvane_ZGetTradeModelInfoRequstVO request;
    Orvane_ZGetTradeModelInfosResponseVO reply;
    reply.setValueFromXmlStr(xml, &request);
    // The IDs 4, 1, 9 are in neither rising nor falling order, so sorting the rows in either
    // direction would fail the comparison.
    std::vector<std::string> ids;
    for (const ZTradeModel& row : reply.resultList.value().tradeModelArray.value()) ids.push_back(*row.trademodeID);
    EXPECT_EQ(ids, (std::vector<std::string>{"4", "1", "9"}));
    // Only the first row was sent with all four elements, so the remaining fields are checked
    // there.
    const ZTradeModel& first = reply.resultList->tradeModelArray->front();
    EXPECT_EQ(first.name, "竞价");
    EXPECT_EQ(first.icoURL, "http://x/4.png");
    EXPECT_EQ(first.moduleID, "m4");
  }
  {
    // The second row sends its two elements in the opposite order, which must make no difference.
    const std::string xml = sim::Envelope::ok("tradeserverinfo")
                                .row(sim::Fields{{"TRADENAME", "主站"}, {"TRADEURL", "http://127.0.0.1:1/a"}})
                                .row(sim::Fields{{"TRADEURL", "http://127.0.0.1:2/b"}, {"TRADENAME", "备站"}})
                                .xml();
    Orvane_ZTradeServerInfoRequestVO request;
    Orvane_ZTradeServerInfoResponseVO reply;
    reply.setValueFromXmlStr(xml, &request);
    const auto& rows = reply.resultList.value().tradeServerInfoArray.value();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].tradeName, "主站");
    EXPECT_EQ(rows[0].tradeUrl, "http://127.0.0.1:1/a");
    EXPECT_EQ(rows[1].tradeName, "备站");
    EXPECT_EQ(rows[1].tradeUrl, "http://127.0.0.1:2/b");
  }
  {
    // UPTIME belongs to RESULT while the markets belong to RESULTLIST, so this reply checks that
    // one parse fills both records.
    const std::string xml = sim::Envelope::ok("zallmarket")
                                .field("UPTIME", "2024-05-06 07:08:09")
                                .row(sim::Fields{{"ID", "7"}, {"NAME", "七号市场"}, {"LOGO", "/l7.png"}, {"MURL", "http://m7"},
                                      {"AURL", "http://a7"}, {"ST", "1"}, {"SORT", "3"}, {"HQI", "70"},
                                      {"ISSHOW", "Y"}, {"TYPE", "2"}, {"TRADETYPE", "2"}, {"TRADEMODEL", "1;3"}})
                                .row(sim::Fields{{"ID", "8"}, {"ST", "0"}})
                                .xml();
    Orvane_MarketRequestVO request;
    Orvane_MarketResponseVO reply;
    reply.setValueFromXmlStr(xml, &request);
    EXPECT_EQ(reply.result.value().uptime, "2024-05-06 07:08:09");
    const auto& rows = reply.resultList.value().RECs.value();
    ASSERT_EQ(rows.size(), 2u);
    // Several tags are short forms unlike their accessors: MURL is read into marketURL, AURL into
    // addUserURL and ST into status. The values differ enough to expose a mix-up among these.
    const Orvane_MarketResponseRecVO& m = rows[0];
    EXPECT_EQ(m.marketID, "7");
    EXPECT_EQ(m.marketName, "七号市场");
    EXPECT_EQ(m.logo, "/l7.png");
    EXPECT_EQ(m.marketURL, "http://m7");
    EXPECT_EQ(m.addUserURL, "http://a7");
    EXPECT_EQ(m.status, "1");
    EXPECT_EQ(m.sort, "3");
    EXPECT_EQ(m.hqi, "70");
    EXPECT_EQ(m.isShow, "Y");
    EXPECT_EQ(m.type, "2");
    EXPECT_EQ(m.tradeType, "2");
    EXPECT_EQ(m.tradeModel, "1;3");
    EXPECT_EQ(rows[1].marketID, "8");
    EXPECT_EQ(rows[1].status, "0");
    // The second row sent only ID and ST, so its other fields are absent rather than empty.
    EXPECT_FALSE(rows[1].marketName);
  }
}

// RS and RTS are easily confused: RS is read into roadShowShareUrl and RTS into roadShowUrl. Each
// value is the tag in lower case, FILESERVER being shortened to "fs", so a swap would show.
TEST(UserMarketRecords, GetsaReadsAddressesByNameAndLeavesMissingOnesAbsent) {
  const std::string xml = sim::Envelope::ok("getsa")
                              .field("RS", "rs")
                              .field("ES", "es")
                              .field("FILESERVER", "fs")
                              .field("RTS", "rts")
                              .field("RA", "ra")
                              .xml();  // no DS, no CS
  Orvane_GetFileServetRequestVO request;
  Orvane_GetFileServerResponseVO reply;
  reply.setValueFromXmlStr(xml, &request);
  const auto& result = reply.result.value();
  EXPECT_EQ(result.fileServer, "fs");
  EXPECT_EQ(result.roadShowFileServer, "ra");
  EXPECT_EQ(result.roadShowUrl, "rts");
  EXPECT_EQ(result.roadShowShareUrl, "rs");
  EXPECT_EQ(result.ombrixServerUrl, "es");
  // An address the server did not send must stay absent, so that it is not mistaken for an address
  // sent as empty text.
  EXPECT_FALSE(result.detailUrl);
  EXPECT_FALSE(result.customerService_webUrl);
}

// A market with all twelve text fields set. The equality and archive tests rely on its ID "1001",
// and the tests clear single fields to reach their edge cases.
Orvane_MarketResponseRecVO fullMarket() {
  Orvane_MarketResponseRecVO m;
  m.marketID = "1001", m.marketName = "市场", m.logo = "/l.png", m.marketURL = "http://m", m.addUserURL = "http://a";
  m.status = "1", m.sort = "2", m.hqi = "11", m.isShow = "Y", m.type = "2", m.tradeType = "2", m.tradeModel = "1;3";
  return m;
}

// copy() is not the same as the C++ copy: it turns absent texts into empty ones, apart from two
// fields. Code that must keep the difference between absent and empty has to use the C++ copy.
TEST(UserMarketRecords, MarketRowCopyFillsAbsentTextsExceptHqiAndIsShow) {
  const Orvane_MarketResponseRecVO bare;
  const Orvane_MarketResponseRecVO copied = bare.copy();
  // Walks the field table instead of naming members, so a text field added later is expected to be
  // filled as well unless it is listed as an exception here.
  for (const velk::FieldInfo& field : copied.fieldTable().fields) {
    SCOPED_TRACE(std::string(field.tag));
    if (field.tag == "HQI" || field.tag == "ISSHOW") {
      EXPECT_FALSE(field.constText(copied)) << "stays absent";
    } else {
      EXPECT_EQ(field.constText(copied), "");
    }
  }

  // Three cases in one row: an absent logo becomes empty, a present empty isShow stays empty, and
  // a present hqi of "11" is kept. The exception for HQI and ISSHOW therefore concerns absence
  // only, not their values.
  Orvane_MarketResponseRecVO partial = fullMarket();
  partial.logo.reset();
  partial.isShow = "";
  const Orvane_MarketResponseRecVO partialCopy = partial.copy();
  EXPECT_EQ(partialCopy.logo, "");
  EXPECT_EQ(partialCopy.isShow, "") << "an empty value is copied as it is";
  EXPECT_EQ(partialCopy.hqi, "11");
  // This compares tags and accessors, not values; the values are checked by the lines around it.
  EXPECT_EQ(textFieldsOf(partialCopy), textFieldsOf(partial));
  EXPECT_EQ(partialCopy.marketName, "市场");
  EXPECT_EQ(partialCopy.tradeModel, "1;3");

  const Orvane_MarketResponseRecVO exact = bare;  // the C++ copy is exact
  EXPECT_FALSE(exact.logo);
}

// Equality looks at the market ID alone, so two equal rows may differ in name, address or status.
// A search for changed markets cannot rely on this operator.
TEST(UserMarketRecords, MarketRowsAreEqualByMarketIDAndAnAbsentIDEqualsNothing) {
  Orvane_MarketResponseRecVO a = fullMarket();
  Orvane_MarketResponseRecVO b;
  b.marketID = "1001";
  b.marketName = "另一个名字";
  EXPECT_TRUE(a == b) << "same ID, other fields differ";
  b.marketID = "1002";
  EXPECT_FALSE(a == b);
  // An empty ID is compared like any other text, so it differs from "1001".
  b.marketID = "";
  EXPECT_FALSE(a == b);

  // Without an ID, equality falls back to identity: the object equals itself but not its own exact
  // copy. Looking up such a row in a container through a copied value would therefore not find it.
  Orvane_MarketResponseRecVO noID = fullMarket();
  noID.marketID.reset();
  const Orvane_MarketResponseRecVO noIDCopy = noID;
  EXPECT_TRUE(noID == noID) << "a row equals itself";
  EXPECT_FALSE(noID == noIDCopy) << "an absent ID equals no other row";
  EXPECT_FALSE(noIDCopy == noID);
  EXPECT_FALSE(noID == a);

  // Here empty and absent part ways. Since copy() fills an absent ID with an empty one, two rows
  // without an ID are unequal before copy() and equal after it.
  Orvane_MarketResponseRecVO emptyID1, emptyID2;
  emptyID1.marketID = "", emptyID2.marketID = "";
  EXPECT_TRUE(emptyID1 == emptyID2) << "an empty ID is a present ID";

  // A derived row compares with a base row by the same ID rule; the exact class plays no part.
  struct DerivedMarket : Orvane_MarketResponseRecVO {};
  DerivedMarket derived;
  derived.marketID = "1001";
  EXPECT_TRUE(a == derived);

  // Checked by the compiler, so making a market comparable with another record type or with a
  // plain string stops the build instead of failing at run time.
  static_assert(!std::equality_comparable_with<Orvane_MarketResponseRecVO, ZTradeModel>);
  static_assert(!std::equality_comparable_with<Orvane_MarketResponseRecVO, std::string>);
}

// Looks first at the keys and values the row hands to the coder, then sends the row through a file
// and compares what comes back.
TEST(UserMarketRecords, MarketRowArchivesEveryTextFieldUnderItsTag) {
  Orvane_MarketResponseRecVO market = fullMarket();
  // One field is absent and one is present but empty, because the archive must bring both back as
  // they were.
  market.hqi.reset();
  market.logo = "";

  platform::KeyedArchiver coder;
  market.encodeWithCoder(coder);
  EXPECT_EQ(coder.values().value("ID", ""), "1001");
  EXPECT_EQ(coder.values().value("TRADEMODEL", ""), "1;3");
  EXPECT_FALSE(coder.values().contains("HQI")) << "absent is not stored";

  // The class is registered under its own name, the same text that className() and the
  // descriptions use; renaming the class affects this key too.
  EXPECT_TRUE(platform::ArchiveRegistry::isRegistered("Orvane_MarketResponseRecVO"));
  const auto file = platform::paths::tmp() / "market-row.archive";
  // Asserted, because the reading below has no meaning without the written file.
  ASSERT_TRUE(platform::KeyedArchiver::archiveToFile(market, file));
  std::string error;
  // Unarchiving asks for the concrete type and reports the reason for a failure in error, which
  // the assertion then prints.
  const auto back = platform::KeyedUnarchiver::unarchiveAs<Orvane_MarketResponseRecVO>(file, &error);
  ASSERT_TRUE(back) << error;
  // Compares optional values, so a field absent on one side and empty on the other counts as a
  // difference.
  for (const velk::FieldInfo& field : market.fieldTable().fields)
    EXPECT_EQ(field.constText(*back), field.constText(market)) << field.tag;
  EXPECT_FALSE(back->hqi);
  EXPECT_EQ(back->logo, "");
}

// ---- descriptions ----

// Texts that must never appear in a description, by wire tag.
const std::map<std::string, std::string>& secretValues() {
  // All values share the prefix "s3cr3t", so one search finds a leak of any of them, and the
  // ending tells which field it was. A new secret field needs its tag here; otherwise it is filled
  // as plain text and the test demands that it be shown.
  static const std::map<std::string, std::string> values = {
      {"PASSWORD", "s3cr3t-pw"},         {"OLDPASSWORD", "s3cr3t-old"}, {"NEWPASSWORD", "s3cr3t-new"},
      {"PINSCODE", "s3cr3t-pins"},       {"SESSIONID", "s3cr3t-sid"},   {"VALIDATECODE", "s3cr3t-sms"},
      {"ACTIVECODE", "s3cr3t-active"},   {"TOKEN", "s3cr3t-token"},     {"ENCRYPTION", "s3cr3t-enc"},
      {"VALIDATEENCRYPT", "s3cr3t-chk"}, {"AUTH", "s3cr3t-auth"},
  };
  return values;
}

// Fills every text field: secrets with their values, the rest with "v-TAG",
// RETCODE with `retcode`.
void fillAll(velk::VelkRecord& record, const std::string& retcode) {
  // Overwrites whatever the record held, so it can be called again on the same record with another
  // code.
  for (const velk::FieldInfo& field : record.fieldTable().fields) {
    if (field.kind != velk::FieldKind::Text) continue;
    const std::string tag(field.tag);
    // The map is keyed by std::string and has no lookup by other string types, hence the converted
    // tag.
    const auto secret = secretValues().find(tag);
    // RETCODE is decided first, then the secrets, then the rest: USERID becomes "v-USERID" while
    // PASSWORD gets its secret text.
    field.text(record) = tag == "RETCODE" ? retcode : secret != secretValues().end() ? secret->second : "v-" + tag;
  }
}

// Expects a record filled by fillAll. retcodeShown is the text that should stand after "retCode=",
// which is the code itself or "***"; the caller decides, because that depends on the request.
void expectNoSecretAndEveryPlainField(const velk::VelkRecord& record, const std::string& retcodeShown) {
  const std::string text = record.description();
  SCOPED_TRACE(text);
  // Covers the secrets from the map only. A session ID given as RETCODE lacks the prefix and has
  // to be searched for separately.
  EXPECT_EQ(text.find("s3cr3t"), std::string::npos);
  EXPECT_TRUE(text.starts_with("<" + std::string(record.className()) + "[")) << "names the class";
  for (const velk::FieldInfo& field : record.fieldTable().fields) {
    if (field.kind != velk::FieldKind::Text) continue;
    const std::string tag(field.tag);
    if (tag == "RETCODE") {
      // The two base fields are described as retCode and retMessage, not by their accessors
      // RETCODE and MESSAGE, so they need branches of their own.
      EXPECT_NE(text.find("retCode=" + retcodeShown), std::string::npos);
    } else if (tag == "MESSAGE") {
      EXPECT_NE(text.find("retMessage=v-MESSAGE"), std::string::npos);
    } else if (!secretValues().contains(tag)) {
      // A plain field must appear with its accessor and value, for example "userID=v-USERID", so
      // hiding too much fails as well as hiding too little.
      EXPECT_NE(text.find(std::string(field.accessor) + "=v-" + tag), std::string::npos) << tag;
    } else {
      // A secret that is set keeps its name and shows "***" in place of the value, so a log still
      // tells that it was there.
      EXPECT_NE(text.find(std::string(field.accessor) + "=***"), std::string::npos) << tag;
    }
  }
}

TEST(UserMarketRecords, DescriptionsShowEveryFieldButNoSecret) {
  for (const UserMarketRequestCase& request_case : requestCases()) {
    SCOPED_TRACE(request_case.name);
    std::unique_ptr<RequestVO> request = request_case.make();
    // No request in the table has a RETCODE field, so the empty code has no effect here.
    fillAll(*request, "");
    expectNoSecretAndEveryPlainField(*request, "");

    // The return code of a logon is the session ID.
    const bool codeIsSession = request_case.name == "logon" || request_case.name == "checkpins";
    std::unique_ptr<ResponseVO> reply = request->getResponseVO();
    // Nothing has been read into this reply. The test relies on the call with true yielding a
    // RESULT record, since the pointer is dereferenced at once.
    velk::VelkRecord* result = reply->recordField("RESULT", true);
    fillAll(*result, "778899");
    // The same positive code 778899 must be masked for "logon" and "checkpins" and shown in full
    // for all others.
    expectNoSecretAndEveryPlainField(*result, codeIsSession ? "***" : "778899");
    if (codeIsSession) {
      // The helper only saw that "retCode=***" is present; this search makes sure the number does
      // not also appear elsewhere in the text.
      EXPECT_EQ(result->description().find("778899"), std::string::npos);
      fillAll(*result, "-1040");
      expectNoSecretAndEveryPlainField(*result, "-1040");  // a refusal code is no secret
    }
  }

  // The rows of the list replies are not reached by the loop above, which fills only requests and
  // RESULT records, so they are described here directly.
  QuotationServerInfo quotation;
  ZTradeModel mode;
  ZTradeServerInfo server;
  Orvane_MarketResponseRecVO market;
  // The four rows have different types, so the list type of base pointers is written out; it could
  // not be deduced from the elements.
  for (velk::VelkRecord* row : std::initializer_list<velk::VelkRecord*>{&quotation, &mode, &server, &market}) {
    fillAll(*row, "");
    expectNoSecretAndEveryPlainField(*row, "");
  }
}

// Fixes the exact text: class name, then the fields in declaration order, separated by commas
// without spaces. Anything that reads or compares these log lines depends on this form.
TEST(UserMarketRecords, DescriptionHasTheLogFormOfTheFamily) {
  Orvane_LogoutResponseResultVO logout;
  logout.RETCODE = "-5";
  logout.MESSAGE = "会话不存在";
  EXPECT_EQ(logout.description(), "<Orvane_LogoutResponseResultVO[retCode=-5,retMessage=会话不存在]>");

  // MESSAGE and forcedUpdate are not set and appear as "(null)", so an absent field is still
  // listed.
  Orvane_VersionNOResponseResultVO version;
  version.RETCODE = "0";
  version.frameVersionNO = "3.2.1";
  EXPECT_EQ(version.description(),
            "<Orvane_VersionNOResponseResultVO[retCode=0,retMessage=(null),frameVersionNO=3.2.1,"
            "forcedUpdate=(null)]>");

  // Shows three forms together: the positive code is masked, the empty message leaves nothing
  // after its equals sign, and the unset pinscode reads "(null)" rather than "***". Masking thus
  // applies to a secret that has a value.
  Orvane_LogonResponseResultVO logon;
  logon.RETCODE = "4242";
  logon.MESSAGE = "";
  logon.userID = "demo";
  EXPECT_EQ(logon.description(),
            "<Orvane_LogonResponseResultVO[retCode=***,retMessage=,userID=demo,name=(null),phone=(null),"
            "mail=(null),pinscode=(null)]>");
}

// ---- success rules ----

template <class Reply>
std::function<bool(const ResponseVO&)> rule() {
  // Wraps the success rule for one reply type behind a common signature, so the rules fit into one
  // map. The cast to a reference throws if the reply has another type, so a wrong entry in the map
  // fails the test instead of judging by the wrong rule.
  return [](const ResponseVO& reply) { return orvane::succeeded(dynamic_cast<const Reply&>(reply)); };
}

TEST(UserMarketRecords, SuccessRulesOfEachRequest) {
  // Holds 21 of the 22 requests in the table. "islogon" has no entry; its reply is judged by
  // sessionEnded in the last test.
  const std::map<std::string, std::function<bool(const ResponseVO&)>> rules = {
      {"logon", rule<Orvane_LogonResponseVO>()},
      {"checkpins", rule<Orvane_PinsResponseVO>()},
      {"logoutuser", rule<Orvane_LogoutUserResponseVO>()},
      {"logout", rule<Orvane_LogoutResponseVO>()},
      {"startdeviceinfo", rule<Orvane_DeviceInfoResponseVO>()},
      {"versionno", rule<Orvane_VersionNOResponseVO>()},
      {"register", rule<Orvane_RegisterResponseVO>()},
      {"sm", rule<Orvane_SendMessageResponseVO>()},
      {"getactivecode", rule<Orvane_GetActiveCodeReponseVO>()},
      {"active", rule<Orvane_ActiveResponseVO>()},
      {"backpwd", rule<Orvane_BackPasswordResponseVO>()},
      {"getuseridbyphone", rule<Orvane_GetUserIDByPhoneResponseVO>()},
      {"modifypassword", rule<Orvane_ChangeMarvolenPasswordResponseVO>()},
      {"feedback", rule<Orvane_FeedbackResponseVO>()},
      {"getsa", rule<Orvane_GetFileServerResponseVO>()},
      {"zquotationserverinfo", rule<Orvane_QuotationServerInfoResponseVO>()},
      {"ztrademodelinfo", rule<Orvane_ZGetTradeModelInfosResponseVO>()},
      {"tradeserverinfo", rule<Orvane_ZTradeServerInfoResponseVO>()},
      {"zallmarket", rule<Orvane_MarketResponseVO>()},
      {"marketlogoninfo", rule<Orvane_MarketLogonInfoResponseVO>()},
      {"encryptstr", rule<Orvane_GetEncryptStrResponseVO>()},
  };
  using Opt = std::optional<std::string>;
  const Opt none;
  struct Case {
    // The case is run once for each name, so requests that share a rule share its cases.
    std::vector<std::string> names;
    // An absent value leaves the element out of the reply, while an empty string sends it without
    // content. The rules treat the two differently: "logon" accepts an empty MESSAGE but not an
    // absent one.
    Opt retcode, message;
    bool succeeded;
  };
  // These need an explicit 0. With no RETCODE at all "register" fails while "sm" from the next
  // group succeeds, so the two groups must not be merged although both accept only 0.
  const std::vector<std::string> changing = {"register", "active", "backpwd", "modifypassword"};
  const std::vector<std::string> zeroOnly = {"startdeviceinfo", "sm", "getactivecode", "getuseridbyphone",
                                             "feedback", "getsa", "zquotationserverinfo"};
  // Here a positive code is success too: 12 passes, while the same code would fail in the two
  // groups above.
  const std::vector<std::string> notNegative = {"versionno", "ztrademodelinfo", "tradeserverinfo",
                                                "zallmarket", "marketlogoninfo", "encryptstr"};
  // Like the group above this accepts 0 and positive codes, but an absent code is a failure.
  const std::vector<std::string> endSession = {"logoutuser", "logout"};
  const Case cases[] = {
      // "logon": MESSAGE present and empty, and a positive code (the session ID).
      {{"logon"}, "4242", "", true},
      {{"logon"}, "4242", none, false},
      {{"logon"}, "4242", "密码错误", false},
      {{"logon"}, "0", "", false},
      {{"logon"}, "-3", "", false},
      {{"logon"}, none, "", false},
      // "checkpins": positive code only.
      {{"checkpins"}, "99", none, true},
      {{"checkpins"}, "0", "", false},
      {{"checkpins"}, "-1040", "", false},
      {{"checkpins"}, none, "", false},
      // Changing requests: RETCODE present and 0.
      {changing, "0", "", true},
      {changing, none, none, false},
      {changing, "", "", false},
      {changing, "ok", "", false},
      {changing, "1", "", false},
      {changing, "-1", "错误", false},
      // Code 0; an absent code reads as 0.
      {zeroOnly, "0", none, true},
      {zeroOnly, none, none, true},
      {zeroOnly, "1", none, false},
      {zeroOnly, "-1", none, false},
      // Code 0 or more.
      {notNegative, "0", none, true},
      {notNegative, "12", none, true},
      {notNegative, none, none, true},
      {notNegative, "-1", none, false},
      // Ending a session: a code present and not negative.
      {endSession, "0", none, true},
      {endSession, "3", none, true},
      {endSession, none, none, false},
      {endSession, "-2", none, false},
  };
  // Counts the cases run for each request, for the completeness check after the loops.
  std::map<std::string, int> covered;
  for (const Case& c : cases) {
    for (const std::string& name : c.names) {
      SCOPED_TRACE(name + " RETCODE=" + c.retcode.value_or("(absent)") + " MESSAGE=" + c.message.value_or("(absent)"));
      sim::Envelope envelope(name);
      if (c.retcode) envelope.retcode(*c.retcode);
      if (c.message) envelope.message(*c.message);
      // The reply type comes from the request table and the rule from the map, so both must agree
      // on the class for that name.
      const auto reply = readReply(requestCaseNamed(name), envelope.xml());
      EXPECT_EQ(rules.at(name)(*reply), c.succeeded);
      ++covered[name];
    }
  }
  // Names not in the map would already have thrown at rules.at, so equal sizes mean that no rule
  // was left without a case.
  EXPECT_EQ(covered.size(), rules.size()) << "every rule has cases";

  // A reply without any RESULT is no success where a code is needed.
  EXPECT_FALSE(orvane::succeeded(Orvane_LogonResponseVO{}));
  EXPECT_FALSE(orvane::succeeded(Orvane_RegisterResponseVO{}));
}

template <class Reply>
Reply replyOf(const std::string& name, const std::optional<std::string>& retcode,
              const std::vector<std::pair<std::string, std::string>>& fields = {}, bool message = true) {
  // Builds a reply, parses it and returns it with its concrete type. By default it carries an
  // empty MESSAGE, because a logon counts as accepted only when that element is present and empty.
  sim::Envelope envelope(name);
  if (retcode) envelope.retcode(*retcode);
  if (message) envelope.message("");
  for (const auto& [tag, value] : fields) envelope.field(tag, value);
  const auto read = readReply(requestCaseNamed(name), envelope.xml());
  // Returned by value on purpose: the cast refers to an object owned by read, which is destroyed
  // when the function ends.
  return dynamic_cast<const Reply&>(*read);
}

TEST(UserMarketRecords, SessionIDsAndOutcomesOfLogonAndSession) {
  using orvane::PinsLogonOutcome;
  // The session ID is the number in plain decimal form, not the text as sent: the space, the plus
  // sign and the leading zeros of " +0042" are dropped, leaving "42".
  EXPECT_EQ(orvane::acceptedSessionID(replyOf<Orvane_LogonResponseVO>("logon", " +0042")), "42");
  EXPECT_EQ(orvane::acceptedSessionID(replyOf<Orvane_LogonResponseVO>("logon", std::nullopt)), std::nullopt)
      << "no code, no session";
  // A positive code is not enough for a logon: with the MESSAGE element left out there is no
  // session ID.
  EXPECT_EQ(orvane::acceptedSessionID(replyOf<Orvane_LogonResponseVO>("logon", "42", {}, false)), std::nullopt);

  // Two refusal codes, -1040 and -1041, mean that the pins code itself was rejected; 0, -1 and an
  // absent code are ordinary refusals. Callers can thus tell the two kinds apart.
  const std::pair<std::optional<std::string>, PinsLogonOutcome> pins[] = {
      {"7", PinsLogonOutcome::Accepted},       {"-1040", PinsLogonOutcome::PinsRejected},
      {"-1041", PinsLogonOutcome::PinsRejected}, {"0", PinsLogonOutcome::Refused},
      {"-1", PinsLogonOutcome::Refused},       {std::nullopt, PinsLogonOutcome::Refused},
  };
  for (const auto& [code, outcome] : pins)
    EXPECT_EQ(orvane::pinsLogonOutcome(replyOf<Orvane_PinsResponseVO>("checkpins", code)), outcome)
        << code.value_or("(absent)");
  // This number is 2 to the 53rd power plus 1, the first whole number a double cannot hold; going
  // through one would change the last digit to 2. The ID must therefore be handled as an integer
  // or as text.
  EXPECT_EQ(orvane::acceptedSessionID(replyOf<Orvane_PinsResponseVO>("checkpins", "9007199254740993")),
            "9007199254740993");
  EXPECT_EQ(orvane::acceptedSessionID(replyOf<Orvane_PinsResponseVO>("checkpins", "0")), std::nullopt);

  // A negative code alone does not mean that the session is over: -101 does, but -1, checked
  // below, does not.
  EXPECT_TRUE(orvane::sessionEnded(replyOf<Orvane_ValidLogonResponseVO>("islogon", "-101")));
  EXPECT_FALSE(orvane::sessionEnded(replyOf<Orvane_ValidLogonResponseVO>("islogon", std::nullopt)))
      << "no code reads as 0: still logged on";
  EXPECT_FALSE(orvane::sessionEnded(replyOf<Orvane_ValidLogonResponseVO>("islogon", "-1")));

  const auto newest = replyOf<Orvane_VersionNOResponseVO>("versionno", "0",
                                                          {{"FRAMEVERSIONNO", "3.3.0"}, {"FORCEDUPDATE", "Y"}});
  // The version in the reply wins over the running version passed as the second argument.
  EXPECT_EQ(orvane::newestVersion(newest, "3.2.0"), "3.3.0");
  EXPECT_TRUE(orvane::updateRequired(newest));
  // The code says success but FRAMEVERSIONNO is left out, so newestVersion has to fall back to its
  // second argument instead of returning nothing.
  const auto noNewest = replyOf<Orvane_VersionNOResponseVO>("versionno", "0", {{"FORCEDUPDATE", "N"}});
  EXPECT_EQ(orvane::newestVersion(noNewest, "3.2.0"), "3.2.0") << "the running version is the newest";
  EXPECT_FALSE(orvane::updateRequired(noNewest));
}

}  // namespace
