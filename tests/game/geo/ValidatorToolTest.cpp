// vuvad-geo driving the consensus, precise and enhanced checks against stand-ins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/StandInServer.h"
#include "tests/support/TempDir.h"

namespace game::geo {
namespace {

using testing::HasSubstr;
using vuvad::StandInAnswer;

// Runs the real command-line program in a process of its own, with its services pointed at a local
// server, and judges it by exit code and printed lines.
class ValidatorToolTest : public ::testing::Test {
protected:
    // The exit code stays -1 if the program could not be started or did not exit normally. The
    // outcome is the last printed line, read as JSON.
    struct Output {
        int exitCode = -1;
        std::vector<std::string> lines;
        nlohmann::json outcome;
        bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    };

    // Writes the settings to a file, runs the tool to its end and collects its output, with the
    // error stream merged in. Calls within one test share the same data directory.
    Output Check(const std::string& component, const nlohmann::json& settings) {
        const auto file = dir.Path() / (component + ".json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tool opens it.
        std::ofstream(file) << settings.dump();
        const std::string command = std::string(VUVAD_BIN_DIR) + "/vuvad-geo --component " + component + " --settings " +
                                    file.string() + " --data-dir " + (dir.Path() / "data").string() + " 2>&1";
        Output out;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        std::string text;
        char buffer[4096];
        // Reads until the tool closes its output, so it cannot get stuck on a full pipe.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        const int status = pclose(pipe);
        // pclose gives a wait status, from which the exit code has to be extracted; a process
        // ended by a signal has none.
        out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) out.lines.push_back(line);
        // With exceptions turned off, a last line that is not JSON gives a discarded value, and
        // the checks fail without a throw.
        if (!out.lines.empty()) out.outcome = nlohmann::json::parse(out.lines.back(), nullptr, false);
        return out;
    }

    vuvad::ScopedTempDir dir{"vuvad-geo-validators-tool"};
    vuvad::StandInServer server;
};

TEST_F(ValidatorToolTest, ConsensusEndsWithItsResultRecord) {
    server.On("/json/", StandInAnswer::Json(R"({"status":"success","country":"中国","city":"北京市","query":"1.2.3.4"})"));
    // The outer braces form an array with one service object in it.
    const nlohmann::json services = {{{"name", "IP-API"}, {"url", server.Url("/json/")}, {"weight", 3}, {"parserType", "IPAPI"}}};
    Output run = Check("consensus", {{"freeAPIs", services}, {"maxRetries", 0}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.outcome["city"], "北京");
    EXPECT_EQ(run.outcome["isBlocked"], true);
    // The single service counts with its weight of 3, so one answer gives three votes.
    EXPECT_EQ(run.outcome["voteCount"], 3);
    EXPECT_TRUE(run.Has("[status] progress 1"));
    EXPECT_TRUE(run.Has("[info] IP-API 验证成功: 北京"));

    // A failed run still has an outcome, with the failure's text.
    server.On("/json/", StandInAnswer::Text("", 500));
    // With the cache off the run has to ask the service, which now answers 500.
    run = Check("consensus", {{"freeAPIs", services}, {"maxRetries", 0}, {"enableCache", false}});
    // A failed check still exits with 0; only the outcome tells that it failed.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.outcome["success"], false);
    EXPECT_EQ(run.outcome["error"], "所有API验证都失败了");
}

TEST_F(ValidatorToolTest, PreciseNeverPrintsItsKey) {
    server.On("/ip-api/json/", StandInAnswer::Json(R"({"status":"success","country":"中国","city":"天津市","query":"1.2.3.4"})"));
    // The refusal repeats the key in its body, so printing that body would reveal it.
    server.On("/ipgeo", StandInAnswer::Json(R"({"message":"key sekrit-123 is not valid"})", 401));
    const nlohmann::json providers = {
        {{"name", "IP-API"}, {"urlTemplate", server.Url("/ip-api/json/")}, {"responseParser", "IP_API"}, {"maxRetries", 0}},
        {{"name", "IPGeolocation"},
         {"urlTemplate", server.Url("/ipgeo?apiKey={API_KEY}")},
         {"requiresAPIKey", true},
         {"apiKey", "sekrit-123"},
         {"responseParser", "IPGEOLOCATION"},
         {"maxRetries", 0}}};
    const Output run = Check("precise", {{"apiProviders", providers}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.outcome["normalizedCity"], "天津");
    EXPECT_EQ(run.outcome["success"], true);
    EXPECT_TRUE(run.Has("[status] 1 验证完成"));
    ASSERT_EQ(server.RequestsTo("/ipgeo").size(), 1u);
    // Proves that the key was really sent; otherwise its absence from the output would mean
    // little.
    EXPECT_THAT(server.RequestsTo("/ipgeo")[0].query, HasSubstr("apiKey=sekrit-123&"));
    // Covers both output streams and the final outcome line.
    for (const auto& line : run.lines) EXPECT_THAT(line, testing::Not(HasSubstr("sekrit-123")));
}

TEST_F(ValidatorToolTest, EnhancedEndsWithTheLocationOrTheFailure) {
    server.On("/json/", StandInAnswer::Json(R"({"query":"1.2.3.4","country":"中国","regionName":"广东","city":"广州市"})"));
    const nlohmann::json providers = {{{"name", "IP-API"}, {"url", server.Url("/json/")}}};
    // With ReplaceText a blocked city is shown under a substitute name, and the real one stays in
    // originalCity.
    Output run = Check("enhanced", {{"apiProviders", providers}, {"blockingStrategy", "ReplaceText"}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.outcome["city"], "其他城市");
    EXPECT_EQ(run.outcome["originalCity"], "广州市");
    EXPECT_EQ(run.outcome["isBlocked"], true);

    server.On("/json/", StandInAnswer::Text("", 500));
    run = Check("enhanced", {{"apiProviders", providers}, {"maxRetries", 1}});
    EXPECT_EQ(run.exitCode, 0);
    // Compares the whole object, so a failed run may print the error and no location fields.
    EXPECT_EQ(run.outcome, (nlohmann::json{{"error", "所有IP查询服务都失败了"}}));
}

}  // namespace
}  // namespace game::geo
