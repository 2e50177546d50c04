#pragma once

#include <optional>
#include <string>
#include <string_view>

// Keeps secrets (passwords, pins codes, session IDs, logon keys, tokens) out of
// logs and error reports. Everything that logs an envelope or describes a
// record goes through these helpers.
namespace velk {

// The redaction mark that replaces a secret value.
inline constexpr std::string_view kRedacted = "***";

// Whether `name` is the wire tag of a secret element: PASSWORD, OLD_PASSWORD,
// NEW_PASSWORD, OLDPASSWORD, NEWPASSWORD, PWD, A1, A2, OA1, OA2, PINSCODE, SFSBM,
// SESSIONID, S_I, IC, RANDOM_KEY, ACCESSTOKEN, CODE, P_P and the one-time
// codes, tokens and logon strings listed in Secrets.cpp. Exact and
// case-sensitive.
bool isSecretKey(std::string_view name);

// Whether a field or accessor name denotes a secret: the same names compared
// without regard to case or underscores, so "password", "pinsCode",
// "sessionID", "accessToken", "randomKey" and "oldPassword" match too.
bool isSecretFieldName(std::string_view name);

// Copy of an XML text with the content of every secret element replaced by
// "***" (an empty element too), and the value of every secret attribute
// likewise. Element names match as isSecretFieldName, with any namespace prefix
// ignored. Any input is accepted; on malformed text (an element or attribute value that
// is never closed) everything from the secret value to the end is redacted.
std::string redactXml(std::string_view xml);

// "NAME=value", "NAME=***" when `name` is a secret (isSecretFieldName), or
// "NAME=(null)" when the value is absent. Record descriptions are built from it.
std::string describeField(std::string_view name, const std::optional<std::string>& value);

}  // namespace velk
