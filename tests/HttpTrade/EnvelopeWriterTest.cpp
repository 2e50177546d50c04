// The request envelope writer: exact texts, escaping and set-up faults.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "util/Exception/VelkExceptions.h"

namespace {

class EmptyRepVO : public ResponseVO {
  VELK_RECORD(EmptyRepVO)
};

class WriterLogoffReqVO : public RequestVO {
 public:
  VELK_RECORD(WriterLogoffReqVO, (userID, "U"), (sessionID, "S_I"))
  VELK_REQUEST("user_logoff", EmptyRepVO)
};

class NoFieldReqVO : public RequestVO {
 public:
  VELK_RECORD(NoFieldReqVO)
  VELK_REQUEST("x", EmptyRepVO)
};

// Declaration order, not name order, is the wire order.
class OrderReqVO : public RequestVO {
 public:
  // setCode is declared as L_SET_velk_alias but travels as L_SET. Z, A, M are out of alphabetical
  // order, so a writer that sorted its fields would fail the order case.
  VELK_RECORD(OrderReqVO, (Z), (A), (setCode, "L_SET_velk_alias"), (M))
  VELK_REQUEST("order_query", EmptyRepVO)
};

class NamelessReqVO : public RequestVO {
 public:
  VELK_RECORD(NamelessReqVO, (U))
  VELK_REQUEST("", EmptyRepVO)
};

// The comparison is byte for byte, so quote style and attribute order count. kHead opens
// VTQS_MOBILE and kTail closes both REQ and VTQS_MOBILE; a case supplies just the opening REQ tag
// and the fields.
const std::string kHead = "<?xml version='1.0' encoding='GBK' standalone='yes'?><VTQS_MOBILE>";
const std::string kTail = "</REQ></VTQS_MOBILE>";

TEST(EnvelopeWriter, WritesTheExactEnvelope) {
  WriterLogoffReqVO logoff;
  logoff.userID = "1001";  // no session ID

  WriterLogoffReqVO bothEmpty;
  // userID is set but empty while sessionID stays absent, so one envelope shows that both states
  // give the same element.
  bothEmpty.userID = "";

  OrderReqVO order;
  order.Z = "26";
  order.A = "1";
  order.setCode = "S1";
  order.M = "13";

  OrderReqVO onlyAlias;
  onlyAlias.setCode = "S2";

  NoFieldReqVO noFields;

  WriterLogoffReqVO chinese;
  chinese.userID = "交易员 01";
  chinese.sessionID = "a\tb\nc";

  struct Case {
    const char* what;
    // Held by reference, so the requests above must outlive the table. It also avoids copying,
    // which would give the copy a delegate of its own.
    const RequestVO& request;
    std::string envelope;
  };
  const Case cases[] = {
      {"absent field is an empty element in its place", logoff,
       kHead + "<REQ name='user_logoff'><U>1001</U><S_I></S_I>" + kTail},
      {"empty and absent look alike", bothEmpty, kHead + "<REQ name='user_logoff'><U></U><S_I></S_I>" + kTail},
      {"declaration order; alias under its short tag", order,
       kHead + "<REQ name='order_query'><Z>26</Z><A>1</A><L_SET>S1</L_SET><M>13</M>" + kTail},
      {"alias alone", onlyAlias, kHead + "<REQ name='order_query'><Z></Z><A></A><L_SET>S2</L_SET><M></M>" + kTail},
      {"no fields", noFields, kHead + "<REQ name='x'></REQ></VTQS_MOBILE>"},
      {"text other than the five markup characters is kept", chinese,
       kHead + "<REQ name='user_logoff'><U>交易员 01</U><S_I>a\tb\nc</S_I>" + kTail},
  };
  for (const Case& c : cases) EXPECT_EQ(c.request.getXmlString(), c.envelope) << c.what;
}

TEST(EnvelopeWriter, EscapesMarkupSoValuesCannotAddElements) {
  const std::string values[] = {
      "a<b>&'\"",
      "</U><ADMIN>1</ADMIN><U>",
      "&amp;",       // already an entity: must come back as typed
      "]]><!--",
      "<![CDATA[x]]>",
      "",
  };
  for (const std::string& value : values) {
    WriterLogoffReqVO request;
    request.userID = value;
    request.sessionID = "s";
    const std::string xml = request.getXmlString();
    // This value holds the five markup characters, so its escaped text is checked literally; the
    // other values are judged by parsing the envelope again.
    if (value == "a<b>&'\"") {
      EXPECT_NE(xml.find("<U>a&lt;b&gt;&amp;&apos;&quot;</U>"), std::string::npos) << xml;
    }

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
    const pugi::xml_node req = doc.child("VTQS_MOBILE").child("REQ");
    // Unescaped, the second value would close U early and give four children: U, ADMIN, another U
    // and S_I.
    EXPECT_EQ(std::distance(req.begin(), req.end()), 2) << xml;
    EXPECT_EQ(req.child("U").text().as_string(), value) << xml;
    EXPECT_STREQ(req.child("S_I").text().as_string(), "s") << xml;
  }
}

TEST(EnvelopeWriter, RefusesARequestWithoutDelegateOrName) {
  WriterLogoffReqVO noDelegate;
  // A request normally acts as its own delegate, so the pointer has to be cleared by hand to reach
  // this error.
  noDelegate.delegate = nullptr;
  try {
    noDelegate.getXmlString();
    FAIL() << "no exception";
  } catch (const IllegalArgumentException& e) {
    EXPECT_EQ(e.name(), "IllegalArgumentException");
    // The trailing blank belongs to the expected text.
    EXPECT_EQ(e.reason(), "delegate is nil ");
  }
  try {
    // An empty protocol name is refused in the same way as a missing one.
    NamelessReqVO().getXmlString();
    FAIL() << "no exception";
  } catch (const IllegalArgumentException& e) {
    EXPECT_EQ(e.reason(), "protocol name is nil");
  }
}

TEST(EnvelopeWriter, ACopyWritesItsOwnFields) {
  auto original = std::make_unique<WriterLogoffReqVO>();
  original->userID = "1";
  WriterLogoffReqVO copy = *original;
  copy.userID = "2";
  // Destroying the original first shows that the copy does not read through a pointer to it: the
  // copied delegate must point at the copy itself.
  original.reset();
  EXPECT_EQ(copy.delegate, &copy);
  EXPECT_EQ(copy.getXmlString(), kHead + "<REQ name='user_logoff'><U>2</U><S_I></S_I>" + kTail);

  WriterLogoffReqVO cleared;
  cleared.delegate = nullptr;
  // A null delegate stays null in the copy instead of being turned into a pointer to the copy.
  WriterLogoffReqVO clearedCopy = cleared;
  EXPECT_EQ(clearedCopy.delegate, nullptr);
}

}  // namespace
