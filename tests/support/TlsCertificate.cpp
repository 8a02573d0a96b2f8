/*
 * Builds a P-256 key and a self-signed X.509 certificate in memory with OpenSSL, and writes both
 * as PEM on request. The fields and extensions are filled in first and the signature comes last,
 * because it covers all of them. The object owns both OpenSSL handles and frees them in its
 * destructor, so pointers handed out by its getters are valid only while it lives.
 */
#include "support/TlsCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace brindlet::test {
namespace {

void addExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        throw std::runtime_error("cannot build a certificate extension");
    // The certificate stores its own copy of the extension, so the local one is freed afterwards;
    // -1 appends it at the end.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

} // namespace

TlsCertificate::TlsCertificate()
{
    m_key = EVP_EC_gen("P-256");
    m_certificate = X509_new();
    if (!m_key || !m_certificate)
        throw std::runtime_error("cannot create a test key and certificate");
    // X.509 versions count from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(m_certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
    // Valid from one hour ago until 24 hours from now, so a slightly slow clock on the checking
    // side does not reject it.
    X509_gmtime_adj(X509_getm_notBefore(m_certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(m_certificate), 24 * 3600);
    X509_set_pubkey(m_certificate, m_key);
    X509_NAME* name = X509_get_subject_name(m_certificate);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer equal to subject is what marks the certificate as self-signed.
    X509_set_issuer_name(m_certificate, name);
    addExtension(m_certificate, NID_subject_alt_name, "DNS:localhost");
    addExtension(m_certificate, NID_basic_constraints, "critical,CA:TRUE");
    if (X509_sign(m_certificate, m_key, EVP_sha256()) == 0)
        throw std::runtime_error("cannot sign the test certificate");
}

void TlsCertificate::writePem(const std::string& keyPath, const std::string& certificatePath) const
{
    // Both files share this helper. The BIO is freed before the throw, and BIO_free accepts the
    // null left by a failed open.
    const auto write = [](const std::string& path, auto&& writer) {
        BIO* file = BIO_new_file(path.c_str(), "w");
        const bool written = file && writer(file) == 1;
        BIO_free(file);
        if (!written)
            throw std::runtime_error("cannot write " + path);
    };
    write(keyPath, [this](BIO* file) {
        return PEM_write_bio_PrivateKey(file, m_key, nullptr, nullptr, 0, nullptr, nullptr);
    });
    write(certificatePath, [this](BIO* file) { return PEM_write_bio_X509(file, m_certificate); });
}

TlsCertificate::~TlsCertificate()
{
    X509_free(m_certificate);
    EVP_PKEY_free(m_key);
}

} // namespace brindlet::test
