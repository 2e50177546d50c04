// Linked into every fuzz target. Log entries are formatted on the fuzzing
// thread and dropped: nothing is allocated there and freed by the log's own
// thread (which would make libFuzzer turn its leak check off), and no log
// file is written.
#include "HttpTrade/Log/VelkLog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  VelkLog::discardEntries();
  return 0;
}
