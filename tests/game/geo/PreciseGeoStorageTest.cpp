/*
 * Exercises how the geo validator keeps its cache, statistics, city lists and log across object
 * lifetimes, on a temporary data folder. Creating a validator loads whatever Preferences holds,
 * and destroying it saves state and, if asked, writes the log file, so tests seed stored values
 * before Make() and read the log file after DestroyNow(). A second Make() in the same test then
 * plays the part of a restart. Preferences, the data folder and the captured engine log are shared
 * by the validators of a test, so their contents carry over from one validator to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/serial/JsonRecord.h"
#include "game/geo/PreciseGeoValidator.h"
#include "tests/game/geo/ValidatorTestSupport.h"

namespace game::geo {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using vuvad::LogLevel;
using vuvad::Preferences;

class PreciseStorageTest : public validator_test::ValidatorFixture {
protected:
    // The inherited temporary folder already exists here because base classes are constructed
    // first; the destructor resets the path before the base goes away.
    PreciseStorageTest() { vuvad::DataFolder::Set(dir.Path()); }
    ~PreciseStorageTest() override { vuvad::DataFolder::Set({}); }

    PreciseGeoValidator* Make() { return Add<PreciseGeoValidator>(); }
    // Runs one frame after the destroy request so teardown has finished before the test reads
    // saved values. Don't use v afterwards; call Make() again.
    void DestroyNow(PreciseGeoValidator* v) {
        vuvad::Destroy(v->gameObject());
        Frames(1);
    }
    static GeoLocationResult Result(const std::string& city, float confidence = 0.8f) {
        GeoLocationResult r;
        r.success = true;
        r.normalizedCity = city;
        r.confidence = confidence;
        APIDetail d;
        d.apiName = "IP-API";
        d.city = city;
        r.apiDetails.push_back(d);
        return r;
    }
};

TEST_F(PreciseStorageTest, EverythingSurvivesARestart) {
    auto* v = Make();
    v->CacheValidationResult("1.1.1.1", Result("天津"));
    v->CacheValidationResult("2.2.2.2", Result("珠海", 0.5f));
    v->UpdateAPIStatistics("IP-API", true, 0.25f);
    v->AddBlockedCity("拉萨市");
    // Pushed straight into the public vector after the last validator call, so this mapping can
    // reach Preferences only through the save during teardown.
    v->cityMappings.push_back({"拉萨市", "拉萨", "Lhasa", {"Lhasa"}, false});
    DestroyNow(v);

    for (const char* key : {PreciseGeoValidator::kCacheKey, PreciseGeoValidator::kStatisticsKey,
                            PreciseGeoValidator::kBlockedCitiesKey, PreciseGeoValidator::kCityMappingsKey})
        EXPECT_TRUE(Preferences::HasKey(key)) << key;
    // rfind with start position 0 can match only at index 0, which makes this a starts-with check:
    // the key order and first entry are pinned, the rest is left open.
    EXPECT_EQ(Preferences::GetString(PreciseGeoValidator::kCacheKey).rfind(R"({"cache":[{"ip":"1.1.1.1","result":{)", 0), 0u);
    EXPECT_EQ(Preferences::GetString(PreciseGeoValidator::kBlockedCitiesKey).rfind(R"({"list":["广州",)", 0), 0u);
    EXPECT_EQ(Preferences::GetString(PreciseGeoValidator::kCityMappingsKey).rfind(R"({"mappings":[{"originalName":"北京市",)", 0), 0u);

    auto* back = Make();
    ASSERT_EQ(back->validationCache().size(), 2u);
    EXPECT_EQ(back->validationCache()[0].ip, "1.1.1.1");
    EXPECT_EQ(back->validationCache()[0].result.normalizedCity, "天津");
    // Exact comparison works because 0.5 has an exact binary form and loses nothing in the JSON
    // text.
    EXPECT_EQ(back->validationCache()[1].result.confidence, 0.5f);
    // A newly cached entry counts as one hit, and saving and loading it doesn't raise that.
    EXPECT_EQ(back->validationCache()[0].hitCount, 1);
    EXPECT_EQ(back->statistics().apiStats.at("IP-API").successfulRequests, 1);
    EXPECT_TRUE(back->IsCityBlocked("拉萨"));
    // The four standard mappings plus the one added above.
    EXPECT_EQ(back->cityMappings.size(), 5u);
    EXPECT_EQ(back->NormalizeCityName("Lhasa"), "拉萨");
}

TEST_F(PreciseStorageTest, LoadingReplacesDuplicatesAndSkipsMissingLists) {
    StoredValidationCache stored;
    // The first address occurs twice. On loading, the later entry (乙城) takes over the slot of the
    // earlier one, so three stored entries become two and index 0 holds 乙城.
    stored.cache = {ValidationCache{"1.1.1.1", Result("甲城"), {}, 6, 1}, ValidationCache{"3.3.3.3", Result("丙城"), {}, 6, 1},
                    ValidationCache{"1.1.1.1", Result("乙城"), {}, 6, 1}};
    Preferences::SetString(PreciseGeoValidator::kCacheKey, vuvad::WriteJson(stored));
    // An absent list and, below, a null one both count as "nothing stored": the standard cities
    // and mappings stay, and no error is logged.
    Preferences::SetString(PreciseGeoValidator::kBlockedCitiesKey, "{}");
    Preferences::SetString(PreciseGeoValidator::kCityMappingsKey, R"({"mappings":null})");
    auto* v = Make();
    ASSERT_EQ(v->validationCache().size(), 2u);
    EXPECT_EQ(v->validationCache()[0].result.normalizedCity, "乙城");
    EXPECT_EQ(v->blockedCities, StandardBlockedCities());
    EXPECT_EQ(v->cityMappings.size(), 4u);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0u);
}

TEST_F(PreciseStorageTest, BrokenStoredValuesAreReportedAndChangeNothing) {
    Preferences::SetString(PreciseGeoValidator::kCacheKey, R"({"cache":[{"ip":7}]})");
    Preferences::SetString(PreciseGeoValidator::kStatisticsKey, "not json");
    Preferences::SetString(PreciseGeoValidator::kCityMappingsKey, R"({"mappings":"x"})");
    Preferences::SetString(PreciseGeoValidator::kBlockedCitiesKey, R"({"list":[1]})");
    auto* v = Make();
    // ElementsAre demands exactly these four errors in this order, so one failed load must not
    // stop the next. Each shape error names the path to the bad value, such as cache/0/ip.
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("[GeoValidator] 加载缓存失败: cache/0/ip: expected a string, got an integer",
                            "[GeoValidator] 加载统计失败: not valid JSON",
                            "[GeoValidator] 加载城市映射失败: mappings: expected an array, got a string",
                            "[GeoValidator] 加载屏蔽城市失败: list/0: expected a string, got an integer"));
    EXPECT_TRUE(v->validationCache().empty());
    EXPECT_EQ(v->statistics().totalVerifications, 0);
    EXPECT_EQ(v->cityMappings.size(), 4u);
    // One bad element rejects the whole stored list, leaving the standard one untouched.
    EXPECT_EQ(v->blockedCities.size(), 15u);
}

TEST_F(PreciseStorageTest, FullCacheDropsTheOldestEntryFirst) {
    auto now = std::chrono::system_clock::now();
    // The clock reads the local by reference, so each later increment moves the validator's time
    // and gives a, b and c stamps one second apart.
    GeoClock::SetSource([&now] { return now; });
    auto* v = Make();
    v->maxCacheEntries = 3;
    for (const char* ip : {"a", "b", "c"}) {
        v->CacheValidationResult(ip, Result("甲城"));
        now += std::chrono::seconds(1);
    }
    // Re-inserting a cached IP into a full cache still drops the oldest ("a"), then replaces "b".
    v->CacheValidationResult("b", Result("乙城"));
    // Two entries rather than three, because room is made before the duplicate is looked for. The
    // replaced entry keeps its place ahead of "c".
    ASSERT_EQ(v->validationCache().size(), 2u);
    EXPECT_EQ(v->validationCache()[0].ip, "b");
    EXPECT_EQ(v->validationCache()[0].result.normalizedCity, "乙城");
    EXPECT_EQ(v->validationCache()[1].ip, "c");
    // Saved at once.
    StoredValidationCache stored;
    ASSERT_TRUE(vuvad::ReadJsonText(Preferences::GetString(PreciseGeoValidator::kCacheKey), stored));
    EXPECT_EQ(stored.cache.size(), 2u);

    v->ClearValidationCache();
    EXPECT_TRUE(v->validationCache().empty());
    // Clearing stores an empty list rather than leaving the old entries, which would otherwise
    // return on the next load.
    EXPECT_EQ(Preferences::GetString(PreciseGeoValidator::kCacheKey), R"({"cache":[]})");
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "[GeoValidator] 验证缓存已清除"));
}

TEST_F(PreciseStorageTest, HugeAnswersAreCutInTheCache) {
    auto* v = Make();
    GeoLocationResult r = Result("天津");
    r.apiDetails[0].rawData = std::string(100000, 'x');
    v->CacheValidationResult("1.1.1.1", r);
    // Checks the cached copy; its length equals the limit exactly, so any cut marker would have to
    // fit within it.
    EXPECT_EQ(v->validationCache()[0].result.apiDetails[0].rawData.size(), PreciseGeoValidator::kCachedRawDataChars);
}

TEST_F(PreciseStorageTest, ProviderStatisticsKeepARunningMean) {
    auto* v = Make();
    // Every built-in provider starts with an empty record.
    EXPECT_EQ(v->statistics().apiStats.size(), 5u);
    // With no requests yet the rate must be 0, not the result of dividing by zero.
    EXPECT_EQ(v->statistics().apiStats.at("IPGeolocation").successRate, 0.0f);
    // Mean of the successes: (0.5 + 1.0 + 1.5) / 3 = 1.0. The failure's 9.0 is left out, as it
    // would raise the mean to 12 / 4 = 3.0, but it does count in the success rate, 3 / 4 = 0.75.
    for (float t : {0.5f, 1.0f, 1.5f}) v->UpdateAPIStatistics("X", true, t);
    v->UpdateAPIStatistics("X", false, 9.0f);
    const APIStats& s = v->statistics().apiStats.at("X");
    EXPECT_EQ(s.apiName, "X");
    EXPECT_EQ(s.totalRequests, 4);
    EXPECT_EQ(s.failedRequests, 1);
    EXPECT_FLOAT_EQ(s.averageResponseTime, 1.0f);
    EXPECT_FLOAT_EQ(s.successRate, 0.75f);
    EXPECT_NE(s.lastSuccessfulRequest, DateTime{});
    // No successful run yet: the last verification time stays unset.
    EXPECT_EQ(v->GetStatistics().lastVerification, DateTime{});
}

TEST_F(PreciseStorageTest, LogLinesAreKeptStampedAndAppendedToTheLogFile) {
    auto* v = Make();
    v->logToFile = true;
    v->ClearValidationCache();
    // Taken before teardown and compared with the file below, so destroying the validator must not
    // add lines of its own.
    const std::string logs = v->ExportLogs();
    EXPECT_THAT(logs, HasSubstr("] [Info] 地理验证器初始化完成\n"));
    EXPECT_THAT(logs, HasSubstr("] [Info] 验证缓存已清除\n"));
    EXPECT_EQ(logs[0], '[');
    // The opening bracket plus 23 timestamp characters puts the closing bracket at index 24.
    EXPECT_EQ(logs.find("] [Info]"), 24u);  // "[yyyy-MM-dd HH:mm:ss.fff"
    DestroyNow(v);
    DestroyNow(Make());  // without logToFile: nothing more is written

    std::ifstream in(dir.Path() / "GeoValidationLog.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), logs);

    // Info is dropped entirely without detailed logging; the other kinds stay.
    auto* quiet = Make();
    quiet->enableDetailedLogging = false;
    // Marks where the log ends now, so the substring below holds just the lines added after
    // detailed logging was turned off.
    const std::size_t before = quiet->ExportLogs().size();
    quiet->ClearValidationCache();
    quiet->StopAllVerifications();
    EXPECT_THAT(quiet->ExportLogs().substr(before), HasSubstr("] [Warning] 所有验证已停止\n"));
    EXPECT_THAT(quiet->ExportLogs(), testing::Not(HasSubstr("验证缓存已清除")));
}

TEST_F(PreciseStorageTest, UnwritableLogFileIsReportedAndKeepsTheLog) {
    auto* v = Make();
    v->logToFile = true;
    // The parent folder doesn't exist and isn't created on demand, so opening the file fails.
    v->logFilePath = "missing-folder/log.txt";
    DestroyNow(v);
    auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Only the prefix is compared; the reason after it is left open.
    EXPECT_EQ(errors[0].rfind("保存日志失败: ", 0), 0u);
}

TEST_F(PreciseStorageTest, LogFilePathsOutsideTheDataFolderAreRefused) {
    // A sibling of the data folder whose name includes the folder's own, so different data folders
    // give different targets.
    const std::filesystem::path outside = dir.Path().parent_path() / ("outside-" + dir.Path().filename().string() + ".txt");
    // An absolute path, a direct climb, a climb hidden behind a sub-folder ("logs/../../x" ends up
    // at "../x") and an empty path that names no file.
    const std::string cases[] = {outside.string(), "../" + outside.filename().string(),
                                 "logs/../../" + outside.filename().string(), ""};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        // Each round expects exactly one error, so those of the previous round must go first.
        log.Clear();
        auto* v = Make();
        v->logToFile = true;
        v->logFilePath = path;
        DestroyNow(v);
        auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // The message quotes the path as configured, not as resolved.
        EXPECT_EQ(errors[0], "保存日志失败: logFilePath '" + path + "' must name a file inside the data folder");
        EXPECT_FALSE(std::filesystem::exists(outside));
    }
    // A sub-folder inside it is fine.
    std::filesystem::create_directory(dir.Path() / "logs");
    auto* v = Make();
    v->logToFile = true;
    v->logFilePath = "logs/geo.txt";
    DestroyNow(v);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "logs" / "geo.txt"));
}

}  // namespace
}  // namespace game::geo
