/*
 * Stores the news module's choices in the user defaults and reads them back. The news modes and
 * notice types are kept as JSON text with an update time, the selections as string lists, and the
 * rest as a plain string and a flag. Apart from the flag, keys pass through userKey, which fills
 * in the current user name at the time of the call, so a change of user switches to that user's
 * settings. Reading tolerates missing or malformed JSON by returning nothing or leaving fields
 * empty.
 */
#include "QV_News_Notice/Utils/News_NoticeNSUserDefaultsTool.h"

#include <nlohmann/json.hpp>

#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using NewsSettingsJson = nlohmann::json;

// Parsing runs with exceptions off, so malformed text gives a discarded value instead of a throw.
// A missing key, broken text and valid JSON of another kind, such as [1], all come back as
// nothing.
std::optional<NewsSettingsJson> storedNewsSettingsObject(const std::string& key) {
  const auto text = platform::UserDefaults::standard()->getString(key);
  if (!text) return std::nullopt;
  NewsSettingsJson json = NewsSettingsJson::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

std::optional<std::string> newsSettingsText(const NewsSettingsJson& object, const char* key) {
  const auto found = object.find(key);
  // The type check comes first because get<std::string>() throws on a value that is not a string;
  // an ID stored as the number 7 is treated as absent.
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// A list of {"Name": ..., "ID": ...} entries; entries that are no objects are skipped.
template <class Row>
std::vector<Row> newsSettingsRows(const NewsSettingsJson& object, const char* key, velk::Text Row::*name, velk::Text Row::*id) {
  std::vector<Row> rows;
  const auto found = object.find(key);
  // A missing list and a stored empty list both give no rows.
  if (found == object.end() || !found->is_array()) return rows;
  for (const NewsSettingsJson& entry : *found) {
    if (!entry.is_object()) continue;
    Row row;
    // The member pointers let one function fill both row types. An entry lacking a field still
    // yields a row: {"ID":"7"} gives a row with its ID set and its name absent.
    row.*name = newsSettingsText(entry, "Name");
    row.*id = newsSettingsText(entry, "ID");
    rows.push_back(std::move(row));
  }
  return rows;
}

// Writes the layout newsSettingsRows reads, so the "Name" and "ID" keys must match there. The
// object is built from scratch and replaces the stored one whole: without an updateTime, an
// earlier time is gone after the call.
template <class Row>
void storeNewsSettingsRows(const std::string& key, const char* timeKey, const char* listKey,
                           const std::vector<Row>& rows, velk::Text Row::*name, velk::Text Row::*id,
                           const std::optional<std::string>& updateTime) {
  NewsSettingsJson object = NewsSettingsJson::object();
  if (updateTime) object[timeKey] = *updateTime;
  NewsSettingsJson list = NewsSettingsJson::array();
  for (const Row& row : rows) {
    NewsSettingsJson entry = NewsSettingsJson::object();
    if (row.*name) entry["Name"] = *(row.*name);
    if (row.*id) entry["ID"] = *(row.*id);
    list.push_back(std::move(entry));
  }
  object[listKey] = std::move(list);
  // By default dump() throws on invalid UTF-8; the replace handler writes the replacement
  // character instead, so one bad name does not stop the list from being saved. The -1 keeps the
  // text on one line.
  platform::UserDefaults::standard()->setString(
      key, object.dump(-1, ' ', false, NewsSettingsJson::error_handler_t::replace));
}

// No value removes the key, while an empty list is stored as a list. Getters that return an
// optional can thus report "nothing stored" apart from "none selected".
void storeNewsSettingsList(const std::string& key, const std::optional<std::vector<std::string>>& ids) {
  auto defaults = platform::UserDefaults::standard();
  if (ids) defaults->setStringList(key, *ids);
  else defaults->remove(key);
}

}  // namespace

// Replaces the first "%@" of the key: "X_%@" with user "u1" becomes "X_u1". A key without it is
// returned unchanged. Without a user name the text "(null)" is used, the same text Foundation's
// formatting gives for nil, so settings made then share one key.
std::string News_NoticeNSUserDefaultsTool::userKey(const char* format) {
  std::string key = format;
  const auto at = key.find("%@");
  if (at == std::string::npos) return key;
  const auto user = News_NoticeMemoryData::GetInstance()->userName();
  key.replace(at, 2, user.value_or("(null)"));
  return key;
}

// Returns nothing only when no usable object is stored. An object lacking the time or the list
// still gives a result, with that part empty.
std::optional<News_NoticeNSUserDefaultsTool::NewsModes> News_NoticeNSUserDefaultsTool::newsMode() {
  const auto object = storedNewsSettingsObject(userKey(kNewsModeKey));
  if (!object) return std::nullopt;
  NewsModes stored;
  stored.uptime = newsSettingsText(*object, "News_Uptime");
  stored.modes = newsSettingsRows(*object, "News_ModeArray", &News_ModelLineInfo::name, &News_ModelLineInfo::modelID);
  return stored;
}

void News_NoticeNSUserDefaultsTool::setNewsModeArray(const std::vector<News_ModelLineInfo>& modes,
                                                     const std::optional<std::string>& updateTime) {
  // The two JSON names and the member pointers must be the ones newsMode reads with.
  storeNewsSettingsRows(userKey(kNewsModeKey), "News_Uptime", "News_ModeArray", modes, &News_ModelLineInfo::name,
                        &News_ModelLineInfo::modelID, updateTime);
}

std::optional<News_NoticeNSUserDefaultsTool::NoticeTypes> News_NoticeNSUserDefaultsTool::noticeType() {
  const auto object = storedNewsSettingsObject(userKey(kNoticeTypeKey));
  if (!object) return std::nullopt;
  NoticeTypes stored;
  stored.uptime = newsSettingsText(*object, "Notice_Uptime");
  // The list is named "News_TypeArray" although its time is "Notice_Uptime"; setNoticeTypeArray
  // writes the same pair, and changing one side alone would lose stored types.
  stored.types =
      newsSettingsRows(*object, "News_TypeArray", &NoticeTypeInfo::noticetTypeName, &NoticeTypeInfo::noticeTypeID);
  return stored;
}

void News_NoticeNSUserDefaultsTool::setNoticeTypeArray(const std::vector<NoticeTypeInfo>& types,
                                                       const std::optional<std::string>& updateTime) {
  storeNewsSettingsRows(userKey(kNoticeTypeKey), "Notice_Uptime", "News_TypeArray", types,
                        &NoticeTypeInfo::noticetTypeName, &NoticeTypeInfo::noticeTypeID, updateTime);
}

std::optional<std::vector<std::string>> News_NoticeNSUserDefaultsTool::selectNewsModelID() {
  return platform::UserDefaults::standard()->getStringList(userKey(kSelectNewsModelIDKey));
}

void News_NoticeNSUserDefaultsTool::setSelectNewsModelID(const std::optional<std::vector<std::string>>& ids) {
  storeNewsSettingsList(userKey(kSelectNewsModelIDKey), ids);
}

// Unlike the other list getters, this one turns a missing key into an empty list, so callers
// cannot tell a removed selection from an empty one.
std::vector<std::string> News_NoticeNSUserDefaultsTool::selectedMarketID() {
  return platform::UserDefaults::standard()->getStringList(userKey(kSelectedMarketIDKey)).value_or(
      std::vector<std::string>{});
}

void News_NoticeNSUserDefaultsTool::setSelectedMarketID(const std::optional<std::vector<std::string>>& ids) {
  storeNewsSettingsList(userKey(kSelectedMarketIDKey), ids);
}

std::optional<std::vector<std::string>> News_NoticeNSUserDefaultsTool::selectNoticeType() {
  return platform::UserDefaults::standard()->getStringList(userKey(kSelectNoticeTypeKey));
}

void News_NoticeNSUserDefaultsTool::setSelectNoticeType(const std::optional<std::vector<std::string>>& ids) {
  storeNewsSettingsList(userKey(kSelectNoticeTypeKey), ids);
}

std::optional<std::vector<std::string>> News_NoticeNSUserDefaultsTool::selectPushMarket() {
  return platform::UserDefaults::standard()->getStringList(userKey(kSelectPushMarketKey));
}

void News_NoticeNSUserDefaultsTool::setSelectPushMarket(const std::optional<std::vector<std::string>>& ids) {
  storeNewsSettingsList(userKey(kSelectPushMarketKey), ids);
}

std::optional<std::string> News_NoticeNSUserDefaultsTool::lastSelectedNoticeMarketID() {
  return platform::UserDefaults::standard()->getString(userKey(kLastSelectedNoticeMarketIDKey));
}

void News_NoticeNSUserDefaultsTool::setLastSelectedNoticeMarketID(const std::optional<std::string>& marketID) {
  auto defaults = platform::UserDefaults::standard();
  // The key is built once, so the branch that writes and the branch that removes act on the same
  // user's entry.
  const std::string key = userKey(kLastSelectedNoticeMarketIDKey);
  if (marketID) defaults->setString(key, *marketID);
  else defaults->remove(key);
}

// The key is used as it is, without userKey, so the flag is common to all users. It reads as false
// until setFirstGotoNotice has stored a value.
bool News_NoticeNSUserDefaultsTool::firstGotoNotice() {
  return platform::UserDefaults::standard()->getBool(kFirstGotoNoticeKey).value_or(false);
}

void News_NoticeNSUserDefaultsTool::setFirstGotoNotice(bool value) {
  platform::UserDefaults::standard()->setBool(kFirstGotoNoticeKey, value);
}
