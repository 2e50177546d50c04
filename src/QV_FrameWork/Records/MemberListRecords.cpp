/*
 * Turns the member-centre records into text and decides whether a reply counts as a success. The
 * descriptions share one helper for absent text, and the result ones also share a prefix builder.
 * The success tests check for a RESULT first, then leave the code to membercentre; the save is
 * stricter than the reads.
 */
#include "QV_FrameWork/Records/MemberListRecords.h"

#include <string_view>

#include "platform/foundation/KeyedArchive.h"

VELK_REGISTER_ARCHIVABLE(Framework_QureyAllMemberInfoResponseRecVO);

namespace {

// Absent text prints as (null), present but empty text as nothing. The view points into the
// argument and must not outlive it.
std::string_view shown(const velk::Text& text) { return text ? std::string_view(*text) : "(null)"; }

// Leaves the bracket open for further fields, so callers append ]>. Code 0 without a message gives
// <Class[retCode=0,retMessage=(null).
std::string resultDescription(const char* className, std::int64_t code, const velk::Text& message) {
  return "<" + std::string(className) + "[retCode=" + std::to_string(code) +
         ",retMessage=" + std::string(shown(message));
}

}  // namespace

std::string Framework_QureyAllMemberInfoResponseRecVO::description() const {
  std::string out = "<";
  out += className();
  out += "[hybh = ";
  out += shown(memberID);
  out += ",hymc = ";
  out += shown(name);
  out += ",logo = ";
  out += shown(logo);
  out += ",status=";
  out += shown(status);
  out += ",sort=";
  out += shown(sort);
  out += ",isshow=";
  out += shown(isShow);
  out += ",marketIDs=";
  out += shown(marketIDs);
  out += ",memberLongName=";
  out += shown(memeberLongName);
  out += ",shortName=";
  out += shown(shortName);
  out += ",barcodeUrl=";
  out += shown(barcodeUrl);
  out += ",publicityPicture=";
  out += shown(publicityPicture);
  out += "]>";
  return out;
}

std::string Framework_QueryMemberGradingResponseResultVO::description() const {
  return resultDescription(className(), retCode(), MESSAGE) + ",gradings=" + std::string(shown(gradings)) + "]>";
}

std::string Framework_SyncCustomInfoFromServerResponseResultVO::description() const {
  return resultDescription(className(), retCode(), MESSAGE) + "]>";
}

std::string Framework_SyncCustomInfoToServerResponseResultVO::description() const {
  return resultDescription(className(), retCode(), MESSAGE) + "]>";
}

namespace memberlist {

bool succeeded(const Framework_QureyAllMemberInfoResponseVO& reply) {
  // The null test must come first, since the code is read through result; a reply without RESULT
  // passes.
  return !reply.result || membercentre::passesCodeTest(reply.result->RETCODE);
}
bool succeeded(const Framework_QueryMemberGradingResponseVO& reply) {
  return !reply.result || membercentre::passesCodeTest(reply.result->RETCODE);
}
bool succeeded(const Framework_SyncCustomInfoFromServerResponseVO& reply) {
  return !reply.result || membercentre::passesCodeTest(reply.result->RETCODE);
}
bool succeeded(const Framework_SyncCustomInfoToServerResponseVO& reply) {
  // An absent code would pass the code test as 0, so hasRetCode is needed: no code fails, -1
  // fails, 0 passes.
  return reply.result && membercentre::hasRetCode(reply.result->RETCODE) &&
         membercentre::passesCodeTest(reply.result->RETCODE);
}

}  // namespace memberlist
