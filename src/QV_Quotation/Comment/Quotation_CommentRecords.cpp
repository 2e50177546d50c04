/*
 * Turns the comment board's answers into one-line descriptions and decides whether commenting is
 * open. The descriptions share two helpers, so absent fields and return codes read the same in
 * each.
 */
#include "QV_Quotation/Comment/Quotation_CommentRecords.h"

#include "platform/foundation/NumberText.h"

namespace {
// An absent value prints as "(null)", while an empty one prints as nothing.
std::string text(const velk::Text& value) { return value.value_or("(null)"); }
std::string code(const velk::Text& retcode) { return platform::numtext::integerText(velk::retCodeOf(retcode)); }
}  // namespace

std::string Quotation_SendCommentsResponseResultVO::description() const {
  return std::string("<") + className() + "[retCode=" + code(RETCODE) + ",message=" + text(MESSAGE) + "]>";
}

std::string Quotation_OpenCommentResponseResultVO::description() const {
  return std::string("<") + className() + "[retCode=" + code(RETCODE) + ",message=" + text(MESSAGE) +
         ",openComment=" + text(openComment) + "]>";
}

bool Quotation_OpenCommentResponseVO::isOpen() const {
  // Needs a result, a return code of 0 or above and exactly "Y"; code -1 with "Y" still counts as
  // closed.
  return result && result->retCode() >= 0 && result->openComment == "Y";
}

std::string Quotation_QueryCommentsResponseResultListRecVO::description() const {
  return std::string("<") + className() + "[userName=" + text(userName) + ",comment=" + text(comment) +
         ",time=" + text(time) + ",from=" + text(from) + ",zhiding=" + text(zhiding) + "]>";
}

// The field is spelled celanCache but printed under the label cleanCache, so a search for one
// misses the other.
std::string Quotation_QueryCommentsResponseResultVO::description() const {
  return std::string("<") + className() + "[retCode=" + code(RETCODE) + ",message=" + text(MESSAGE) +
         ",marketID=" + text(marketID) + ",commodityID=" + text(commodityID) + ",cleanCache=" + text(celanCache) +
         "]>";
}
