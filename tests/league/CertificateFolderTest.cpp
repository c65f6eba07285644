// The certificates' folder: made in the temporary folder the environment
// names, and removed when the program ends, a failed run included
// (no-certificates-left.sh checks what is left).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/league/TestCertificates.h"

namespace fs = std::filesystem;

TEST(CertificateFolder, LiesInTheTemporaryFolderAndHoldsTheFiles)
{
    const TestCertificates& c = testCertificates();
    const fs::path folder(c.folder);
    EXPECT_EQ(folder.parent_path(), fs::temp_directory_path().lexically_normal());
    EXPECT_EQ(folder.filename().string().rfind("rv-certs-", 0), 0u) << c.folder;
    for (const std::string& file : {c.caCert, c.otherCaCert, c.notPem, c.localhost.cert, c.localhost.key,
                                    c.selfSigned.cert, c.wrongHost.cert, c.expired.cert})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
}

// Run only by the check that a failed run leaves nothing behind.
TEST(CertificateFolder, DISABLED_FailsOnPurpose)
{
    FAIL() << "failed on purpose; certificates in " << testCertificates().folder;
}
