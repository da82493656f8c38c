#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/geo/GeoTestSupport.h"

namespace game::geo {
namespace {

using namespace std::chrono_literals;
using vuvad::StandInAnswer;

// The exit code stays -1 when the program could not be started or did not end normally, so it
// cannot be mistaken for one of the program's own codes.
struct ToolRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // stdout
    std::string errors;              // stderr

    // Parses with exceptions turned off: no output gives null and a last line that is not JSON
    // gives a discarded value. Neither equals an expected object, so the comparison fails instead
    // of the test throwing.
    nlohmann::json Outcome() const {
        return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.back(), nullptr, false);
    }
    // Compares whole lines, so the expected text has to include the tag in front, such as "[info]
    // ".
    bool Printed(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

class VuvadGeoToolTest : public ::testing::Test {
protected:
    // The temporary stream is closed at the end of its statement, so the text is on disk before
    // the path is handed to the program.
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir.Path() / name;
        std::ofstream(path) << text;
        return path.string();
    }

    ToolRun Run(const std::string& arguments) {
        // popen delivers only stdout, so the shell sends stderr to a file that is read after the
        // program has ended.
        const std::string errFile = (dir.Path() / "stderr.txt").string();
        // The shell splits this string, so the arguments and the temporary path must contain no
        // spaces or shell characters.
        const std::string command = std::string(VUVAD_BIN_DIR) + "/vuvad-geo " + arguments + " --data-dir " +
                                    (dir.Path() / "data").string() + " 2>" + errFile;
        ToolRun run;
        FILE* out = popen(command.c_str(), "r");
        if (!out) return run;
        std::string text;
        char buffer[4096];
        // Reads until end of file before pclose; closing the pipe earlier could stop the program
        // in the middle of its output.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
        const int status = pclose(out);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(text);
        // getline drops the line ends and adds no empty last entry, which is why Outcome can take
        // the last element.
        for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
        std::ifstream err(errFile);
        std::stringstream e;
        e << err.rdbuf();
        run.errors = e.str();
        return run;
    }

    // Both endpoints share one path, so the requests to "/bj" count the calls to both together.
    // The extra text is placed directly behind the array and must therefore begin with a comma, as
    // in `, "maxRetries": 0`.
    std::string BlockerSettings(const std::string& extra = "") {
        return R"({"apiEndpoints": [{"name": "a", "url": ")" + server.Url("/bj") + R"(", "priority": 1, "timeout": 5},
                                     {"name": "b", "url": ")" + server.Url("/bj") + R"(", "priority": 2}])" +
               extra + "}";
    }

    vuvad::ScopedTempDir dir{"vuvad-geo-tool"};
    // Has to answer while the test thread is held inside Run.
    vuvad::StandInServer server;
};

TEST_F(VuvadGeoToolTest, BlockerRunsToItsDecisionAndEndsWithTheOutcome) {
    server.On("/bj", StandInAnswer::Json(R"({"city":"Beijing","region":"Beijing"})"));
    const ToolRun run = Run("--component blocker --settings " + Write("blocker.json", BlockerSettings()));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.Printed("[info] [LocationBlocker] 最终决定: 检测到屏蔽地区: Beijing (状态: blocked)"));
    EXPECT_EQ(run.Outcome(), nlohmann::json::parse(
                                 R"({"finalDecision":"blocked","blocked":true,"city":"Beijing","region":"Beijing"})"));
    EXPECT_EQ(server.RequestsTo("/bj").size(), 2u);
}

TEST_F(VuvadGeoToolTest, StatusLinesThatMissTheLogArePrintedAsStatus) {
    server.On("/bj", StandInAnswer::Json("", 503));
    const ToolRun run = Run("--component blocker --settings " +
                            Write("blocker.json", BlockerSettings(R"(, "debugMode": false, "maxRetries": 0)")));
    // A check in which every service failed is still a finished run: it exits with 0 and reports
    // "all_failed" as its decision.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.Printed("[status] 所有API调用均失败，使用默认行为"));
    EXPECT_TRUE(run.Printed("[status] ✗ API a 调用失败: HTTP错误: 503 - HTTP/1.1 503 Service Unavailable"));
    for (const auto& line : run.lines) EXPECT_EQ(line.find("[LocationBlocker]"), std::string::npos) << line;
    EXPECT_EQ(run.Outcome(), nlohmann::json::parse(
                                 R"({"finalDecision":"all_failed","blocked":false,"city":null,"region":null})"));
}

TEST_F(VuvadGeoToolTest, VotingCheckUsesTheCertificateAuthorityGiven) {
    auto tls = test::TlsStandIn();
    tls->On("/json/", StandInAnswer::Json(R"({"city":"天津市"})"));
    tls->On("/geoip", StandInAnswer::Json(R"({"city":"天津"})"));
    server.On("/json/", StandInAnswer::Json(R"({"status":"success","city":"上海市"})"));
    const std::string https = test::HostOf(*tls), http = test::HostOf(server);
    const std::string settings = Write("voting.json", R"({"ipApiHost":")" + http + R"(","ipapiHost":")" + https +
                                                          R"(","ipSbHost":")" + https + R"(","ipwhoisHost":")" + https +
                                                          R"(","geoipDbHost":")" + https + R"("})");
    const ToolRun run = Run("--component voting --settings " + settings + " --ca-file " + test::Certificates().caFile.string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.Printed("[info] -----【清洗后有效投票结果】（共6个）：上海，天津，上海，天津，天津，天津-----"));
    EXPECT_EQ(run.Outcome(), nlohmann::json::parse(R"({"result":"normal","city":"天津"})"));

    // Without the test authority every HTTPS request fails, and the check fails with them.
    const ToolRun untrusted = Run("--component voting --settings " + settings);
    ASSERT_EQ(untrusted.exitCode, 0) << untrusted.errors;
    EXPECT_TRUE(untrusted.Printed("[info] ipapi-1：请求失败：Unable to complete SSL connection"));
    // Only the two plain HTTP votes for 上海 are left, and the outcome turns from normal to blocked.
    EXPECT_EQ(untrusted.Outcome(), nlohmann::json::parse(R"({"result":"blocked","city":"上海"})"));
}

TEST_F(VuvadGeoToolTest, RunningOutOfTimePrintsWhatIsKnownAndExitsThree) {
    // The answer takes four seconds and the run may last one, so the time limit is reached before
    // any city is known. The outcome then carries an empty decision and the extra key timedOut.
    server.On("/bj", StandInAnswer::Json(R"({"city":"Beijing"})").After(4000ms));
    const ToolRun run = Run("--component blocker --max-seconds 1 --settings " + Write("blocker.json", BlockerSettings()));
    EXPECT_EQ(run.exitCode, 3) << run.errors;
    EXPECT_EQ(run.Outcome(), nlohmann::json::parse(
                                 R"({"finalDecision":"","blocked":false,"city":null,"region":null,"timedOut":true})"));
}

TEST_F(VuvadGeoToolTest, SettingsThatCannotBeAppliedNameTheFileAndTheKey) {
    // A wrong value inside a record is reported by its path: 'apiEndpoints/0/timeout' is the field
    // timeout of the first element of apiEndpoints.
    struct Case {
        const char* what;
        std::string arguments;
        std::string message;  // part of stderr
    };
    // Valid settings, so that the cases using them can fail only for the argument under test.
    const std::string good = Write("good.json", "{}");
    // The Write calls run while the table is built, so all the files exist before the first case
    // starts.
    const std::vector<Case> cases = {
        {"not JSON", "--component blocker --settings " + Write("broken.json", "{\"debugMode\": tru"),
         "settings file '" + (dir.Path() / "broken.json").string() + "': not valid JSON"},
        {"not an object", "--component blocker --settings " + Write("list.json", "[1, 2]"),
         "expected an object of the component's field names"},
        {"unknown key", "--component blocker --settings " + Write("typo.json", R"({"apiEndpoint": []})"),
         "settings file '" + (dir.Path() / "typo.json").string() + "': key 'apiEndpoint': unknown field of MultiAPILocationBlocker"},
        {"wrong type inside a record",
         "--component blocker --settings " + Write("type.json", R"({"apiEndpoints": [{"name": "a", "timeout": "5"}]})"),
         "key 'apiEndpoints/0/timeout': expected a number"},
        {"unknown record field",
         "--component blocker --settings " + Write("field.json", R"({"apiEndpoints": [{"name": "a", "uri": "x"}]})"),
         "key 'apiEndpoints/0/uri': unknown field 'uri'"},
        {"bad enumeration value", "--component blocker --settings " + Write("enum.json", R"({"allAPIFailedAction": "Maybe"})"),
         "key 'allAPIFailedAction': unknown value \"Maybe\""},
        {"voting unknown key", "--component voting --settings " + Write("voting.json", R"({"_blockCities": []})"),
         "key '_blockCities': unknown field"},
        {"missing settings file", "--component blocker --settings " + (dir.Path() / "absent.json").string(),
         "cannot be read"},
        {"missing CA file", "--component blocker --settings " + good + " --ca-file " + (dir.Path() / "none.pem").string(),
         "--ca-file"},
        {"unknown component", "--component teleport --settings " + good, "teleport"},
        {"no settings", "--component blocker", "--settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // Nothing may reach stdout, where a caller would look for an outcome. The message calls
        // front() only when the check has failed, and then there is a line to show.
        EXPECT_TRUE(run.lines.empty()) << run.lines.front();
    }
}

}  // namespace
}  // namespace game::geo
