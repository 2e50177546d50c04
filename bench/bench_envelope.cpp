// Envelope writing and reading against a bare pugixml parse of the same text.
//
// The reply holds RESULT and a RESULTLIST of 1,000 REC rows of 20 fields.
// BM_PugixmlParse is the baseline: what parsing alone costs, with the
// reader's parse options; BM_ReadReply adds everything the reader does
// (UTF-8 check, matching elements to fields, building the records).
// BM_PugixmlParseAndWalk shows how much of that any walk over pugixml's
// tree costs by itself.
//
// Each iteration allocates and frees a few megabytes. With glibc's default
// settings whether those come from fresh mmap pages (and how many page
// faults a run takes) depends on the heap's history, which swings both
// figures several-fold between runs. The heap is therefore kept: no mmap for
// large blocks and no trimming, so the figures compare the work done.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>

#include <pugixml.hpp>

#include "HttpTrade/Record/EnvelopeXml.h"
#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

namespace {

#define BENCH_FIELDS                                                                                       \
  (F01), (F02), (F03), (F04), (F05), (F06), (F07), (F08), (F09), (F10), (F11), (F12), (F13), (F14), (F15), \
      (F16), (F17), (F18), (F19), (F20)

class BenchRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(BenchRecVO, BENCH_FIELDS)
};

class BenchResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(BenchResultListVO, (velk::List<BenchRecVO>, REC, "REC"))
};

class BenchResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(BenchResultVO, (TTLREC))
};

class BenchRepVO : public ResponseVO {
 public:
  VELK_RECORD(BenchRepVO, (velk::Nested<BenchResultVO>, RESULT, "RESULT"),
              (velk::Nested<BenchResultListVO>, RESULTLIST, "RESULTLIST"))
};

class BenchReqVO : public RequestVO {
 public:
  VELK_RECORD(BenchReqVO, BENCH_FIELDS)
  VELK_REQUEST("bench_rows", BenchRepVO)
};

[[maybe_unused]] const bool benchEnvelopeCompares = [] {
  benchmark::AddCustomContext("compares",
                              "BM_ReadReply: a reply of 1,000 rows of 20 fields read into records vs "
                              "BM_PugixmlParseAndWalk: the same text parsed with the reader's options and every field's "
                              "name and text visited (target 1.5x); BM_PugixmlParse: the parse alone");
  return true;
}();

constexpr int kRows = 1000;

const bool kHeapKept [[maybe_unused]] = [] {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  return true;
}();

// Values shaped like an order list: numbers, codes, times, Chinese names,
// and now and then a character that must be escaped.
template <class R>
void fillRow(R& row, int i) {
  const std::string n = std::to_string(i);
  row.F01 = "2026031" + n;
  row.F02 = "AG" + n;
  row.F03 = "白银现货";
  row.F04 = i % 2 ? "B" : "S";
  row.F05 = std::to_string(4000 + i) + ".50";
  row.F06 = std::to_string(i % 50 + 1);
  row.F07 = "2026-03-01 09:30:" + std::to_string(10 + i % 50);
  row.F08 = "0";
  row.F09 = "1001";
  row.F10 = "交易员" + n;
  row.F11 = "12.35";
  row.F12 = "0.00";
  row.F13 = i % 10 ? "N" : "R&D <test>";
  row.F14 = "";
  row.F15 = "MKT01";
  row.F16 = std::to_string(i * 7);
  row.F17 = "3";
  row.F18 = "已成交";
  row.F19 = "1";
  row.F20 = "20260301";
}

const BenchRepVO& sampleReply() {
  static const BenchRepVO reply = [] {
    BenchRepVO r;
    auto& result = r.RESULT.emplace();
    result.RETCODE = "0";
    result.MESSAGE = "成功";
    result.TTLREC = std::to_string(kRows);
    auto& rows = r.RESULTLIST.emplace().REC.emplace();
    for (int i = 0; i < kRows; ++i) fillRow(rows.emplace_back(), i);
    return r;
  }();
  return reply;
}

const std::string& sampleXml() {
  static const std::string xml = sampleReply().getXmlString("bench_rows");
  return xml;
}

void BM_WriteReply(benchmark::State& state) {
  const BenchRepVO& reply = sampleReply();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string xml = reply.getXmlString("bench_rows");
    bytes += xml.size();
    benchmark::DoNotOptimize(xml);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteReply);

// The request writer over the same amount of text: 1,000 requests of 20 fields.
void BM_WriteRequests(benchmark::State& state) {
  std::vector<BenchReqVO> requests(kRows);
  for (int i = 0; i < kRows; ++i) fillRow(requests[static_cast<std::size_t>(i)], i);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const BenchReqVO& request : requests) {
      std::string xml = request.getXmlString();
      bytes += xml.size();
      benchmark::DoNotOptimize(xml);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteRequests);

void BM_PugixmlParse(benchmark::State& state) {
  const std::string& xml = sampleXml();
  for (auto _ : state) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(xml.data(), xml.size(), velk::envelope::kParseOptions, pugi::encoding_utf8);
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_PugixmlParse);

// Second baseline: the parse plus the least any reader of the DOM does, a
// walk that visits every field element's name and text once (no records;
// with the reader's parse options a field's text is kept in its element,
// and only an element that holds nothing else is that text alone).
void BM_PugixmlParseAndWalk(benchmark::State& state) {
  const std::string& xml = sampleXml();
  for (auto _ : state) {
    pugi::xml_document doc;
    doc.load_buffer(xml.data(), xml.size(), velk::envelope::kParseOptions, pugi::encoding_utf8);
    std::size_t seen = 0;
    const pugi::xml_node list = doc.document_element().child("REP").child("RESULTLIST");
    for (pugi::xml_node row = list.first_child(); row; row = row.next_sibling()) {
      for (pugi::xml_node field = row.first_child(); field; field = field.next_sibling())
        seen += static_cast<std::size_t>(field.name()[0]) + std::strlen(field.value()) + !field.first_child();
    }
    benchmark::DoNotOptimize(seen);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_PugixmlParseAndWalk);

void BM_ReadReply(benchmark::State& state) {
  const std::string& xml = sampleXml();
  const BenchReqVO request;
  for (auto _ : state) {
    BenchRepVO reply;
    reply.setValueFromXmlStr(xml, &request);
    if (reply.RESULTLIST->REC->size() != kRows) state.SkipWithError("rows lost");
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ReadReply);

}  // namespace
