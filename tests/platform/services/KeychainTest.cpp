/*
 * Checks a keychain that keeps each item in a file of its own, found by service and account, and
 * the device facts built beside it. Items are written through one Keychain object and read through
 * another on the same folder, or have their files overwritten to see how damage is handled. The
 * fixture names a folder after the running test, which keeps their items apart. The vendor
 * identifier tests use the shared standard keychain instead and therefore begin with a reset.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "platform/foundation/Paths.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Keychain.h"
#include "support/Pump.h"

using platform::services::DeviceInfo;
using platform::services::Keychain;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

class KeychainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = platform::paths::config() /
              ("keychain-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  fs::path folder_;
};

TEST_F(KeychainTest, ItemSurvivesReopenAndIsPrivate) {
  {
    Keychain keychain(folder_);
    EXPECT_FALSE(keychain.get("KEY_USERNAME_PASSWORD", "KEY_USERNAME_PASSWORD"));
    ASSERT_TRUE(keychain.set("KEY_USERNAME_PASSWORD", "KEY_USERNAME_PASSWORD", "first"));
    // Replaces the first value. The s suffix keeps the zero byte inside the string, and FF is not
    // valid text, so the secret must be stored as raw bytes.
    ASSERT_TRUE(keychain.set("KEY_USERNAME_PASSWORD", "KEY_USERNAME_PASSWORD", "i-secret\0\xFF"s));
  }
  Keychain reopened(folder_);
  EXPECT_EQ(reopened.get("KEY_USERNAME_PASSWORD", "KEY_USERNAME_PASSWORD"), "i-secret\0\xFF"s);
  const fs::path file = reopened.itemFile("KEY_USERNAME_PASSWORD", "KEY_USERNAME_PASSWORD");
  EXPECT_EQ(file.parent_path(), folder_);
  // Only the owner may read or write the item, and only the owner may enter the folder.
  EXPECT_EQ(testsupport::fileMode(file), 0600u);
  EXPECT_EQ(testsupport::fileMode(folder_), 0700u);

  EXPECT_TRUE(reopened.remove("KEY_USERNAME_PASSWORD", "KEY_USERNAME_PASSWORD"));
  EXPECT_FALSE(reopened.get("KEY_USERNAME_PASSWORD", "KEY_USERNAME_PASSWORD"));
  EXPECT_TRUE(reopened.remove("KEY_USERNAME_PASSWORD", "KEY_USERNAME_PASSWORD"));  // already gone
}

TEST_F(KeychainTest, KeysAreKeptApartAndCannotLeaveTheFolder) {
  Keychain keychain(folder_);
  // Simply joining the names with a plus would make the first two pairs the same, "a+b+c". The
  // others try to climb out of the folder, use empty names, or contain a slash that would
  // otherwise open a subfolder.
  const std::pair<std::string, std::string> keys[] = {
      {"a+b", "c"}, {"a", "b+c"}, {"a", "bc"}, {"../..", "x"}, {"", ""}, {"服务", "帐号/1"},
  };
  for (const auto& [service, account] : keys) {
    ASSERT_TRUE(keychain.set(service, account, service + "|" + account)) << service;
    EXPECT_EQ(keychain.itemFile(service, account).parent_path(), folder_);
  }
  // Read back only after all pairs are written, so a pair that overwrote another one's file shows
  // up as a wrong value.
  for (const auto& [service, account] : keys) {
    EXPECT_EQ(keychain.get(service, account), service + "|" + account) << service;
  }
  // FF cannot occur in UTF-8, and a name that is not valid text is refused.
  EXPECT_FALSE(keychain.set("bad\xFF", "x", "v"));
}

TEST_F(KeychainTest, DamagedOrForeignItemReadsAsAbsent) {
  Keychain keychain(folder_);
  ASSERT_TRUE(keychain.set("svc", "acct", "v"));
  const fs::path file = keychain.itemFile("svc", "acct");
  // In turn: an empty file, no JSON, an item that names another account, data that is not base64,
  // and no data at all.
  for (const char* body : {"", "not json", R"({"service":"svc","account":"other","data":"dg=="})",
                           R"({"service":"svc","account":"acct","data":"!!"})",
                           R"({"service":"svc","account":"acct"})"}) {
    SCOPED_TRACE(body);
    ASSERT_TRUE(platform::paths::writeFileAtomically(file, body));
    EXPECT_FALSE(keychain.get("svc", "acct"));
  }
  // A damaged file must not block its key: a new set() replaces it.
  ASSERT_TRUE(keychain.set("svc", "acct", "again"));
  EXPECT_EQ(keychain.get("svc", "acct"), "again");
}

TEST(DeviceInfo, VendorIdentifierIsMadeOnceAndKept) {
  DeviceInfo::resetVendorIdentifier();
  const std::string first = DeviceInfo::vendorIdentifier();
  ASSERT_EQ(first.size(), 36u);
  for (std::size_t i = 0; i < first.size(); ++i) {
    const char c = first[i];
    // A UUID has groups of 8, 4, 4, 4 and 12 digits, which puts the dashes at 8, 13, 18 and 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Lower-case hex digits are rejected. The cast is needed because isdigit() is undefined for
    // negative char values.
    EXPECT_TRUE(dash ? c == '-' : (std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'))) << first;
  }
  EXPECT_EQ(DeviceInfo::vendorIdentifier(), first);

  // Kept in the keychain, so a fresh read of the file gives it back.
  const auto kept = Keychain::standard().get(platform::app::bundleIdentifier(), "identifierForVendor");
  EXPECT_EQ(kept, first);

  DeviceInfo::resetVendorIdentifier();
  const std::string second = DeviceInfo::vendorIdentifier();
  EXPECT_EQ(second.size(), 36u);
  // The reset must also drop the copy kept in the keychain, or the first identifier would come
  // back.
  EXPECT_NE(second, first);
}

TEST(DeviceInfo, DescribesTheMachine) {
  EXPECT_FALSE(DeviceInfo::machineIdentifier().empty());
  EXPECT_FALSE(DeviceInfo::modelName().empty());
  EXPECT_FALSE(DeviceInfo::systemName().empty());
  // No carrier is reported as an absent value, not as an empty name.
  EXPECT_FALSE(DeviceInfo::carrierName());
  EXPECT_EQ(DeviceInfo::cellularDataRestriction(),
            platform::services::CellularDataRestriction::NotRestricted);
}

}  // namespace
