#pragma once

#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

// Certificates for the loopback operator's TLS servers: a certificate
// authority of its own, whose PEM the client is given to trust, and server
// certificates it signs for the loopback names. P-256 keys, valid for a day.
namespace sim {

struct TlsKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct TlsCertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using TlsKey = std::unique_ptr<EVP_PKEY, TlsKeyFree>;
using TlsCert = std::unique_ptr<X509, TlsCertFree>;

// A server certificate and its key (httplib::SSLServer takes them as they are).
struct TlsServerIdentity {
  TlsCert cert;
  TlsKey key;
};

class TestCertificateAuthority {
 public:
  // Throws std::runtime_error when OpenSSL fails.
  explicit TestCertificateAuthority(const std::string& commonName = "operator-sim CA");

  // The CA certificate as PEM: what the client's CA file holds.
  std::string pem() const;
  // A server certificate for 127.0.0.1, ::1 and localhost signed by this CA.
  TlsServerIdentity issueServerCertificate() const;

  static std::string pemOf(X509* cert);

 private:
  TlsKey key_;
  TlsCert cert_;
};

}  // namespace sim
