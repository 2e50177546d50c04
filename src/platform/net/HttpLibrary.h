#pragma once

// libcurl, behind the HTTP client (platform/net/HttpClient), is loaded on
// first use rather than at launch: with its dependency chain (TLS, HTTP/2,
// IDN, LDAP, Kerberos, ...) it is some twenty libraries.
#include <string>

namespace platform::net {

// Does the TLS library's one-time set-up now, which the first HTTPS exchange
// otherwise does while it is awaited: the random generator's seeding, the
// tables of ciphers, digests and key types, and the reading of a
// certificate. `caFile` (may be empty): the trusted certificates an exchange
// will load; its first certificate is read and its signature checked. Safe
// from any thread, and only worth calling from one that would be idle.
void prepareTls(const std::string& caFile);

}  // namespace platform::net
