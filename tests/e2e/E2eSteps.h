#pragma once

// Pieces the end-to-end tests share: script steps, the seeded user defaults
// of a returning user and the check of a written screenshot.

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"

namespace e2e {

// Waits for a screen (or, `absent`, for none of that name).
inline nlohmann::json waitFor(const std::string& screen, bool absent = false) {
  return {{"waitForScreen", screen},
          {"absent", absent},
          {"timeoutMs", std::chrono::milliseconds(kScreenTimeout).count()}};
}

// Waits for a screen that has been drawn (its first frame, as the start-up
// benchmark times it).
inline nlohmann::json waitForDrawn(const std::string& screen) {
  return {{"waitForScreen", screen},
          {"painted", true},
          {"timeoutMs", std::chrono::milliseconds(kScreenTimeout).count()}};
}

// Waits a minute for a visible widget of that name showing a text that
// matches `pattern`; for one whose text changes; for one that shows (or,
// `absent`, for none).
inline nlohmann::json waitForText(const std::string& name, const std::string& pattern) {
  return {{"waitForText", name}, {"pattern", pattern}, {"timeoutMs", 60000}};
}
inline nlohmann::json waitForChange(const std::string& name) {
  return {{"waitForTextChange", name}, {"timeoutMs", 60000}};
}
inline nlohmann::json waitForVisible(const std::string& name, bool absent = false) {
  return {{"waitForVisible", name}, {"absent", absent}, {"timeoutMs", 60000}};
}

// On the market logon screen: `trader` (password "111111") logged on at the
// market found by `search` and named `market`, until the trading home page
// shows that trader and his capital.
inline std::vector<nlohmann::json> logTraderOnAt(const std::string& search, const std::string& market,
                                                 const std::string& trader) {
  return {waitFor("TradeManager_SelectMarketLogonVC"),
          {{"fill", "selectMarketTF"}, {"text", search}},
          {{"tapRow", market}, {"timeoutMs", 30000}},
          {{"fill", "traderIDTF"}, {"text", trader}},
          {{"fill", "traderPWTF"}, {"text", "111111"}},
          {{"tap", "logonBtn"}},
          waitFor("TradeManager_TradeMainPageVC"),
          {{"waitForText", "traderIDLabel"}, {"pattern", "^" + trader + "$"}, {"timeoutMs", 30000}},
          {{"waitForText", "currentCapital"}, {"pattern", "[0-9]"}, {"timeoutMs", 30000}}};
}

// From the tab root: the trade tab and the market logon screen, then
// logTraderOnAt.
inline std::vector<nlohmann::json> logTraderOn(const std::string& search, const std::string& market,
                                               const std::string& trader) {
  std::vector<nlohmann::json> steps = {{{"tapTab", 3}}, waitFor("TradeManager_LogonListVC"), {{"tap", "addTrader"}}};
  for (auto& step : logTraderOnAt(search, market, trader)) steps.push_back(std::move(step));
  return steps;
}
// Trader 100100001 of market 1001.
inline std::vector<nlohmann::json> logDemoTraderOn() { return logTraderOn("华东", "华东商品现货市场", "100100001"); }

// The same from the launch.
inline nlohmann::json toTradingHomeOf(const std::string& search, const std::string& market,
                                      const std::string& trader) {
  nlohmann::json steps = nlohmann::json::array({waitFor("Framework_MainTabBarVC")});
  for (nlohmann::json& step : logTraderOn(search, market, trader)) steps.push_back(std::move(step));
  return steps;
}
inline nlohmann::json toTradingHome() { return toTradingHomeOf("华东", "华东商品现货市场", "100100001"); }

// From the trading home page of trader 100200001 at market 1002, whose bank
// asks for a first funds password: the set-up screen of the bank panel's
// first button, `password` set, back on the home page.
inline std::vector<nlohmann::json> setFirstFundsPassword(const std::string& password) {
  return {{{"tap", "bankButton0"}},
          waitFor("QV_BankFirstSetFundsPasswordVC"),
          {{"fill", "passwordTF"}, {"text", password}},
          {{"fill", "surePasswordTF"}, {"text", password}},
          {{"tap", "submitBtn"}},
          {{"waitForText", "alertMessage"}, {"pattern", "资金密码设置成功"}, {"timeoutMs", 60000}},
          {{"tap", "alertAction0"}},
          waitFor("QV_BankFirstSetFundsPasswordVC", true)};
}

// To the trading home page, then a tap on a module's key whose set-up the
// operator refuses with `message`: the set-up alert (pictured in `shot`) is
// confirmed and the screens shown are reported.
inline nlohmann::json refusedSetUpSteps(const std::string& key, const std::string& message, const std::string& shot) {
  nlohmann::json steps = toTradingHome();
  for (nlohmann::json step : nlohmann::json::array({{{"tap", key}},
                                                    {{"waitForText", "alertMessage"}, {"pattern", message}, {"timeoutMs", 30000}},
                                                    {{"screenshot", shot}},
                                                    {{"tap", "alertAction1"}},
                                                    {{"reportScreen", true}},
                                                    {{"quit", 0}}}))
    steps.push_back(step);
  return steps;
}

// Past the introduction pages, optionally with a remembered logon.
inline void seedReturningUser(platform::UserDefaults& defaults, const std::optional<std::string>& pinsCode) {
  defaults.setBool(Framework_NSUserDefaultsTools::kFirstLoadKey, false);
  if (pinsCode) defaults.setString(Framework_NSUserDefaultsTools::kActiveCodeKey, *pinsCode);
}

// A returning user whose quotation tab shows one market per trade mode
// ("01" issue, "02" quote, "03" time bargain).
inline void seedQuotationUser(platform::UserDefaults& defaults, const std::optional<std::string>& pinsCode,
                              const std::string& userID) {
  seedReturningUser(defaults, pinsCode);
  defaults.setStringList("issueDisplayMarket_" + userID, {"01"});
  defaults.setStringList("quoteDisplayMarket_" + userID, {"02"});
  defaults.setStringList("timebargainDisplayMarket_" + userID, {"03"});
}

// The rest of the first line that starts with `prefix`.
inline std::string lineAfter(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const auto& line : lines)
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return "(missing)";
}

// Success when no line of a client's report says a step failed; else the
// failed step.
inline ::testing::AssertionResult noStepFailed(const std::vector<std::string>& report) {
  for (const auto& line : report)
    if (line.rfind("failed", 0) == 0) return ::testing::AssertionFailure() << line;
  return ::testing::AssertionSuccess();
}

// The order card confirmed, then the outcome alert (showing `outcome`) closed.
inline nlohmann::json confirmOrder(const std::string& outcome) {
  return nlohmann::json::array(
      {{{"tap", "orderAlertConfirm"}}, waitForText("alertMessage", outcome), {{"tap", "alertAction0"}}});
}

// An order withdrawn from a list: once its cancel button `button` shows (and
// `picture`, a screenshot step, when given), the button tapped, the question
// (showing `question`) answered yes and the outcome "撤单成功" closed.
inline nlohmann::json cancelOrder(const std::string& button, const std::string& question,
                                  const nlohmann::json& picture = nullptr) {
  nlohmann::json steps = nlohmann::json::array({waitForVisible(button)});
  if (!picture.is_null()) steps.push_back(picture);
  for (nlohmann::json step : nlohmann::json::array({{{"tap", button}},
                                                    waitForText("alertMessage", question),
                                                    {{"tap", "alertAction0"}},
                                                    waitForText("alertMessage", "撤单成功"),
                                                    {{"tap", "alertAction0"}}}))
    steps.push_back(std::move(step));
  return steps;
}

// Appends the steps of `more` (an array) to `steps`.
inline void addSteps(nlohmann::json& steps, const nlohmann::json& more) {
  for (const nlohmann::json& step : more) steps.push_back(step);
}

// The lines of a layout tour's report that say something is wrong, and the
// lines of its visits.
inline std::vector<std::string> tourFindings(const std::vector<std::string>& report) {
  std::vector<std::string> findings;
  for (const auto& line : report)
    if (line.rfind("layout ", 0) == 0 || line.rfind("tour failed ", 0) == 0 ||
        line.rfind("missing key ", 0) == 0 || line.rfind("strings fault: ", 0) == 0 ||
        (line.rfind("interaction ", 0) == 0 && line.rfind("interaction counts", 0) != 0))
      findings.push_back(line);
  return findings;
}
inline std::vector<std::string> tourVisits(const std::vector<std::string>& report) {
  std::vector<std::string> visits;
  for (const auto& line : report)
    if (line.rfind("tour ", 0) == 0) visits.push_back(line);
  return visits;
}

// Lines one below the other, for a failure's message.
inline std::string listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// A written image that is not one flat colour.
inline void expectPicture(const std::string& file) {
  QImage image(QString::fromStdString(file));
  ASSERT_FALSE(image.isNull()) << file;
  EXPECT_GT(image.width(), 100);
  EXPECT_GT(image.height(), 100);
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  EXPECT_GE(colours.size(), 3u) << file;
}

}  // namespace e2e
