/*
 * Builds a small certificate chain by running the openssl command through the shell: first a
 * self-signed CA, then two server certificates signed by it, one for localhost and one for another
 * name. Each signing needs the CA files, so the order matters; the first failure stops the rest
 * and leaves its reason in the error string. Nothing here deletes the files.
 */
#include "tests/support/TestCertificates.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vuvad {
namespace {

// The quotes keep a path with spaces as one shell argument; the path must not contain a single
// quote itself.
std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs one openssl command with its output in a log file; returns the log on failure.
bool Run(const std::string& args, const std::filesystem::path& log, std::string& error) {
    // Each command overwrites the log, so after a failure it holds only that command's output,
    // with stderr included.
    const std::string command = "openssl " + args + " >" + Quoted(log) + " 2>&1";
    if (std::system(command.c_str()) == 0) return true;
    error = "openssl failed: " + command + "\n" + ReadAll(log);
    return false;
}

bool WriteText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p);
    out << text;
    return static_cast<bool>(out);
}

// A P-256 key: far quicker to make than RSA, and every TLS stack here accepts it.
const char* kKeyArgs = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

// Writes name.key, name.csr, name.ext and name.pem into dir. Make fills in its result paths by
// this same naming, so the two must change together.
bool MakeLeaf(const std::filesystem::path& dir, const std::string& name, const std::string& altNames,
              const std::filesystem::path& ca, const std::filesystem::path& caKey, std::string& error) {
    const auto key = dir / (name + ".key");
    const auto csr = dir / (name + ".csr");
    const auto ext = dir / (name + ".ext");
    const auto log = dir / "openssl.log";
    // These go in through -extfile at signing time, because "openssl x509 -req" does not by
    // default copy extensions from the request.
    const std::string extensions =
        "basicConstraints=CA:FALSE\n"
        "keyUsage=critical,digitalSignature,keyEncipherment\n"
        "extendedKeyUsage=serverAuth\n"
        "subjectAltName=" + altNames + "\n";
    if (!WriteText(ext, extensions)) {
        error = "cannot write " + ext.string();
        return false;
    }
    return Run(std::string("req -new ") + kKeyArgs + " -keyout " + Quoted(key) + " -out " + Quoted(csr) +
                   " -subj '/CN=" + name + "'",
               log, error) &&
           Run("x509 -req -in " + Quoted(csr) + " -CA " + Quoted(ca) + " -CAkey " + Quoted(caKey) +
                   " -CAcreateserial -days 2 -out " + Quoted(dir / (name + ".pem")) + " -extfile " + Quoted(ext),
               log, error);
}

}  // namespace

TestCertificates TestCertificates::Make(const std::filesystem::path& dir) {
    TestCertificates c;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    c.caFile = dir / "ca.pem";
    const auto caKey = dir / "ca.key";
    c.serverCert = dir / "localhost.pem";
    c.serverKey = dir / "localhost.key";
    c.wrongHostCert = dir / "elsewhere.invalid.pem";
    c.wrongHostKey = dir / "elsewhere.invalid.key";

    const bool made =
        Run(std::string("req -x509 -new ") + kKeyArgs + " -keyout " + Quoted(caKey) + " -out " + Quoted(c.caFile) +
                " -days 2 -subj '/CN=VuvadAzav stand-in CA'"
                " -addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign'",
            dir / "openssl.log", c.error) &&
        MakeLeaf(dir, "localhost", "DNS:localhost,IP:127.0.0.1", c.caFile, caKey, c.error) &&
        MakeLeaf(dir, "elsewhere.invalid", "DNS:elsewhere.invalid", c.caFile, caKey, c.error);
    // Ok() looks only at the error text, so a failure must not leave it empty.
    if (!made && c.error.empty()) c.error = "openssl failed";
    return c;
}

}  // namespace vuvad
