// The device services: the device identifier kept in the keychain, the
// keychain store of dictionaries, the model table, the network type and the
// carrier.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/services/DeviceInfo.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/Keychain.h"
#include "platform/services/Reachability.h"

namespace {

using platform::services::DeviceServices;

TEST(DeviceIDTest, MadeOnceFromTheVendorIdentifierAndKeptAcrossRestarts) {
  // An identifier left in the keychain earlier would be returned as it is and need not match the
  // present vendor identifier.
  DeviceServices::remove(DeviceServices::kDeviceIDItem);
  const std::string first = DeviceServices::deviceID();
  EXPECT_EQ(first, "i" + platform::services::DeviceInfo::vendorIdentifier());
  // The letter "i" and the 36 characters of a UUID.
  EXPECT_EQ(first.size(), 37u);

  // A reinstalled app gets a new vendor identifier; the keychain keeps the ID.
  platform::services::DeviceInfo::resetVendorIdentifier();
  // Makes sure the vendor identifier really changed; otherwise the next check would also pass for
  // an ID that is derived anew each time.
  ASSERT_NE("i" + platform::services::DeviceInfo::vendorIdentifier(), first);
  EXPECT_EQ(DeviceServices::deviceID(), first);
  // What the next run reads: the item itself, through a new keychain.
  const platform::services::Keychain reopened(platform::services::Keychain::standard().folder());
  // The item's name serves as both service and account.
  const auto secret = reopened.get(DeviceServices::kDeviceIDItem, DeviceServices::kDeviceIDItem);
  ASSERT_TRUE(secret);
  // A search instead of a comparison, because the secret holds the whole stored dictionary and the
  // ID is only one value in it.
  EXPECT_NE(secret->find(first), std::string::npos);
}

TEST(DeviceIDTest, EmptyStoredIdentifierIsReplaced) {
  // An empty value has to count as no identifier. The new one must also be written back, which the
  // final load confirms.
  DeviceServices::save(DeviceServices::kDeviceIDItem, {{DeviceServices::kDeviceIDKey, ""}});
  const std::string id = DeviceServices::deviceID();
  EXPECT_EQ(id, "i" + platform::services::DeviceInfo::vendorIdentifier());
  EXPECT_EQ(DeviceServices::load(DeviceServices::kDeviceIDItem), (DeviceServices::Dictionary{{DeviceServices::kDeviceIDKey, id}}));
}

TEST(KeychainStoreTest, SaveLoadDelete) {
  DeviceServices::save("some key", {{"a", "1"}, {"b", "2"}});
  DeviceServices::save("some key", {{"c", "3"}});  // replaces
  // Saving replaces the whole dictionary and does not merge: "a" and "b" are gone.
  EXPECT_EQ(DeviceServices::load("some key"), (DeviceServices::Dictionary{{"c", "3"}}));
  DeviceServices::remove("some key");
  EXPECT_EQ(DeviceServices::load("some key"), std::nullopt);
  // These are the short attribute names that Apple's keychain uses for service and account.
  EXPECT_EQ(DeviceServices::keychainQuery("k").at("svce"), "k");
  EXPECT_EQ(DeviceServices::keychainQuery("k").at("acct"), "k");
}

TEST(DeviceNameTest, ModelTable) {
  // The last two rows cover input outside the table, which comes back unchanged: "iPhone10,1"
  // stays as it is and an empty name stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"iPad4,9", "iPad mini 3"}, {"iPhone8,1", "iPhone 6sp"}, {"iPhone9,1", "iPhone 7p"},
      {"iPhone7,1", "iPhone 6p"}, {"iPad2,5", "iPad mini 1G"}, {"iPod5,1", "iPod Touch 5G"},
      {"x86_64", "Simulator"},    {"i386", "Simulator"},       {"iPhone10,1", "iPhone10,1"},
      {"", ""},
  };
  for (const auto& [machine, name] : cases) EXPECT_EQ(DeviceServices::modelName(machine), name) << machine;
}

TEST(NetworkTest, TypeFollowsReachabilityAndDesktopHasNoCarrier) {
  using platform::services::NetworkStatus;
  using platform::services::Reachability;
  const std::pair<NetworkStatus, const char*> cases[] = {
      {NetworkStatus::NotReachable, "NO"},
      {NetworkStatus::ReachableViaWiFi, "WiFi"},
      {NetworkStatus::ReachableViaWWAN, "WWAN"},
  };
  for (const auto& [status, text] : cases) {
    Reachability::setOverride(status);
    EXPECT_EQ(DeviceServices::networkType(), text);
  }
  // The override is static and would outlast this test, so it is cleared for those that follow.
  Reachability::setOverride(std::nullopt);
  EXPECT_EQ(DeviceServices::carrier(), std::nullopt);
}

TEST(KeychainStoreTest, DataThatIsNoDictionaryLoadsAsNothingAndSaysSo) {
  // Valid JSON, but an array. It is written straight to the keychain because save() takes only
  // dictionaries.
  platform::services::Keychain::standard().set("odd key", "odd key", "[1, 2]");
  bool unreadable = false;
  EXPECT_EQ(DeviceServices::load("odd key", &unreadable), std::nullopt);
  // The empty result alone would look the same as a missing item; the flag tells the two apart.
  EXPECT_TRUE(unreadable);
  DeviceServices::save("odd key", {{"name", std::string("caf\xe9")}});  // not UTF-8: kept with a replacement
  ASSERT_TRUE(DeviceServices::load("odd key", &unreadable));
  // The flag was still true from the earlier load, so a successful load has to set it to false
  // itself.
  EXPECT_FALSE(unreadable);
  // The single byte E9 is not valid UTF-8 and is replaced by the three bytes of U+FFFD, while the
  // text before it is kept.
  EXPECT_EQ(DeviceServices::load("odd key")->at("name"), "caf\xef\xbf\xbd");
  DeviceServices::remove("odd key");
}

}  // namespace
