/*
 * Makes X.509 certificates with OpenSSL at run time. The constructor builds a self-signed root,
 * and issueServerCertificate makes a fresh key and certificate and signs it with the root's key.
 * Both start from newTlsCertificate, set the issuer, add the extensions and sign last, because the
 * signature covers everything set before it. The root's key and certificate stay in the object for
 * later issues, and pem hands out the certificate alone.
 */
#include "tls/TestCertificates.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace sim {

namespace {

void checkTls(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificate: ") + what);
}

// X509_add_ext stores a copy, so the extension built here is freed whether or not adding worked;
// the result is kept aside so that the free runs before checkTls can throw.
void addTlsExtension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
  checkTls(extension != nullptr, "extension");
  const int added = X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
  checkTls(added == 1, "add extension");
}

// A new certificate of `key` named `commonName`, serial random, valid from a
// minute ago for a day; issuer and signature are the caller's.
TlsCert newTlsCertificate(EVP_PKEY* key, const char* commonName) {
  TlsCert cert(X509_new());
  checkTls(cert != nullptr, "new");
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  checkTls(X509_set_version(cert.get(), 2) == 1, "version");
  unsigned char serial[16];
  checkTls(RAND_bytes(serial, sizeof serial) == 1, "serial");
  // Clears the top bit, 0xf3 becoming 0x73, so the DER integer needs no extra leading zero byte.
  serial[0] &= 0x7f;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  checkTls(number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get())) != nullptr, "serial");
  BN_free(number);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24L * 3600);
  checkTls(X509_set_pubkey(cert.get(), key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  return cert;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority(const std::string& commonName) : key_(EVP_EC_gen("P-256")) {
  checkTls(key_ != nullptr, "key");
  cert_ = newTlsCertificate(key_.get(), commonName.c_str());
  checkTls(X509_set_issuer_name(cert_.get(), X509_get_subject_name(cert_.get())) == 1, "issuer");
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Issuer and subject are the same certificate here, as the root signs itself.
  X509V3_set_ctx(&ctx, cert_.get(), cert_.get(), nullptr, nullptr, 0);
  addTlsExtension(cert_.get(), &ctx, NID_basic_constraints, "critical,CA:TRUE");
  addTlsExtension(cert_.get(), &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
  // The identifier is hashed from the public key, which newTlsCertificate has already set.
  addTlsExtension(cert_.get(), &ctx, NID_subject_key_identifier, "hash");
  checkTls(X509_sign(cert_.get(), key_.get(), EVP_sha256()) > 0, "sign");
}

std::string TestCertificateAuthority::pem() const { return pemOf(cert_.get()); }

TlsServerIdentity TestCertificateAuthority::issueServerCertificate() const {
  TlsServerIdentity identity;
  identity.key.reset(EVP_EC_gen("P-256"));
  checkTls(identity.key != nullptr, "key");
  identity.cert = newTlsCertificate(identity.key.get(), "operator-sim");
  checkTls(X509_set_issuer_name(identity.cert.get(), X509_get_subject_name(cert_.get())) == 1, "issuer");
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert_.get(), identity.cert.get(), nullptr, nullptr, 0);
  addTlsExtension(identity.cert.get(), &ctx, NID_basic_constraints, "critical,CA:FALSE");
  addTlsExtension(identity.cert.get(), &ctx, NID_key_usage, "critical,digitalSignature");
  addTlsExtension(identity.cert.get(), &ctx, NID_ext_key_usage, "serverAuth");
  // Copied from the root's subject key identifier, so this line fails if the constructor stops
  // adding that one.
  addTlsExtension(identity.cert.get(), &ctx, NID_authority_key_identifier, "keyid:always");
  // A client that connects by address is matched against the IP entries, not the DNS one.
  addTlsExtension(identity.cert.get(), &ctx, NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost");
  checkTls(X509_sign(identity.cert.get(), key_.get(), EVP_sha256()) > 0, "sign");
  return identity;
}

std::string TestCertificateAuthority::pemOf(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  checkTls(bio != nullptr && PEM_write_bio_X509(bio, cert) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // The bytes belong to the BIO, so they are copied before it is freed.
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

}  // namespace sim
