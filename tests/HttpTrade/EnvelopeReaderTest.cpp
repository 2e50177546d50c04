// The reply envelope reader: field matching, nesting, lists, aliases and the
// faults that reject a reply.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <pugixml.hpp>

#include "RecordFixtures.h"
#include "util/Exception/VelkExceptions.h"

namespace {

using namespace fixtures;

// The body is inserted as raw markup, so a test can pass any structure, or broken bytes. The
// default name is the one RowsReqVO expects. The declaration says GBK although the text is UTF-8,
// which the reader has to cope with in nearly every test here.
std::string envelope(const std::string& rep, const std::string& name = "query_rows",
                     const std::string& root = "VTQS_MOBILE") {
  return "<?xml version='1.0' encoding='GBK' standalone='yes'?><" + root + "><REP name='" + name + "'>" + rep +
         "</REP></" + root + ">";
}

// Parses into a fresh reply, so nothing carries over between calls. A rejection leaves as an
// exception; tests that expect one call setValueFromXmlStr themselves.
RowsRepVO read(const std::string& xml) {
  RowsReqVO request;
  RowsRepVO reply;
  reply.setValueFromXmlStr(xml, &request);
  return reply;
}

// Reduces a list to its codes for comparison. A row without CODE contributes a marker instead of
// being skipped, so row count and positions stay visible. The list itself must be present.
std::vector<std::string> codes(const velk::List<RowRecVO>& rows) {
  std::vector<std::string> out;
  for (const RowRecVO& row : rows.value()) out.push_back(row.CODE.value_or("(absent)"));
  return out;
}

TEST(EnvelopeReader, FillsNestedRecordsAndListsInDocumentOrder) {
  // UNKNOWN has no field and is passed over without an error. The BS rows stand directly inside
  // INFO, next to ID, with no wrapper element. The third REC has NAME before CODE, so the order
  // inside a row must not matter.
  const RowsRepVO reply = read(envelope(
      "<RESULT><RETCODE>-12</RETCODE><MESSAGE>资金不足</MESSAGE><SERVER>s1</SERVER><UNKNOWN>x</UNKNOWN>"
      "<INFO><ID>7</ID><BS><CODE>b1</CODE></BS><BS><CODE>b2</CODE></BS></INFO></RESULT>"
      "<RESULTLIST><REC><CODE>1</CODE><NAME>一</NAME></REC><REC><CODE>2</CODE></REC>"
      "<REC><NAME>三</NAME><CODE>3</CODE></REC></RESULTLIST>"));
  ASSERT_TRUE(reply.RESULT);
  const RowsResponseResultVO& result = *reply.RESULT;
  EXPECT_EQ(result.retCode(), -12);
  EXPECT_EQ(result.retMessage(), "资金不足");
  EXPECT_EQ(result.SERVER, "s1");
  ASSERT_TRUE(result.INFO);
  EXPECT_EQ(result.INFO->ID, "7");
  EXPECT_EQ(codes(result.INFO->BS), (std::vector<std::string>{"b1", "b2"}));

  ASSERT_TRUE(reply.RESULTLIST);
  const auto& rows = reply.RESULTLIST->REC;
  EXPECT_EQ(codes(rows), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(rows->at(0).NAME, "一");
  EXPECT_FALSE(rows->at(1).NAME);
  EXPECT_EQ(rows->at(2).NAME, "三");
  // Compares addresses: resultRecord must point at the RESULT held by this reply, not at a copy.
  EXPECT_EQ(reply.resultRecord(), &*reply.RESULT);
}

TEST(EnvelopeReader, ListTakesTheFirstTaggedElementAndEverySiblingAfterIt) {
  // HEAD stands before the first REC and is dropped. From that REC on the tag no longer counts:
  // OTHER becomes the second row, and EMPTY becomes a fourth row whose CODE is absent.
  const RowsRepVO reply = read(envelope(
      "<RESULT><RETCODE>0</RETCODE></RESULT>"
      "<RESULTLIST><HEAD><CODE>h</CODE></HEAD><REC><CODE>1</CODE></REC><OTHER><CODE>2</CODE></OTHER>"
      "<REC><CODE>3</CODE></REC><EMPTY/></RESULTLIST>"));
  EXPECT_EQ(codes(reply.RESULTLIST->REC), (std::vector<std::string>{"1", "2", "3", "(absent)"}));
}

TEST(EnvelopeReader, AbsentElementsLeaveFieldsAbsent) {
  const RowsRepVO noRec =
      read(envelope("<RESULT><MESSAGE></MESSAGE></RESULT><RESULTLIST><ROW><CODE>1</CODE></ROW></RESULTLIST>"));
  ASSERT_TRUE(noRec.RESULTLIST);
  EXPECT_FALSE(noRec.RESULTLIST->REC) << "no REC: the list stays absent";
  ASSERT_TRUE(noRec.RESULT);
  EXPECT_FALSE(noRec.RESULT->RETCODE);
  EXPECT_EQ(noRec.RESULT->retCode(), 0) << "missing RETCODE reads as 0";
  EXPECT_EQ(noRec.RESULT->MESSAGE, "") << "an empty element is the empty text";
  EXPECT_FALSE(noRec.RESULT->SERVER);
  EXPECT_FALSE(noRec.RESULT->INFO);

  const RowsRepVO noMessage = read(envelope("<RESULT><RETCODE>5</RETCODE></RESULT>"));
  EXPECT_FALSE(noMessage.RESULT->MESSAGE) << "missing MESSAGE stays absent";
  EXPECT_FALSE(noMessage.RESULTLIST);

  // A REP with no children is a valid reply in which everything is absent, not an error.
  const RowsRepVO nothing = read(envelope(""));
  EXPECT_FALSE(nothing.RESULT);
  EXPECT_FALSE(nothing.RESULTLIST);
}

TEST(EnvelopeReader, FirstOccurrenceWinsAndTheFullAliasTagPrecedes) {
  struct Case {
    const char* row;
    const char* code;
    const char* setCode;
  };
  // setCode can arrive as L_SET or L_SET_velk_alias. The full tag wins even when the short one
  // comes first, so position decides only between elements of the same tag.
  const Case cases[] = {
      {"<CODE>1</CODE><CODE>2</CODE>", "1", nullptr},
      {"<L_SET>short</L_SET>", nullptr, "short"},
      {"<L_SET>short</L_SET><L_SET_velk_alias>full</L_SET_velk_alias>", nullptr, "full"},
      {"<L_SET_velk_alias>full</L_SET_velk_alias><L_SET>short</L_SET>", nullptr, "full"},
      {"<L_SET>a</L_SET><L_SET>b</L_SET>", nullptr, "a"},
      {"<l_set>lower</l_set><code>x</code>", nullptr, nullptr},  // names are case-sensitive
  };
  for (const Case& c : cases) {
    const RowsRepVO reply = read(envelope(std::string("<RESULTLIST><REC>") + c.row + "</REC></RESULTLIST>"));
    const RowRecVO& row = reply.RESULTLIST->REC->at(0);
    EXPECT_EQ(row.CODE, c.code ? velk::Text(c.code) : std::nullopt) << c.row;
    EXPECT_EQ(row.setCode, c.setCode ? velk::Text(c.setCode) : std::nullopt) << c.row;
  }

  // Repeated records are not merged. The second INFO brings a BS list and the second RESULT a
  // SERVER, and neither may leak into the record taken from the first occurrence.
  const RowsRepVO twice = read(envelope(
      "<RESULT><INFO><ID>first</ID></INFO><INFO><ID>second</ID><BS><CODE>x</CODE></BS></INFO></RESULT>"
      "<RESULT><SERVER>second result</SERVER></RESULT>"));
  EXPECT_EQ(twice.RESULT->INFO->ID, "first");
  EXPECT_FALSE(twice.RESULT->INFO->BS);
  EXPECT_FALSE(twice.RESULT->SERVER);
}

TEST(EnvelopeReader, ExpandsEntitiesAndCdataAndIgnoresTheDeclaredEncoding) {
  // Covers the named entities plus one hexadecimal and one decimal character reference: 4E2D gives
  // 中 and 25991 gives 文. The literal Chinese text is UTF-8, so obeying the declared GBK would
  // garble it.
  const RowsRepVO reply = read(envelope(
      "<RESULT><SERVER>a&amp;b &lt;c&gt; &apos;&quot; &#x4E2D;&#25991;</SERVER>"
      "<MESSAGE><![CDATA[<b>粗</b> & more]]></MESSAGE><RETCODE>  </RETCODE></RESULT>"
      "<RESULTLIST><REC><CODE>x<i>y</i>z</CODE><NAME>front<![CDATA[<mid>]]>back</NAME></REC></RESULTLIST>"));
  EXPECT_EQ(reply.RESULT->SERVER, "a&b <c> '\" 中文");
  EXPECT_EQ(reply.RESULT->MESSAGE, "<b>粗</b> & more");
  EXPECT_EQ(reply.RESULT->RETCODE, "  ") << "a text of blanks is kept";
  EXPECT_EQ(reply.RESULTLIST->REC->at(0).CODE, "xyz") << "text of nested elements joins in order";
  EXPECT_EQ(reply.RESULTLIST->REC->at(0).NAME, "front<mid>back");
}

TEST(EnvelopeReader, ReadsAnyRootName) {
  const RowsRepVO reply = read(envelope("<RESULT><RETCODE>3</RETCODE></RESULT>", "query_rows", "OTHER_ROOT"));
  EXPECT_EQ(reply.RESULT->retCode(), 3);
}

TEST(EnvelopeReader, RejectsARequestWithoutDelegate) {
  RowsRepVO reply;
  try {
    // The envelope itself is well formed, so the missing request is the only possible cause of the
    // exception.
    reply.setValueFromXmlStr(envelope(""), nullptr);
    FAIL();
  } catch (const IllegalArgumentException& e) {
    EXPECT_EQ(e.reason(), "requestVO is nil");
  }
  RowsReqVO request;
  // The protocol name is asked of the delegate, not of the request directly, so clearing this
  // pointer leaves the reader without a name to compare.
  request.delegate = nullptr;
  try {
    reply.setValueFromXmlStr(envelope(""), &request);
    FAIL();
  } catch (const IllegalArgumentException& e) {
    EXPECT_EQ(e.reason(), "protocol name is nil");
  }
}

TEST(EnvelopeReader, RejectsARepliedNameThatDiffers) {
  RowsReqVO request;
  RowsRepVO reply;
  // The comparison is exact: other case, a trailing blank and an empty name are all mismatches.
  // One reply object serves all rounds, so a field filled in any of them would show.
  for (const char* name : {"query_other", "QUERY_ROWS", "query_rows ", ""}) {
    try {
      reply.setValueFromXmlStr(envelope("<RESULT><RETCODE>0</RETCODE></RESULT>", name), &request);
      FAIL() << name;
    } catch (const ParseXmlException& e) {
      EXPECT_EQ(e.name(), "protocolName inconsistent ");
      EXPECT_EQ(e.reason(), std::string("request protocolName is query_rows response protocolName is ") + name);
    }
    // Holds because the name is checked before any field is filled; the RESULT in this envelope
    // would otherwise have been stored.
    EXPECT_FALSE(reply.RESULT) << "nothing is filled";
  }
}

TEST(EnvelopeReader, RejectsTextThatIsNoReply) {
  struct Case {
    std::string text;
    std::string reasonStart;
  };
  // Three stages in order: no root element at all, which includes plain text such as a gateway
  // message; markup that is cut off or not valid UTF-8; and well-formed XML without a REP directly
  // under the root or without a lower-case name attribute.
  const Case cases[] = {
      {"", " rootXMLElement is nil "},
      {"   ", " rootXMLElement is nil "},
      {"<?xml version='1.0'?>", " rootXMLElement is nil "},
      {"HTTP 502 Bad Gateway", " rootXMLElement is nil "},
      {"<html><body>busy</body>", "Incorrect Error Returned"},
      {"<VTQS_MOBILE><REP name='query_rows'><RESULT><RETCODE>0</RETCODE>", "Incorrect Error Returned"},
      {envelope("<RESULT><SERVER>\xB2\xE2</SERVER></RESULT>"), "Incorrect Error Returned"},  // GBK bytes
      {"<VTQS_MOBILE><RESULT/></VTQS_MOBILE>", "Get REP Node Error Returned"},
      {"<VTQS_MOBILE><X><REP name='query_rows'/></X></VTQS_MOBILE>", "Get REP Node Error Returned"},
      {"<VTQS_MOBILE><REP NAME='query_rows'/></VTQS_MOBILE>", "Get name Attribute Error Returned"},
  };
  RowsReqVO request;
  for (const Case& c : cases) {
    RowsRepVO reply;
    try {
      reply.setValueFromXmlStr(c.text, &request);
      ADD_FAILURE() << "read: " << c.text;
    } catch (const ParseXmlException& e) {
      // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
      // rest of the reason is left open.
      EXPECT_EQ(e.reason().rfind(c.reasonStart, 0), 0u) << c.text << " -> " << e.reason();
    }
  }
}

// The field step as plainly stated: per field in declaration order, the first
// child bearing its tag (or, for a text alias, its short tag); a list takes
// that child and every element after it. The reader's one-pass matching with
// per-row hints must fill exactly the same.
void referenceFill(velk::VelkRecord& record, pugi::xml_node element) {
  for (const velk::FieldInfo& f : record.fieldTable().fields) {
    pugi::xml_node child = element.child(std::string(f.tag).c_str());
    // The short tag is tried only when no child bears the full one, which gives the full tag
    // precedence wherever it stands.
    if (!child && f.isAlias && f.kind == velk::FieldKind::Text) child = element.child(std::string(f.wireTag).c_str());
    if (!child) continue;
    switch (f.kind) {
      case velk::FieldKind::Text: {
        // Starts empty and is assigned even if no text is found, so an empty element yields a
        // present, empty field.
        std::string text;
        // Collects text at any depth, CDATA included: x<i>y</i>z gives xyz.
        for (const pugi::xpath_node& n : child.select_nodes(".//text()")) text += n.node().value();
        f.text(record) = text;
        break;
      }
      case velk::FieldKind::Record:
        referenceFill(*f.record(record, true), child);
        break;
      case velk::FieldKind::List:
        // Walks on from the first match without looking at tags again. Siblings include bare text
        // nodes, so the type check is needed to keep stray text from becoming a row.
        for (pugi::xml_node n = child; n; n = n.next_sibling())
          if (n.type() == pugi::node_element) referenceFill(*f.appendRow(record), n);
        break;
    }
  }
}

TEST(EnvelopeReader, MatchesThePlainFieldStepOnRowsOfVaryingShape) {
  // The mix aims at the matching rules: both alias tags, an unknown tag, bare text, an empty
  // element, split text with CDATA, and a REC nested inside a row.
  const char* const parts[] = {
      "<CODE>c</CODE>", "<NAME>n</NAME>", "<L_SET>s</L_SET>", "<L_SET_velk_alias>f</L_SET_velk_alias>",
      "<OTHER>o</OTHER>", "text", "<CODE/>", "<NAME>x<![CDATA[y]]></NAME>", "<REC><CODE>r</CODE></REC>",
  };
  // A fixed seed, with plain remainders instead of library distributions, produces the same 300
  // documents on every run and platform, so a failure can be repeated.
  std::mt19937 random(20260301);
  for (int round = 0; round < 300; ++round) {
    std::string rows;
    const int rowCount = static_cast<int>(random() % 6);
    for (int r = 0; r < rowCount; ++r) {
      // The row at index 2 is tagged ROW. It follows two REC rows, so it must still be taken into
      // the list.
      rows += r % 3 == 2 ? "<ROW>" : "<REC>";
      // Between zero and six parts, so empty rows, repeated tags and changing orders all occur;
      // changing shapes are what per-row matching hints must survive.
      const int partCount = static_cast<int>(random() % 7);
      for (int k = 0; k < partCount; ++k) {
        // The row and part numbers go in behind the first opening tag: for row 1, part 2,
        // <CODE>c</CODE> becomes <CODE>1.2c</CODE>. Bare text and the self-closing CODE have no
        // such place and stay as they are.
        std::string part = parts[random() % std::size(parts)];
        // Vary the texts so that a field filled from the wrong child shows.
        if (const auto at = part.find('>'); at != std::string::npos && part[at - 1] != '/')
          part.insert(at + 1, std::to_string(r) + "." + std::to_string(k));
        rows += part;
      }
      rows += r % 3 == 2 ? "</ROW>" : "</REC>";
    }
    const std::string xml = envelope("<RESULT><RETCODE>0</RETCODE></RESULT><RESULTLIST>" + rows + "</RESULTLIST>");

    const RowsRepVO reply = read(xml);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    RowsRepVO expected;
    // Starts at REP, because the fields of the reply itself are matched against the children of
    // that element.
    referenceFill(expected, doc.document_element().child("REP"));
    // Comparing the written forms covers the whole tree in one check, and the input is printed so
    // that a failing document can be seen.
    EXPECT_EQ(reply.getXmlString("query_rows"), expected.getXmlString("query_rows")) << xml;
  }
}

// A row class that lists rows of its own class: the reader stops a reply
// that nests such rows deeper than records are ever nested.
class TreeRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TreeRecVO, (ID), (velk::List<TreeRecVO>, NODE, "NODE"))
};
class TreeRepVO : public ResponseVO {
 public:
  // The list sits directly under REP, without RESULT or a wrapper, so the nesting starts at the
  // reply itself.
  VELK_RECORD(TreeRepVO, (velk::List<TreeRecVO>, NODE, "NODE"))
};
class TreeReqVO : public RequestVO {
 public:
  // Has no fields of its own; it supplies the protocol name the reader compares and names the
  // reply class.
  VELK_RECORD(TreeReqVO)
  VELK_REQUEST("tree", TreeRepVO)
};

TEST(EnvelopeReader, BoundsRecursionOfSelfNestingRows) {
  // Opens all levels first and closes them afterwards, so each NODE contains the next. IDs count
  // from 0 at the outermost level.
  auto nested = [](int depth) {
    std::string xml = "<R><REP name='tree'>";
    for (int i = 0; i < depth; ++i) xml += "<NODE><ID>" + std::to_string(i) + "</ID>";
    for (int i = 0; i < depth; ++i) xml += "</NODE>";
    return xml + "</REP></R>";
  };
  TreeReqVO request;
  TreeRepVO shallow;
  shallow.setValueFromXmlStr(nested(50), &request);
  const TreeRecVO* node = &shallow.NODE->at(0);
  // Counting starts at 1 for the row already reached. With 50 levels the innermost ID is therefore
  // 49.
  int depth = 1;
  while (node->NODE) node = &node->NODE->at(0), ++depth;
  EXPECT_EQ(depth, 50);
  EXPECT_EQ(node->ID, "49");

  TreeRepVO deep;
  // Nesting this deep must end in the ordinary parse exception rather than exhaust the call stack
  // through one recursion per level.
  EXPECT_THROW(deep.setValueFromXmlStr(nested(100000), &request), ParseXmlException);
}

TEST(EnvelopeReader, ReadsBackWhatTheReplyWriterWrites) {
  RowsRepVO reply;
  auto& result = reply.RESULT.emplace();
  result.RETCODE = "-1";
  result.MESSAGE = "";
  // Contains all five characters that XML reserves, so the round trip fails if one is not escaped
  // and restored.
  result.SERVER = "a<b>&\"c'";
  result.INFO.emplace().ID = "  ";
  result.INFO->BS.emplace().emplace_back().CODE = "b";
  auto& rows = reply.RESULTLIST.emplace().REC.emplace();
  // The reference from emplace_back is used at once and not kept, since adding further rows may
  // move the earlier ones.
  rows.emplace_back().CODE = "1";
  rows.back().setCode = "S";
  rows.emplace_back();  // a row with nothing in it
  // Text that merely looks like a CDATA section has to be escaped on writing, so that it comes
  // back literally and not as a bare x.
  rows.emplace_back().NAME = "<![CDATA[x]]>";

  const std::string xml = reply.getXmlString("query_rows");
  EXPECT_NE(xml.find("<L_SET>S</L_SET>"), std::string::npos) << "alias written under its short tag";
  const RowsRepVO back = read(xml);
  // Writing the parsed reply again must give identical text, which covers fields not checked one
  // by one below.
  EXPECT_EQ(back.getXmlString("query_rows"), xml);
  EXPECT_EQ(back.RESULT->SERVER, result.SERVER);
  EXPECT_EQ(back.RESULT->MESSAGE, "");
  // The reply writer leaves an absent field out. Written as an empty element, as requests do, it
  // would come back as empty text instead of absent.
  EXPECT_FALSE(back.RESULT->INFO->BS->at(0).NAME);
  // The row with nothing in it still counts; dropping it would shift the row after it.
  EXPECT_EQ(back.RESULTLIST->REC->size(), 3u);
  EXPECT_EQ(back.RESULTLIST->REC->at(2).NAME, "<![CDATA[x]]>");
}

}  // namespace
