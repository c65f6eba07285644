#include "tests/league/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

EVP_PKEY* newKey()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("key generation failed");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// issuer/issuerKey null: self-signed.
X509* makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCa,
               const char* altNames, long notBeforeDays, long notAfterDays, long serial)
{
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), notBeforeDays * 86400L);
    X509_gmtime_adj(X509_getm_notAfter(cert), notAfterDays * 86400L);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert;
    if (isCa) {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "CA:FALSE");
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    }
    addExtension(cert, signer, NID_subject_key_identifier, "hash");
    if (altNames) addExtension(cert, signer, NID_subject_alt_name, altNames);
    if (!X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256())) throw std::runtime_error("sign failed");
    return cert;
}

void writeCert(const std::string& path, X509* cert)
{
    FILE* f = std::fopen(path.c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
}

void writeKey(const std::string& path, EVP_PKEY* key)
{
    FILE* f = std::fopen(path.c_str(), "w");
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
}

void makeFiles(TestCertificates& c)
{
    EVP_PKEY* caKey = newKey();
    X509* ca = makeCert(caKey, "Ravelon Test CA", nullptr, nullptr, true, nullptr, -1, 30, 1);
    c.caCert = c.folder + "/ca.pem";
    writeCert(c.caCert, ca);

    EVP_PKEY* otherKey = newKey();
    X509* other = makeCert(otherKey, "Other Test CA", nullptr, nullptr, true, nullptr, -1, 30, 2);
    c.otherCaCert = c.folder + "/other-ca.pem";
    writeCert(c.otherCaCert, other);

    c.notPem = c.folder + "/not-a-cert.pem";
    FILE* f = std::fopen(c.notPem.c_str(), "w");
    std::fputs("no certificate here\n", f);
    std::fclose(f);

    auto leaf = [&](const char* name, X509* issuer, EVP_PKEY* issuerKey, const char* alt, long from, long to,
                    long serial) {
        EVP_PKEY* key = newKey();
        X509* cert = makeCert(key, alt && std::string(alt).find("localhost") != std::string::npos ? "localhost"
                                                                                                 : "other.invalid",
                              issuer, issuerKey, false, alt, from, to, serial);
        TestCertificates::Pair pair{c.folder + "/" + name + ".pem", c.folder + "/" + name + "-key.pem"};
        writeCert(pair.cert, cert);
        writeKey(pair.key, key);
        X509_free(cert);
        EVP_PKEY_free(key);
        return pair;
    };
    c.localhost = leaf("localhost", ca, caKey, "DNS:localhost,IP:127.0.0.1", -1, 30, 10);
    c.wrongHost = leaf("wronghost", ca, caKey, "DNS:other.invalid", -1, 30, 11);
    c.expired = leaf("expired", ca, caKey, "DNS:localhost,IP:127.0.0.1", -20, -10, 12);
    c.selfSigned = leaf("selfsigned", nullptr, nullptr, "DNS:localhost,IP:127.0.0.1", -1, 30, 13);

    X509_free(ca);
    X509_free(other);
    EVP_PKEY_free(caKey);
    EVP_PKEY_free(otherKey);
}

// Removes the folder with the program's static objects: at the return from
// main, which a failed test reaches too, and at exit().
struct OwnedCertificates : TestCertificates {
    OwnedCertificates()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rv-certs-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder for the certificates");
        folder = pattern;
        try {
            makeFiles(*this);
        } catch (...) {
            removeFolder();
            throw;
        }
    }
    ~OwnedCertificates() { removeFolder(); }
    OwnedCertificates(const OwnedCertificates&) = delete;
    OwnedCertificates& operator=(const OwnedCertificates&) = delete;

    void removeFolder() noexcept
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

}  // namespace

const TestCertificates& testCertificates()
{
    static const OwnedCertificates certificates;
    return certificates;
}
