/*
 * Decodes a reply's common header, then lets the delegate, if set, read the payload.
 */
#include "HttpTrade/Binary/BinaryResponseVO.h"

#include "util/DataStream/DataStream.h"

bool BinaryResponseVO::readByData(std::string_view body) {
  NSDataInputStream source = NSDataInputStream::over(body);
  DataInputStream in(source);
  try {
    protocolType = in.readShort();
    retCode = in.readLong();
    retMessage = in.readUTF();
    if (in.truncated()) return false;
    if (delegate) delegate->readData(in);
  } catch (...) {
    // Fields assigned before the failure keep their new values.
    return false;
  }
  return !in.truncated();
}
