#pragma once
#include <filesystem>
#include <string>

namespace vuvad {

// A throw-away certificate authority and server certificates signed by it, made with the
// openssl command into a directory the caller owns.
struct TestCertificates {
    std::filesystem::path caFile;      // the CA certificate: trust this one
    std::filesystem::path serverCert;  // for localhost and 127.0.0.1
    std::filesystem::path serverKey;
    std::filesystem::path wrongHostCert;  // signed by the same CA, for another host name
    std::filesystem::path wrongHostKey;
    std::string error;  // what went wrong; empty when every file was made

    bool Ok() const { return error.empty(); }

    static TestCertificates Make(const std::filesystem::path& dir);
};

}  // namespace vuvad
