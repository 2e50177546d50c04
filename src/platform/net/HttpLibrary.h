#pragma once

// libcurl, behind the HTTP client (platform/net/HttpClient), is loaded on
// first use rather than at launch: with its dependency chain (TLS, HTTP/2,
// IDN, LDAP, Kerberos, ...) it is some twenty libraries.
namespace platform::net {

// Maps libcurl now (the first exchange otherwise does); false when it cannot
// be loaded, and every exchange then fails. Safe from any thread: the start-up
// calls it off the main thread so the first request does not wait for it.
bool loadHttpLibrary();

}  // namespace platform::net
