// The JSON text of "getad" replies, read into advertisements.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/CommonRequests/CommonRequests.h"

namespace {

TEST(AdvertisementJson, ReadsEveryKeyAsTextInArrayOrder) {
  // The three records step through the value kinds: strings throughout, then numbers with no
  // imgurl, then null, a fraction, an array and an object. Strings and numbers come out as text;
  // the rest leave their field unset without failing the list.
  const auto list = parseAdvertisementJSON(
      R"([{"id":"7","index":"1","ijurl":"http://h/a.html","imgurl":"/a.png","title":"新品","time":"5","mid":"2"},)"
      R"({"id":8,"index":3,"title":"无图"},)"
      R"({"id":"9","imgurl":null,"mid":2.5,"time":[1],"title":{"x":1}}])");
  EXPECT_FALSE(list.error);
  ASSERT_EQ(list.ads.size(), 3u);
  const AdvertisementInfo& first = list.ads[0];
  EXPECT_EQ(first.adID, "7");
  EXPECT_EQ(first.index, "1");
  EXPECT_EQ(first.adIjUrl, "http://h/a.html");
  EXPECT_EQ(first.adImgUrl, "/a.png");
  EXPECT_EQ(first.adTitle, "新品");
  EXPECT_EQ(first.adTime, "5");
  EXPECT_EQ(first.adMid, "2");
  EXPECT_EQ(list.ads[1].adID, "8") << "a number is its decimal text";
  EXPECT_EQ(list.ads[1].index, "3");
  EXPECT_EQ(list.ads[1].adImgUrl, std::nullopt) << "no picture address";
  EXPECT_EQ(list.ads[2].adImgUrl, std::nullopt) << "null leaves the field unset";
  EXPECT_EQ(list.ads[2].adMid, "2.5");
  EXPECT_EQ(list.ads[2].adTime, std::nullopt) << "nested values are no text";
  EXPECT_EQ(list.ads[2].adTitle, std::nullopt);
}

TEST(AdvertisementJson, TextThatDoesNotReadGivesNoAdvertisementsAndSaysWhy) {
  struct Case {
    std::optional<std::string> json;
    bool error;
    std::size_t count;
  };
  // An absent text is no error while an empty one is. Inside an array, elements that are not
  // objects are skipped, so the third case keeps one of its four; a missing closing bracket or a
  // top-level object fails the whole text, and no advertisement read before the break is kept.
  const Case cases[] = {
      {std::nullopt, false, 0},
      {"[]", false, 0},
      {R"(["x", 1, [2], {"id":"1"}])", false, 1},
      {R"([{"id":"1"})", true, 0},
      {R"({"id":"1"})", true, 0},
      {"", true, 0},
      {"\xff\xfe", true, 0},
  };
  for (const auto& c : cases) {
    const auto list = parseAdvertisementJSON(c.json);
    EXPECT_EQ(list.error.has_value(), c.error) << c.json.value_or("(none)");
    EXPECT_EQ(list.ads.size(), c.count) << c.json.value_or("(none)");
  }
}

}  // namespace
