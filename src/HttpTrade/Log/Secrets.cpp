#include "HttpTrade/Log/Secrets.h"

#include <algorithm>
#include <array>

namespace velk {
namespace {

constexpr std::array<std::string_view, 25> kSecretKeys = {
    "PASSWORD", "OLD_PASSWORD", "NEW_PASSWORD", "OLDPASSWORD", "NEWPASSWORD", "PWD",
    "A1",       "A2",           "OA1",          "OA2",         "PINSCODE",    "SFSBM",
    "SESSIONID", "S_I",         "IC",           "RANDOM_KEY",  "ACCESSTOKEN", "CODE",
    // One-time codes, device tokens and the strings that log a trader on.
    "YZM", "VALIDATECODE", "ACTIVECODE", "TOKEN", "ENCRYPTION", "VALIDATEENCRYPT",
    // The agency's phone password of the quote trading requests.
    "P_P",
};

// Lower case without underscores: the form in which wire tags and accessor
// names agree ("PINSCODE" / "pinsCode", "RANDOM_KEY" / "randomKey").
std::string normalized(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '_') continue;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

bool isNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || c == '-' || c == '.' || u >= 0x80;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view localName(std::string_view qualified) {
  const auto colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool isSecretElement(std::string_view qualified) { return isSecretFieldName(localName(qualified)); }

constexpr auto npos = std::string_view::npos;

std::size_t nameEnd(std::string_view s, std::size_t pos) {
  while (pos < s.size() && isNameChar(s[pos])) ++pos;
  return pos;
}

// Index just past the '>' that ends the tag starting at `pos` ('<'), skipping
// quoted attribute values; npos when the tag never ends.
std::size_t tagEnd(std::string_view s, std::size_t pos) {
  char quote = 0;
  for (std::size_t i = pos + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return npos;
}

// Index just past `terminator` searched from `from`; npos when absent.
std::size_t pastTerminator(std::string_view s, std::size_t from, std::string_view terminator) {
  const auto at = s.find(terminator, from);
  return at == npos ? npos : at + terminator.size();
}

// Start of the end tag that closes the element `name` whose content starts at
// `pos`, counting nested elements of the same name; npos when it never closes.
std::size_t closingTag(std::string_view s, std::size_t pos, std::string_view name) {
  int depth = 1;
  while (true) {
    const auto lt = s.find('<', pos);
    if (lt == npos) return npos;
    const auto rest = s.substr(lt);
    std::size_t next;
    if (rest.starts_with("<![CDATA[")) {
      next = pastTerminator(s, lt + 9, "]]>");
    } else if (rest.starts_with("<!--")) {
      next = pastTerminator(s, lt + 4, "-->");
    } else if (rest.starts_with("</")) {
      const auto end = nameEnd(s, lt + 2);
      next = tagEnd(s, lt);
      if (s.substr(lt + 2, end - lt - 2) == name && --depth == 0) return next == npos ? npos : lt;
    } else {
      const auto end = nameEnd(s, lt + 1);
      next = tagEnd(s, lt);
      if (next != npos && s.substr(lt + 1, end - lt - 1) == name && s[next - 2] != '/') ++depth;
    }
    if (next == npos) return npos;
    pos = next;
  }
}

}  // namespace

bool isSecretKey(std::string_view name) {
  return std::find(kSecretKeys.begin(), kSecretKeys.end(), name) != kSecretKeys.end();
}

bool isSecretFieldName(std::string_view name) {
  const std::string key = normalized(name);
  return std::any_of(kSecretKeys.begin(), kSecretKeys.end(),
                     [&](std::string_view secret) { return normalized(secret) == key; });
}

std::string redactXml(std::string_view xml) {
  std::string out;
  out.reserve(xml.size());
  std::size_t i = 0;
  const std::size_t n = xml.size();
  // Copies xml[i, to) (to the end when `to` is npos) and moves i there.
  auto copyTo = [&](std::size_t to) {
    if (to == npos || to > n) to = n;
    out.append(xml.substr(i, to - i));
    i = to;
  };
  auto copySpaces = [&] {
    while (i < n && isSpace(xml[i])) out.push_back(xml[i++]);
  };

  while (i < n) {
    const auto lt = xml.find('<', i);
    copyTo(lt);
    if (i >= n) break;
    const auto rest = xml.substr(i);
    if (rest.starts_with("<![CDATA[")) {
      copyTo(pastTerminator(xml, i + 9, "]]>"));
      continue;
    }
    if (rest.starts_with("<!--")) {
      copyTo(pastTerminator(xml, i + 4, "-->"));
      continue;
    }
    const auto end = nameEnd(xml, i + 1);
    if (end == i + 1) {
      // An end tag, a declaration or a processing instruction: nothing secret.
      copyTo(tagEnd(xml, i));
      continue;
    }
    const std::string_view name = xml.substr(i + 1, end - i - 1);
    copyTo(end);
    const std::size_t afterName = out.size();

    // Attributes up to the end of the start tag.
    bool closed = false;
    bool selfClosing = false;
    while (i < n) {
      copySpaces();
      if (i >= n) break;
      if (xml[i] == '>') {
        out.push_back(xml[i++]);
        closed = true;
        break;
      }
      if (xml.substr(i).starts_with("/>")) {
        out.append("/>");
        i += 2;
        closed = selfClosing = true;
        break;
      }
      const auto attrEnd = nameEnd(xml, i);
      if (attrEnd == i) {
        out.push_back(xml[i++]);  // stray character
        continue;
      }
      const bool secret = isSecretElement(xml.substr(i, attrEnd - i));
      copyTo(attrEnd);
      copySpaces();
      if (i >= n || xml[i] != '=') continue;
      out.push_back(xml[i++]);
      copySpaces();
      if (i >= n) break;
      if (xml[i] == '"' || xml[i] == '\'') {
        const char quote = xml[i];
        out.push_back(xml[i++]);
        const auto close = xml.find(quote, i);
        if (close == npos) {
          if (secret) {
            out.append(kRedacted);
            return out;
          }
          copyTo(npos);
          return out;
        }
        if (secret) {
          out.append(kRedacted);
          i = close;
        } else {
          copyTo(close);
        }
        out.push_back(xml[i++]);
      } else {
        auto valueEnd = i;
        while (valueEnd < n && !isSpace(xml[valueEnd]) && xml[valueEnd] != '>') ++valueEnd;
        if (secret) {
          out.append(kRedacted);
          i = valueEnd;
        } else {
          copyTo(valueEnd);
        }
      }
    }

    if (!isSecretElement(name)) continue;
    if (!closed) {
      // A secret start tag that never ends: keep nothing after its name.
      out.resize(afterName);
      out.append(kRedacted);
      return out;
    }
    if (selfClosing) continue;
    // The content of a secret element, up to its end tag (or the end of text).
    const auto close = closingTag(xml, i, name);
    out.append(kRedacted);
    if (close == npos) return out;
    i = close;
  }
  return out;
}

std::string describeField(std::string_view name, const std::optional<std::string>& value) {
  std::string out(name);
  out.push_back('=');
  if (!value)
    out.append("(null)");
  else if (isSecretFieldName(name))
    out.append(kRedacted);
  else
    out.append(*value);
  return out;
}

}  // namespace velk
