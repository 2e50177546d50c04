/*
 * Builds the request body in memory, taking both type and payload through the delegate so the
 * concrete record supplies them.
 */
#include "HttpTrade/Binary/BinaryRequestVO.h"

#include "util/DataStream/DataStream.h"
#include "util/Exception/VelkExceptions.h"

std::string BinaryRequestVO::getData() const {
  if (!delegate) throw IllegalArgumentException("delegate is nil ");
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  out.writeShort(delegate->getProtocolType());
  delegate->writeData(out);
  out.flush();
  return sink.getData();
}
