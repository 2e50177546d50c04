// The buffer-file reader of the trading modules over arbitrary bytes: the
// issue module's order, trade and commodity lists, and the time-bargain
// module's order, condition-order, declaration, trade and history lists. Whatever reads back must
// write out and read back again to the same rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

template <class Row>
void checkListFile(const TradeKit_ListFile<Row>& file, std::string_view bytes) {
  const auto rows = file.parse(bytes);
  if (!rows) return;
  // Write the rows as the file writer would and read them again.
  TradeKit_ListArchive root(file.format());
  for (const Row& row : *rows) root.items.push_back(std::make_unique<TradeKit_ArchivedRow<Row>>(row));
  const std::string again = platform::KeyedArchiver::archive(root).dump();
  const auto back = file.parse(again);
  if (!back || back->size() != rows->size()) __builtin_trap();
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const auto& fields = Row::staticFieldTable().fields;
    for (const auto& field : fields) {
      if (field.kind != velk::FieldKind::Text) continue;
      if (field.constText((*rows)[i]) != field.constText((*back)[i])) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkListFile(Issue_MemoryData::orderFile(), bytes);
  checkListFile(Issue_MemoryData::tradeFile(), bytes);
  checkListFile(Issue_MemoryData::commodityFile(), bytes);
  checkListFile(Timebargain_MemoryData::orderFile(), bytes);
  checkListFile(Timebargain_MemoryData::conditionOrderFile(), bytes);
  checkListFile(Timebargain_MemoryData::delayOrderFile(), bytes);
  checkListFile(Timebargain_MemoryData::tradeFile(), bytes);
  checkListFile(Timebargain_MemoryData::historyFile(), bytes);
  return 0;
}
