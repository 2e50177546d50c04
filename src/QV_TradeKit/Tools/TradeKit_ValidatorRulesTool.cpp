/*
 * Answers whether an input text has a given form, by regular expression or, for delivery
 * addresses, by Qt's URL parser. Three helpers do the matching: the whole text fits, exactly one
 * match is found, or each character fits by itself. On a missing text the first and last say no,
 * while the second reads it as empty. Fixed patterns are static and built once, on first use; the
 * range rule is built per call from its bounds.
 */
#include "QV_TradeKit/Tools/TradeKit_ValidatorRulesTool.h"

#include <QString>
#include <QUrl>
#include <string>

#include "platform/foundation/NumberText.h"
#include "platform/text/Regex.h"

namespace {

using TradeKitRulesRegex = platform::text::Regex;

bool tradeKitRulesWhole(const TradeKit_ValidatorRulesTool::Text& text, const TradeKitRulesRegex& rule) {
  return text && rule.matchesWhole(*text);
}

// One match of the rule anywhere in the text; a missing text is the empty one.
bool tradeKitRulesOneMatch(const TradeKit_ValidatorRulesTool::Text& text, const TradeKitRulesRegex& rule) {
  return rule.countMatches(text.value_or(std::string_view{})) == 1;
}

// Every character matches a one-character rule; the empty text passes.
bool tradeKitRulesEveryCharacter(const TradeKit_ValidatorRulesTool::Text& text, const TradeKitRulesRegex& rule) {
  // Compares the number of one-character matches with the UTF-16 length: "ab1" under "[a-zA-Z]"
  // has 2 matches for 3 units and fails.
  return text && rule.countMatches(*text) == platform::numtext::utf16Length(*text);
}

}  // namespace

bool TradeKit_ValidatorRulesTool::checkIfNotEmpty(Text text) { return text && !text->empty(); }

bool TradeKit_ValidatorRulesTool::checkIfPositiveInteger(Text text) {
  static const TradeKitRulesRegex rule(R"(^[1-9]\d*$)");
  return tradeKitRulesWhole(text, rule);
}

bool TradeKit_ValidatorRulesTool::checkIfAlphabetical(Text text) {
  static const TradeKitRulesRegex rule("[a-zA-Z]");
  return tradeKitRulesEveryCharacter(text, rule);
}

bool TradeKit_ValidatorRulesTool::checkIfAlphaNumeric(Text text) {
  static const TradeKitRulesRegex rule("[a-zA-Z0-9]");
  return tradeKitRulesEveryCharacter(text, rule);
}

bool TradeKit_ValidatorRulesTool::checkIfEmailId(Text text) {
  static const TradeKitRulesRegex rule(R"(^[+\w\.\-']+@[a-zA-Z0-9-]+(\.[a-zA-Z]{2,})+$)", TradeKitRulesRegex::CaseInsensitive);
  return tradeKitRulesOneMatch(text, rule);
}

bool TradeKit_ValidatorRulesTool::checkNumeric(Text text) {
  static const TradeKitRulesRegex rule("[0-9]");
  return tradeKitRulesWhole(text, rule);
}

bool TradeKit_ValidatorRulesTool::checkPostCode(Text text) {
  static const TradeKitRulesRegex rule(R"([1-9]\d{5}(?!\d))");
  return tradeKitRulesWhole(text, rule);
}

bool TradeKit_ValidatorRulesTool::checkIfInRange(Text text, Range range) {
  if (range.location == 0 && range.length == 0) return true;
  // The range's length is the upper bound, not a span: {6, 16} becomes "^.{6,16}$" and takes 6 to
  // 16 characters.
  const TradeKitRulesRegex rule("^.{" + std::to_string(range.location) + "," + std::to_string(range.length) + "}$");
  return tradeKitRulesOneMatch(text, rule);
}

bool TradeKit_ValidatorRulesTool::checkIfURL(Text text) {
  if (!checkIfNotEmpty(text)) return false;
  const QString raw = QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
  // Blanks and control characters would be silently dropped or escaped by the
  // parser; a delivery address has none.
  for (const QChar c : raw)
    if (c.isSpace() || c.category() == QChar::Other_Control) return false;
  const QUrl url(raw, QUrl::StrictMode);
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
         url.userInfo().isEmpty();
}

bool TradeKit_ValidatorRulesTool::checkIfShorthandURL(Text text) {
  // The scheme may be left out, but at least one dot is needed, and only "/" or "?" may follow the
  // host: "a.b/c" passes, "a" and "a.b:80" fail.
  static const TradeKitRulesRegex rule(R"(^((https?)://)?[a-z0-9-]+(\.[a-z0-9-]+)+([/?].*)?$)",
                                    TradeKitRulesRegex::CaseInsensitive);
  return text && tradeKitRulesOneMatch(text, rule);
}

bool TradeKit_ValidatorRulesTool::isValidateMobile(Text text) {
  static const TradeKitRulesRegex rule(R"(^1\d{10}$)");
  return tradeKitRulesWhole(text, rule);
}

bool TradeKit_ValidatorRulesTool::isValidatePhone(Text text) {
  // A 0, an area code of two or three digits, then 7 or 8 digits, with no separator between them.
  static const TradeKitRulesRegex rule(R"(^0(10|2[0-5789]|\d{3})\d{7,8}$)");
  return tradeKitRulesWhole(text, rule);
}

bool TradeKit_ValidatorRulesTool::validateIdentityCard(Text text) {
  // Takes 15 or 18 characters, of which only the last may be an X.
  static const TradeKitRulesRegex rule(R"(^(\d{14}|\d{17})(\d|[xX])$)");
  return checkIfNotEmpty(text) && rule.matchesWhole(*text);
}

bool TradeKit_ValidatorRulesTool::isDoubleValue(Text text) {
  // Whole numbers go through checkIfPositiveInteger; this pattern needs a point and a value above
  // zero: "0.50" passes, "0.00" fails.
  static const TradeKitRulesRegex rule(R"(^[1-9]\d*\.\d*|0\.\d*[1-9]\d*$)");
  return checkIfNotEmpty(text) && (checkIfPositiveInteger(text) || rule.matchesWhole(*text));
}
