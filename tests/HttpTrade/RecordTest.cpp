// Field tables of record classes, the RETCODE number, and keyed archiving of
// a record's text fields.
#include <gtest/gtest.h>

#include "RecordFixtures.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Paths.h"

namespace {

using namespace fixtures;

// Same name reachable as a field tag and as another field's alias. (A member
// cannot be named L_SET: the C library defines that name as a macro.)
class OverlapRecVO : public velk::VelkRecord {
 public:
  // plainSet is tagged L_SET directly and setCode shortens to the same wire tag, so one element
  // name leads to two fields.
  VELK_RECORD(OverlapRecVO, (B), (plainSet, "L_SET"), (setCode, "L_SET_velk_alias"), (velk::Nested<InfoVO>, INFO, "INFO"))
};

TEST(FieldTable, ListsOwnFieldsInDeclarationOrderWithWireTags) {
  const velk::FieldTable& table = RowRecVO::staticFieldTable();
  EXPECT_STREQ(table.className, "RowRecVO");
  ASSERT_EQ(table.fields.size(), 3u);
  EXPECT_EQ(table.fields[2].tag, "L_SET_velk_alias");
  // The _velk_alias ending marks an alias and is dropped on the wire; tag keeps the declared form.
  EXPECT_EQ(table.fields[2].wireTag, "L_SET");
  EXPECT_TRUE(table.fields[2].isAlias);
  EXPECT_FALSE(table.fields[0].isAlias);
  // VELK_RESULT_RECORD puts RETCODE and MESSAGE ahead of the listed fields, so SERVER follows
  // them.
  EXPECT_EQ(RowsResponseResultVO::staticFieldTable().fields[0].tag, "RETCODE");
  EXPECT_EQ(RowsResponseResultVO::staticFieldTable().fields[1].tag, "MESSAGE");
  EXPECT_TRUE(RowsReqVO().fieldTable().fields.size() == 1) << "base class fields are not part of the table";
  EXPECT_TRUE(ResponseVO().fieldTable().fields.empty());
}

TEST(FieldTable, MapsElementNamesToFields) {
  const velk::FieldTable& table = OverlapRecVO::staticFieldTable();
  EXPECT_EQ(table.indexOfTag("B"), 0);
  // The lookup goes by the declared tag, so L_SET gives field 1 and not the alias at 2. Names are
  // case-sensitive, and an unknown or empty one gives -1.
  EXPECT_EQ(table.indexOfTag("L_SET"), 1);
  EXPECT_EQ(table.indexOfTag("L_SET_velk_alias"), 2);
  EXPECT_EQ(table.indexOfTag("INFO"), 3);
  EXPECT_EQ(table.indexOfTag("b"), -1);
  EXPECT_EQ(table.indexOfTag(""), -1);

  // "L_SET" fills the field L_SET and, as fallback, the alias field.
  const auto matches = table.matchesOf("L_SET");
  ASSERT_EQ(matches.size(), 2u);
  // The direct field comes before the alias, so a caller walking the matches meets the exact one
  // first.
  EXPECT_EQ(matches[0].field, 1u);
  EXPECT_FALSE(matches[0].viaAlias);
  EXPECT_EQ(matches[1].field, 2u);
  EXPECT_TRUE(matches[1].viaAlias);
  EXPECT_TRUE(table.matchesOf("C").empty());

  OverlapRecVO record;
  EXPECT_EQ(record.textField("L_SET"), &record.plainSet);
  EXPECT_EQ(record.textField("L_SET_velk_alias"), &record.setCode);
  EXPECT_EQ(record.textField("INFO"), nullptr) << "not a text field";
  // INFO is declared but not yet present, and a plain lookup does not create it.
  EXPECT_EQ(record.recordField("INFO"), nullptr);
  // Passing true creates the absent nested record. The later const lookup then finds the same
  // object.
  velk::VelkRecord* info = record.recordField("INFO", true);
  EXPECT_EQ(info, &*record.INFO);
  EXPECT_EQ(std::as_const(record).recordField("INFO"), info);
  // B is a text field, so even a request to create gives null.
  EXPECT_EQ(record.recordField("B", true), nullptr);
}

// Blanks before the number are skipped, a sign is accepted, and reading stops at the first
// character that is no digit: "12x" gives 12. Text without a number gives 0, the same as a real
// zero, so code that must tell them apart needs hasRetCode.
TEST(RetCode, ReadsTheLeadingNumber) {
  const std::pair<velk::Text, std::int64_t> cases[] = {
      {std::nullopt, 0}, {"", 0}, {"abc", 0},   {"-1", -1},     {" 42 ", 42},
      {"+7", 7},         {"12x", 12}, {"-0", 0}, {"9223372036854775807", INT64_MAX},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(velk::retCodeOf(text), code) << text.value_or("(absent)");
}

// A cached row class that archives itself through the record's table.
class CachedRecVO : public velk::VelkRecord, public platform::Archivable {
 public:
  VELK_RECORD(CachedRecVO, (CODE), (NAME), (EMPTY), (setCode, "L_SET_velk_alias"),
              (velk::Nested<InfoVO>, INFO, "INFO"))
  std::string archiveClassName() const override { return "CachedRecVO"; }
  // The coding functions are static and take the record as an argument, so a record that does not
  // derive from ResponseVO can use them too.
  void encodeWithCoder(platform::KeyedArchiver& coder) const override { ResponseVO::encodeWithCoder(coder, *this); }
  void initWithCoder(platform::KeyedUnarchiver& coder) override { ResponseVO::initWithCoder(coder, *this); }
};

TEST(RecordArchive, KeepsTextFieldsAbsentOrEmptyAndSkipsOthers) {
  // The name must equal archiveClassName and be registered before unarchiveAs runs, so that an
  // object can be made from the stored class name.
  platform::ArchiveRegistry::registerClass("CachedRecVO", [] { return std::make_unique<CachedRecVO>(); });
  CachedRecVO record;
  record.CODE = "1001";
  record.NAME = "黄金 T+D";
  record.EMPTY = "";
  record.setCode = "S1";
  record.INFO.emplace().ID = "9";

  platform::KeyedArchiver coder;
  ResponseVO::encodeWithCoder(coder, record);
  // Four of the five fields are counted: CODE, NAME, the empty EMPTY and the alias field. The
  // nested INFO is left out although it is filled.
  EXPECT_EQ(coder.values().size(), 4u);
  EXPECT_TRUE(coder.values().contains("L_SET_velk_alias")) << "keyed by the declared tag";

  const auto file = platform::paths::tmp() / "cached-rec.archive";
  ASSERT_TRUE(platform::KeyedArchiver::archiveToFile(record, file));
  std::string error;
  const auto back = platform::KeyedUnarchiver::unarchiveAs<CachedRecVO>(file, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->CODE, "1001");
  EXPECT_EQ(back->NAME, "黄金 T+D");
  EXPECT_EQ(back->EMPTY, "") << "empty stays empty";
  EXPECT_EQ(back->setCode, "S1");
  EXPECT_FALSE(back->INFO) << "only text fields are archived";

  // Restoring over a used record leaves fields absent that the archive lacks.
  CachedRecVO reused;
  // Old values are put in first, so that a field the decoder merely skipped would be noticed.
  reused.CODE = "old";
  reused.EMPTY = "old";
  platform::KeyedArchiver partial;
  // EMPTY is stored as absent while CODE is not stored at all. Both must end up absent, replacing
  // "old".
  partial.encodeString("EMPTY", std::nullopt);
  partial.encodeString("NAME", "n");
  platform::KeyedUnarchiver decoder(partial.values());
  ResponseVO::initWithCoder(decoder, reused);
  EXPECT_FALSE(reused.CODE);
  EXPECT_FALSE(reused.EMPTY) << "absent stays absent";
  EXPECT_EQ(reused.NAME, "n");
}

}  // namespace

namespace {

struct DescribedLogonResult : velk::VelkRecord {
  VELK_RESULT_RECORD(DescribedLogonResult, (moduleID, "MODULE_ID"), (sessionID, "S_I"),
                     (encryptStr, "IC"), (userName, "NAME"))
};

TEST(RecordDescription, LabelsByAccessorAndHidesSecrets) {
  DescribedLogonResult r;
  r.RETCODE = "-12";
  r.MESSAGE = "失败";
  r.moduleID = "7";
  r.sessionID = "98765";
  r.encryptStr = "cipher";
  // Labels are the member names, not the wire tags: moduleID instead of MODULE_ID, and retCode for
  // RETCODE. The session and the encrypted text show as ***, and an absent field shows as (null).
  EXPECT_EQ(r.description(),
            "<DescribedLogonResult[retCode=-12,retMessage=失败,moduleID=7,sessionID=***,"
            "encryptStr=***,userName=(null)]>");
}

}  // namespace

// hasRetCode separates a real zero from text without a number: "0" is present with code 0, while
// "abc", an empty text and a lone "-" are not present, though their code is also 0.
TEST(RecordRetCode, PresenceAndLeadingNumber) {
  struct Case {
    velk::Text text;
    bool present;
    std::int64_t code;
  };
  const Case cases[] = {
      {std::nullopt, false, 0}, {"", false, 0},      {"abc", false, 0}, {" -101", true, -101},
      {"+7", true, 7},          {"12x", true, 12},   {"-", false, 0},   {"0", true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velk::hasRetCode(c.text), c.present) << c.text.value_or("(absent)");
    EXPECT_EQ(velk::retCodeOf(c.text), c.code) << c.text.value_or("(absent)");
  }
}
