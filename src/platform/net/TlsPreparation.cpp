#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "platform/net/HttpLibrary.h"

namespace platform::net {

// libcurl's TLS back end is the process's OpenSSL: the algorithm tables,
// the random generator and the decoders built here are the ones its first
// handshake then finds ready. Each kind of algorithm is fetched once; the
// first fetch of a kind builds the table of all algorithms of that kind.
void prepareTls(const std::string& caFile) {
  if (OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) != 1) return;
  (void)RAND_status();  // instantiates and seeds the generators
  EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
  EVP_MD_free(EVP_MD_fetch(nullptr, "SHA384", nullptr));
  EVP_MAC_free(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
  EVP_KDF_free(EVP_KDF_fetch(nullptr, "TLS13-KDF", nullptr));
  EVP_PKEY_free(EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519"));
  if (caFile.empty()) return;
  BIO* file = BIO_new_file(caFile.c_str(), "r");
  if (!file) return;
  if (X509* certificate = PEM_read_bio_X509(file, nullptr, nullptr, nullptr)) {
    // Decodes the public key, and checks a self-signed certificate's own
    // signature as a handshake checks its peer's chain.
    EVP_PKEY* key = X509_get0_pubkey(certificate);
    if (key && X509_check_issued(certificate, certificate) == X509_V_OK) (void)X509_verify(certificate, key);
    X509_free(certificate);
  }
  BIO_free(file);
}

}  // namespace platform::net
