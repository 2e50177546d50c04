// Upload and download of the quotation settings against the loopback
// central service: what goes out, what is kept, and the outcomes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/UserCenter/Framework_SettingsSync.h"
#include "UserCenterFixture.h"

namespace {

using Result = Framework_SettingsSync::Result;

// Each test sets local values, runs Framework_SettingsSync, and then compares three places: the
// requests recorded by `server`, the calls recorded by `quotation`, and the member list in the
// user defaults.
class UserCenterSettingsSync : public usercentertest::UserCenterFixture {
 protected:
  sim::FrameListsDemo settingsDemo() override {
    // These are the values a download returns when a test scripts nothing else. The tests quote
    // them literally, for example "10" for a refreshTime that an upload left out, and "1001;1003",
    // which must come back as the list {"1001", "1003"}.
    sim::FrameListsDemo demo;
    demo.settings = {{"style", "4"}, {"refreshTime", "10"}, {"selectMarket", "1|2"}, {"myCommodity", "1001|X"},
                     {"focusMember", "1001;1003"}};
    return demo;
  }
  // KEY -> VALUE of the "scgxhxx" requests, in order.
  std::vector<std::pair<std::string, std::string>> uploads() const {
    std::vector<std::pair<std::string, std::string>> sent;
    // The identity elements are checked here for each upload request, so a test that calls this
    // helper also proves that they were sent. EXPECT lets the loop go on after a mismatch.
    for (const auto& r : server.requestsNamed("scgxhxx")) {
      EXPECT_EQ(r.element("SFSBM"), "PINS-demo");
      EXPECT_EQ(r.element("HYBH"), "-1");
      EXPECT_EQ(r.element("MKH"), "100");
      // A "?" stands for a missing element, which keeps a request without VALUE apart from one
      // with an empty VALUE.
      sent.emplace_back(r.element("KEY").value_or("?"), r.element("VALUE").value_or("?"));
    }
    return sent;
  }
};

TEST_F(UserCenterSettingsSync, UploadWithNothingToSendSendsNothing) {
  // With no settings from the module and no selected members, the outcome is NoData rather than
  // Succeeded.
  EXPECT_EQ(Framework_SettingsSync::upload(), Result::NoData);
  EXPECT_TRUE(server.requestsNamed("scgxhxx").empty());
  EXPECT_EQ(quotation->userIDs.back(), "demo");  // the module was told whose settings
}

TEST_F(UserCenterSettingsSync, UploadSkipsEmptySettingsSoTheServerKeepsThem) {
  // The members come from the user defaults, not from the module's settings, and go out as one
  // text joined with a semicolon: {"1002", "1003"} becomes "1002;1003".
  Framework_NSUserDefaultsTools::setSelectedMemberID(std::vector<std::string>{"1002", "1003"});
  QuotationSyncWithServerVO settings;
  settings.style = "2";
  settings.refreshTime = "";  // nothing chosen: must not erase the stored "10"
  settings.selectMarket = "3|4";
  quotation->sync = settings;

  EXPECT_EQ(Framework_SettingsSync::upload(), Result::Succeeded);
  // Two items are left out for different reasons: refreshTime is empty and myCommodity was not
  // set. The rest keep the fixed key order, with focusMember last.
  EXPECT_EQ(uploads(), (std::vector<std::pair<std::string, std::string>>{
                           {"style", "2"}, {"selectMarket", "3|4"}, {"focusMember", "1002;1003"}}));

  // The same simulated service answers the download, so this reads back what the upload changed
  // and what it left alone.
  const auto download = Framework_SettingsSync::download();
  ASSERT_FALSE(download.failed);
  EXPECT_EQ(download.received.style, "2");
  EXPECT_EQ(download.received.refreshTime, "10");  // still the stored value
  EXPECT_EQ(download.received.myCommodity, "1001|X");
}

TEST_F(UserCenterSettingsSync, UploadSendsEveryItemEvenAfterARefusal) {
  Framework_NSUserDefaultsTools::setSelectedMemberID(std::vector<std::string>{"1001"});
  QuotationSyncWithServerVO settings;
  settings.style = "1";
  settings.refreshTime = "5";
  settings.selectMarket = "1";
  settings.myCommodity = "c";
  quotation->sync = settings;
  // Only the first request, the one for style, is refused. The result must still be Failed
  // although four more items follow, so a later success may not overwrite an earlier refusal.
  central().script("scgxhxx", {sim::Envelope("scgxhxx").retcode(-3).message("会话已失效").reply()});

  EXPECT_EQ(Framework_SettingsSync::upload(), Result::Failed);
  // Four settings from the module plus the member list make five requests.
  EXPECT_EQ(uploads().size(), 5u);
}

TEST_F(UserCenterSettingsSync, DownloadKeepsStoredStyleWhenTheServerHasNone) {
  // One scripted reply covers the first request only, which asks for style. The other four keys
  // are answered from settingsDemo().
  central().script("hqgxhxx", {sim::Envelope::ok("hqgxhxx").field("VALUE", "").reply()});
  const auto download = Framework_SettingsSync::download();
  EXPECT_FALSE(download.failed);
  EXPECT_FALSE(download.received.style);  // absent: the module keeps its style
  EXPECT_EQ(download.received.refreshTime, "10");
  // download() stores the members itself. They are already in the user defaults before apply() is
  // called.
  EXPECT_EQ(Framework_NSUserDefaultsTools::selectedMemberID(), (std::vector<std::string>{"1001", "1003"}));

  EXPECT_EQ(Framework_SettingsSync::apply(download), Result::Succeeded);
  ASSERT_EQ(quotation->parsed.size(), 1u);
  EXPECT_FALSE(quotation->parsed[0].style);
  EXPECT_EQ(quotation->parsed[0].selectMarket, "1|2");

  // Every key was asked, in order.
  const auto asked = server.requestsNamed("hqgxhxx");
  // ASSERT is needed here because the loop below indexes five entries.
  ASSERT_EQ(asked.size(), 5u);
  const char* keys[] = {"style", "refreshTime", "selectMarket", "myCommodity", "focusMember"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(asked[i].element("KEY"), keys[i]);
}

TEST_F(UserCenterSettingsSync, DownloadAsksTheStyleOverAChannelOfItsOwn) {
  // Each reply sets a session cookie named after the key it answers, so the session a later
  // request carries tells which reply its channel saw last.
  central().on("hqgxhxx", [](const sim::RecordedRequest& request) {
    return sim::Envelope::ok("hqgxhxx").field("VALUE", request.element("KEY") == "style" ? "1" : "x").reply().setCookie(
        "JSESSIONID=S" + request.element("KEY").value_or(""));
  });
  (void)Framework_SettingsSync::download();
  (void)Framework_SettingsSync::download();
  const auto asked = server.requestsNamed("hqgxhxx");
  // Two downloads of five keys give ten requests: index 5 is the second download's style, index 6
  // its refreshTime. If both used one channel, index 6 would carry "Sstyle" instead of the session
  // left by the first download's last key.
  ASSERT_EQ(asked.size(), 10u);
  EXPECT_FALSE(asked[5].jsessionID);            // a new channel for every download's style
  EXPECT_EQ(asked[6].jsessionID, "SfocusMember");  // the store's channel keeps its session
}

TEST_F(UserCenterSettingsSync, DownloadWithOutOfRangeStyleAppliesTheRest) {
  // A style of "6" is treated like a missing one: the field stays absent while the other keys are
  // still taken over.
  central().script("hqgxhxx", {sim::Envelope::ok("hqgxhxx").field("VALUE", "6").reply()});
  const auto download = Framework_SettingsSync::download();
  EXPECT_FALSE(download.received.style);
  EXPECT_EQ(download.received.myCommodity, "1001|X");
}

TEST_F(UserCenterSettingsSync, DownloadWithEmptyMarketsStoresMembersButLeavesTheModuleAlone) {
  // The three replies go to style, refreshTime and selectMarket in that order. The empty third one
  // is the case under test; myCommodity and focusMember come from the defaults.
  central().script("hqgxhxx", {sim::Envelope::ok("hqgxhxx").field("VALUE", "1").reply(),
                               sim::Envelope::ok("hqgxhxx").field("VALUE", "3").reply(),
                               sim::Envelope::ok("hqgxhxx").field("VALUE", "").reply()});
  const auto download = Framework_SettingsSync::download();
  // Succeeded does not imply that the module received anything: without markets apply() skips the
  // module and still reports success.
  EXPECT_EQ(Framework_SettingsSync::apply(download), Result::Succeeded);
  EXPECT_TRUE(quotation->parsed.empty());
  EXPECT_EQ(Framework_NSUserDefaultsTools::selectedMemberID(), (std::vector<std::string>{"1001", "1003"}));
}

TEST_F(UserCenterSettingsSync, DownloadAfterARefusedSecondRequestKeepsNothing) {
  // Style is accepted and refreshTime refused. The remaining three keys are still asked, hence
  // five requests, but the one refusal marks the whole download as failed and the members are not
  // stored.
  central().script("hqgxhxx", {sim::Envelope::ok("hqgxhxx").field("VALUE", "2").reply(),
                               sim::Envelope("hqgxhxx").retcode(-1).message("失败").reply()});
  const auto download = Framework_SettingsSync::download();
  EXPECT_TRUE(download.failed);
  EXPECT_EQ(server.requestsNamed("hqgxhxx").size(), 5u);
  EXPECT_TRUE(Framework_NSUserDefaultsTools::selectedMemberID().empty());
  EXPECT_EQ(Framework_SettingsSync::apply(download), Result::Failed);
  EXPECT_TRUE(quotation->parsed.empty());
  EXPECT_STREQ(Framework_SettingsSync::downloadMessageKey(Result::Failed), "Fail to sync to local");
}

}  // namespace
