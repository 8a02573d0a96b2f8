#pragma once

#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace brindlet::test {

/// A self-signed certificate for "localhost" and its private key, made fresh for a test run.
class TlsCertificate {
public:
    TlsCertificate();
    ~TlsCertificate();
    TlsCertificate(const TlsCertificate&) = delete;
    TlsCertificate& operator=(const TlsCertificate&) = delete;

    X509* certificate() const { return m_certificate; }
    EVP_PKEY* key() const { return m_key; }
    /// Writes the key and the certificate as PEM files, for servers that read them from disk.
    void writePem(const std::string& keyPath, const std::string& certificatePath) const;

private:
    EVP_PKEY* m_key = nullptr;
    X509* m_certificate = nullptr;
};

} // namespace brindlet::test
