/*
 * Checks that objects survive being written as JSON archives and read back, and that bad input
 * yields null plus an error text. The small classes at the top save their fields under string keys
 * and read them back by the same keys; registration ties a class name in the archive to its type.
 * Each object becomes a "$class" name with a "$values" object, and child objects nest in the same
 * form, so decoding recurses through initWithCoder. The tests then cut, alter or mislabel such
 * archives and compare the outcome.
 */
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/foundation/Paths.h"

namespace fs = std::filesystem;
using platform::Archivable;
using platform::KeyedArchiver;
using platform::KeyedUnarchiver;

namespace {

// Has a field for each kind of value the coder is asked to handle here, plus a child of its own
// type for nesting.
class ArchPerson : public Archivable {
 public:
  // Optional, so that a name that was never set can be told from one that is set but has no
  // characters.
  std::optional<std::string> name;
  std::int64_t age = 0;
  bool vip = false;
  double ratio = 0;
  std::map<std::string, std::string> tags;
  std::vector<std::string> notes;
  std::unique_ptr<ArchPerson> buddy;

  std::string archiveClassName() const override { return "ArchPerson"; }
  // The keys have to match those in initWithCoder: a key that is missing on reading isn't an error
  // and would just leave a default value.
  void encodeWithCoder(KeyedArchiver& coder) const override {
    coder.encodeString("name", name);
    coder.encodeInt64("age", age);
    coder.encodeBool("vip", vip);
    coder.encodeDouble("ratio", ratio);
    coder.encodeStringMap("tags", tags);
    coder.encodeStringList("notes", notes);
    // Passes a null pointer when there is no buddy, which has to come back as null.
    coder.encodeObject("buddy", buddy.get());
  }
  void initWithCoder(KeyedUnarchiver& coder) override {
    name = coder.decodeString("name");
    age = coder.decodeInt64("age");
    vip = coder.decodeBool("vip");
    ratio = coder.decodeDouble("ratio");
    tags = coder.decodeStringMap("tags");
    notes = coder.decodeStringList("notes");
    auto object = coder.decodeObject("buddy");
    buddy.reset(dynamic_cast<ArchPerson*>(object.release()));
  }
};
VELK_REGISTER_ARCHIVABLE(ArchPerson);

// A list kept the way callers keep them: a count and "rec%d" items.
class ArchPeople : public Archivable {
 public:
  std::vector<std::unique_ptr<ArchPerson>> items;

  std::string archiveClassName() const override { return "ArchPeople"; }
  void encodeWithCoder(KeyedArchiver& coder) const override {
    coder.encodeInt64("count", static_cast<std::int64_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) coder.encodeObject("rec" + std::to_string(i), items[i].get());
  }
  void initWithCoder(KeyedUnarchiver& coder) override {
    const std::int64_t count = coder.decodeInt64("count");
    for (std::int64_t i = 0; i < count; ++i) {
      auto object = coder.decodeObject("rec" + std::to_string(i));
      // The cast comes before ownership is taken, so an object of another class is still freed by
      // its unique_ptr when the loop stops.
      auto* person = dynamic_cast<ArchPerson*>(object.get());
      if (!person) break;  // the count is not trusted
      object.release();
      items.emplace_back(person);
    }
  }
};
VELK_REGISTER_ARCHIVABLE(ArchPeople);

class ArchThrower : public Archivable {
 public:
  std::string archiveClassName() const override { return "ArchThrower"; }
  void encodeWithCoder(KeyedArchiver&) const override {}
  // Stands for a record that fails while it's being decoded; the unarchiver has to turn the
  // exception into a null result with an error.
  void initWithCoder(KeyedUnarchiver&) override { throw std::runtime_error("bad record"); }
};
VELK_REGISTER_ARCHIVABLE(ArchThrower);

// Deliberately has no registration line, so both writing it and reading its name have to be
// refused.
class NotRegistered : public Archivable {
 public:
  std::string archiveClassName() const override { return "NotRegistered"; }
  void encodeWithCoder(KeyedArchiver&) const override {}
  void initWithCoder(KeyedUnarchiver&) override {}
};

// Picks values that a careless encoding would spoil: bytes outside ASCII, markup characters, the
// lowest 64-bit integer, a fraction with no exact binary form and an infinity.
std::unique_ptr<ArchPerson> samplePerson() {
  auto person = std::make_unique<ArchPerson>();
  person->name = "\xE5\xBC\xA0\xE4\xB8\x89 & <co>";
  person->age = std::numeric_limits<std::int64_t>::min();
  person->vip = true;
  person->ratio = 0.1;
  person->tags = {{"market", "01"}, {"empty", ""}};
  person->notes = {"a", "", "c"};
  person->buddy = std::make_unique<ArchPerson>();
  person->buddy->name = "";  // empty, not absent
  // JSON has no number for infinity, so the coder needs some other way to carry it through.
  person->buddy->ratio = -std::numeric_limits<double>::infinity();
  return person;
}

// An ASSERT in a helper leaves the helper alone: the test is marked as failed but goes on after
// the call. It also requires the function to return void.
void writeText(const fs::path& file, const std::string& text) {
  ASSERT_TRUE(platform::paths::writeFileAtomically(file, text));
}

}  // namespace

TEST(KeyedArchive, RoundTripSurvivesAReopen) {
  const fs::path file = platform::paths::documents() / "person.archive";
  const auto original = samplePerson();
  ASSERT_TRUE(KeyedArchiver::archiveToFile(*original, file));
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask strips the file type bits and keeps the permissions: read and write for the owner,
  // nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Filled beforehand, so the check below can tell a successful call that resets the text from one
  // that leaves it alone.
  std::string error = "stale";
  const auto copy = KeyedUnarchiver::unarchiveAs<ArchPerson>(file, &error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(copy->name, original->name);
  EXPECT_EQ(copy->age, original->age);
  EXPECT_TRUE(copy->vip);
  // Compared exactly, not within a tolerance: the written text has to carry enough digits to give
  // the same double again.
  EXPECT_EQ(copy->ratio, 0.1);
  EXPECT_EQ(copy->tags, original->tags);
  EXPECT_EQ(copy->notes, original->notes);
  ASSERT_TRUE(copy->buddy);
  EXPECT_EQ(copy->buddy->name, std::optional<std::string>(""));
  EXPECT_EQ(copy->buddy->ratio, -std::numeric_limits<double>::infinity());
  EXPECT_FALSE(copy->buddy->buddy);

  // An absent name stays absent.
  ArchPerson nameless;
  ASSERT_TRUE(KeyedArchiver::archiveToFile(nameless, file));
  const auto reread = KeyedUnarchiver::unarchiveAs<ArchPerson>(file);
  ASSERT_TRUE(reread);
  EXPECT_FALSE(reread->name.has_value());

  // The documented shape.
  const auto json = KeyedArchiver::archive(*original);
  EXPECT_EQ(json.at("$class"), "ArchPerson");
  EXPECT_EQ(json.at("$values").at("buddy").at("$class"), "ArchPerson");
}

TEST(KeyedArchive, CountLargerThanItemsStopsCleanly) {
  ArchPeople people;
  people.items.push_back(samplePerson());
  people.items.push_back(std::make_unique<ArchPerson>());
  auto json = KeyedArchiver::archive(people);
  // Claims far more items than the archive has. rec0 and rec1 decode, rec2 is missing and ends the
  // loop, so the size is 2 and the huge count is neither looped through nor reserved for.
  json["$values"]["count"] = std::numeric_limits<std::int64_t>::max();
  std::string error;
  auto object = KeyedUnarchiver::unarchive(json, &error);
  auto* decoded = dynamic_cast<ArchPeople*>(object.get());
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->items.size(), 2u);

  nlohmann::json values = nlohmann::json::object();
  KeyedUnarchiver coder(values);
  EXPECT_EQ(coder.decodeObject("rec0"), nullptr);
  EXPECT_EQ(coder.error(), "");  // missing is not a fault
}

TEST(KeyedArchive, ForeignOrDamagedFilesAreRefused) {
  const fs::path file = platform::paths::documents() / "damaged.archive";
  const std::string good = KeyedArchiver::archive(*samplePerson()).dump();
  // The cases go from broken text through valid JSON of the wrong shape to well-formed objects
  // that can't be built. The binary one gives its length, 10, because its leading zero byte would
  // otherwise end the string. A bad child spoils the whole archive: in the ArchPeople case the
  // loop just stops at rec1, so the unarchiver itself has to remember the fault.
  const std::string cases[] = {
      "",
      good.substr(0, good.size() / 2),
      good.substr(0, good.size() - 1),
      "not json at all",
      std::string("\0\xFF\xFE binary", 10),
      "[1,2,3]",
      R"({"a":1})",
      R"("ArchPerson")",
      R"({"$class":"ArchPerson"})",
      R"({"$class":5,"$values":{}})",
      R"({"$class":"ArchPerson","$values":[]})",
      R"({"$class":"Unknown","$values":{}})",
      R"({"$class":"NotRegistered","$values":{}})",
      R"({"$class":"ArchPerson","$values":{"buddy":{"$class":"Unknown","$values":{}}}})",
      R"({"$class":"ArchPerson","$values":{"buddy":"text"}})",
      R"({"$class":"ArchPeople","$values":{"count":2,"rec0":{"$class":"ArchPerson","$values":{}},"rec1":{"$class":"Evil","$values":{}}}})",
      R"({"$class":"ArchThrower","$values":{}})",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE("file \"" + text + "\"");
    writeText(file, text);
    std::string error;
    EXPECT_EQ(KeyedUnarchiver::unarchiveFromFile(file, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }

  std::string error;
  // A missing file is an error, unlike a missing key inside an archive.
  EXPECT_EQ(KeyedUnarchiver::unarchiveFromFile(platform::paths::documents() / "missing.archive", &error), nullptr);
  EXPECT_FALSE(error.empty());

  writeText(file, R"({"$class":"Unknown","$values":{}})");
  // error still holds the text of the failed call before, so the exact match shows that it's
  // replaced, not added to.
  KeyedUnarchiver::unarchiveFromFile(file, &error);
  EXPECT_EQ(error, "unknown class Unknown");

  // The right file read as the wrong class.
  ASSERT_TRUE(KeyedArchiver::archiveToFile(ArchPeople(), file));
  // The file itself decodes well here; the refusal comes from the requested type, and the message
  // names the class that was found.
  EXPECT_EQ(KeyedUnarchiver::unarchiveAs<ArchPerson>(file, &error), nullptr);
  EXPECT_EQ(error, "unexpected class ArchPeople");
}

TEST(KeyedArchive, EveryTruncationIsRefused) {
  const std::string good = KeyedArchiver::archive(*samplePerson()).dump();
  for (std::size_t size = 0; size < good.size(); ++size) {
    // With the last argument false the parser returns a discarded value instead of throwing. Each
    // cut lacks at least the closing brace of the outer object, so none is valid JSON, and
    // unarchive has to refuse the discarded value.
    const auto json = nlohmann::json::parse(good.substr(0, size), nullptr, false);
    std::string error;
    EXPECT_EQ(KeyedUnarchiver::unarchive(json, &error), nullptr) << size;
  }
}

TEST(KeyedArchive, DeepNestingIsRefused) {
  nlohmann::json node = {{"$class", "ArchPerson"}, {"$values", nlohmann::json::object()}};
  // Builds the chain from the inside out, wrapping the previous node as the buddy of a new one,
  // for 10001 levels in all. Moving the node avoids copying the growing tree in each round.
  for (int i = 0; i < 10000; ++i) node = {{"$class", "ArchPerson"}, {"$values", {{"buddy", std::move(node)}}}};
  std::string error;
  // Decoding recurses once per level, so it needs a depth limit of its own to stop before the
  // stack runs out.
  EXPECT_EQ(KeyedUnarchiver::unarchive(node, &error), nullptr);
  EXPECT_EQ(error, "objects nested too deep");
}

TEST(KeyedArchive, UnregisteredClassIsNotWritten) {
  const fs::path file = platform::paths::documents() / "keep.archive";
  ASSERT_TRUE(KeyedArchiver::archiveToFile(*samplePerson(), file));
  std::string before;
  ASSERT_TRUE(platform::paths::readFile(file, before));

  NotRegistered stranger;
  EXPECT_FALSE(KeyedArchiver::archiveToFile(stranger, file));
  ArchPeople people;
  people.items.push_back(samplePerson());
  // Inherits the encoding but reports a name that was never registered. It's placed as the buddy
  // of a list item, so the check has to reach nested objects, not just the root.
  struct Sneaky : ArchPerson {
    std::string archiveClassName() const override { return "Sneaky"; }
  };
  people.items.back()->buddy = std::make_unique<Sneaky>();
  EXPECT_FALSE(KeyedArchiver::archiveToFile(people, file));

  std::string after;
  ASSERT_TRUE(platform::paths::readFile(file, after));
  // Both refusals have to come before the file is replaced, leaving the good archive as it was.
  EXPECT_EQ(after, before);
}

TEST(KeyedArchive, ScalarDecodersTolerateWrongTypes) {
  // In these brace lists the library makes an object when each element is a pair that starts with
  // a string, and an array otherwise. So "map" becomes an object and "list" an array.
  const nlohmann::json values = {{"text", "12"}, {"number", 7.9}, {"big", std::numeric_limits<std::uint64_t>::max()},
                                 {"list", {1, "a"}}, {"map", {{"a", 1}, {"b", "x"}}}, {"flag", 1}};
  KeyedUnarchiver coder(values);
  // Text isn't parsed as a number: "12" gives the default, 0.
  EXPECT_EQ(coder.decodeInt64("text"), 0);
  // The fraction is cut off, not rounded: 7.9 gives 7.
  EXPECT_EQ(coder.decodeInt64("number"), 7);
  // A value beyond the signed range is held at its maximum rather than wrapping to a negative
  // number.
  EXPECT_EQ(coder.decodeInt64("big"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(coder.decodeString("number"), std::nullopt);
  // Elements of the wrong type are left out one by one and the rest is kept: the 1 goes, "a"
  // stays. The map below behaves alike.
  EXPECT_EQ(coder.decodeStringList("list"), std::vector<std::string>{"a"});
  EXPECT_EQ(coder.decodeStringMap("map"), (std::map<std::string, std::string>{{"b", "x"}}));
  EXPECT_TRUE(coder.decodeBool("flag"));
  EXPECT_EQ(coder.decodeDouble("missing"), 0.0);
  EXPECT_TRUE(coder.containsValueForKey("text"));
  EXPECT_FALSE(coder.containsValueForKey("missing"));
}
