#pragma once
// Certificates made when the tests start, in a temporary folder: a test CA,
// and server certificates valid for localhost from it, self-signed, for
// another host, and expired.
#include <string>

struct TestCertificates {
    std::string folder;
    std::string caCert;         // PEM of the test CA
    std::string otherCaCert;    // a CA that signed nothing the servers use
    std::string notPem;         // a file that holds no certificate
    struct Pair { std::string cert, key; };
    Pair localhost, selfSigned, wrongHost, expired;
};

// Made once per test program, in the temporary folder (TMPDIR); the folder is
// removed when the program ends.
const TestCertificates& testCertificates();
