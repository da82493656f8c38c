/*
 * Decides from plain text whether a city is on a block list, and pulls a Chinese city name out of
 * a JSON answer without parsing it as JSON. The match compares Chinese names as they are and
 * alternative names in a normalised form, and the first hit settles it. The reader strips white
 * space, looks for a fixed marker and takes the text up to the next quote. The two paths share no
 * state and don't call each other.
 */
#include "game/geo/CityText.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "game/geo/GeoText.h"

namespace game::geo {
namespace {

// Brings spellings together: "Xi'an", "xi an" and "xi-an" all become "xian". The removed
// characters are ASCII, which never occurs inside a multi-byte UTF-8 character, so Chinese text
// stays whole.
std::string NormaliseCityName(const std::string& text) {
    std::string s = ToLowerText(text);
    std::erase_if(s, [](char c) { return c == ' ' || c == '-' || c == '\''; });
    return s;
}

}  // namespace

// Spellings that differ just in case, spaces, hyphens or apostrophes are the same to
// MatchesBlockedCity, so "Guang Zhou" adds nothing to "guangzhou" there. An alias may stand under
// two cities, as "sz" does, because the match tells only whether there was a hit, not which city
// it was. Short aliases reach far: "宁" under 南京 also matches 南宁.
std::vector<BlockedCity> DefaultBlockedCities() {
    return {
        {"广州", {"guangzhou", "Guangzhou", "Guang Zhou", "guang zhou", "guang-zhou", "gz", "GZ", "Canton", "canton",
                  "GuangZhou", "GUANGZHOU", "廣州", "広州"}},
        {"厦门", {"xiamen", "Xiamen", "Xia Men", "xia men", "xia-men", "xm", "XM", "Amoy", "amoy", "XiaMen", "XIAMEN",
                  "廈門", "厦門"}},
        {"北京", {"beijing", "Beijing", "Bei Jing", "bei jing", "bei-jing", "bj", "BJ", "Peking", "peking", "BeiJing",
                  "BEIJING", "北平", "Pekin", "pekín", "京", "京师"}},
        {"西安", {"xian", "Xian", "Xi'an", "xi'an", "xi an", "xi-an", "xa", "XA", "Sian", "sian", "XiAn", "XIAN", "长安",
                  "chang'an", "Chang'an", "西安府"}},
        {"深圳", {"shenzhen", "Shenzhen", "Shen Zhen", "shen zhen", "shen-zhen", "sz", "SZ", "Shumchun", "shumchun",
                  "ShenZhen", "SHENZHEN", "深", "鹏城", "深圳墟"}},
        {"苏州", {"suzhou", "Suzhou", "Su Zhou", "su zhou", "su-zhou", "sz", "SZ", "Soochow", "soochow", "SuZhou",
                  "SUZHOU", "苏", "姑苏", "吴", "吴郡"}},
        {"长沙", {"changsha", "Changsha", "Chang Sha", "chang sha", "chang-sha", "cs", "CS", "Ch'ang-sha", "Ch'angsha",
                  "ChangSha", "CHANGSHA", "长", "星城", "潭州", "临湘"}},
        {"南京", {"nanjing", "Nanjing", "Nan Jing", "nan jing", "nan-jing", "nj", "NJ", "Nanking", "nanking", "NanJing",
                  "NANJING", "宁", "金陵", "建康", "江宁", "应天", "天京"}},
        {"东莞", {"dongguan", "Dongguan", "Dong Guan", "dong guan", "dong-guan", "dg", "DG", "Tung-kuan", "tung-kuan",
                  "DongGuan", "DONGGUAN", "莞", "莞城", "东官", "東莞"}},
        {"杭州", {"hangzhou", "Hangzhou", "Hang Zhou", "hang zhou", "hang-zhou", "hz", "HZ", "Hangchow", "hangchow",
                  "HangZhou", "HANGZHOU", "杭", "临安", "钱塘", "武林", "余杭"}},
        {"重庆", {"chongqing", "Chongqing", "Chong Qing", "chong qing", "chong-qing", "cq", "CQ", "Chungking",
                  "chungking", "ChongQing", "CHONGQING", "渝", "山城", "雾都", "巴郡", "江州"}},
        {"成都", {"chengdu", "Chengdu", "Cheng Du", "cheng du", "cheng-du", "cd", "CD", "Chengtu", "chengtu", "ChengDu",
                  "CHENGDU", "蓉", "锦城", "芙蓉城", "天府", "益州", "蜀郡"}},
        {"武汉", {"wuhan", "Wuhan", "Wu Han", "wu han", "wu-han", "wh", "WH", "Wuchang", "wuchang", "WuHan", "WUHAN",
                  "汉", "江城", "武昌", "汉口", "汉阳", "鄂", "夏口"}},
        {"福州", {"fuzhou", "Fuzhou", "Fu Zhou", "fu zhou", "fu-zhou", "fz", "FZ", "Foochow", "foochow", "FuZhou",
                  "FUZHOU", "榕", "榕城", "三山", "闽", "冶城"}},
        {"上海", {"shanghai", "Shanghai", "Shang Hai", "shang hai", "shang-hai", "sh", "SH", "Shang-hai", "ShangHai",
                  "SHANGHAI", "沪", "申", "魔都", "上海滩", "华亭", "松江府"}},
    };
}

bool MatchesBlockedCity(const std::vector<BlockedCity>& list, const std::string& city) {
    if (city.empty()) return false;
    // Done once for the whole list; the aliases are normalised anew on each call.
    const std::string normalised = NormaliseCityName(city);
    for (const BlockedCity& entry : list) {
        // An empty name would be a substring of every city.
        if (!entry.chineseName.empty() && city.find(entry.chineseName) != std::string::npos) return true;
        for (const std::string& alias : entry.alternativeNames) {
            const std::string a = NormaliseCityName(alias);
            // Tested after normalising, since an alias of nothing but spaces or hyphens becomes
            // empty only then, and an empty string is found in any text.
            if (!a.empty() && normalised.find(a) != std::string::npos) return true;
        }
    }
    return false;
}

std::optional<std::string> ChineseCityFromJson(const std::string& json) {
    if (json.empty()) return std::nullopt;
    try {
        std::string text = json;
        // Lets the fixed markers below match "city" : "北京" as well as the compact form. White
        // space inside values goes too, so "北 京" is read as "北京".
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
        std::size_t marker = text.find("\"city\":\"");
        // Tried only when the lower-case marker is nowhere in the text, so "city" wins even if
        // "City" comes first.
        if (marker == std::string::npos) marker = text.find("\"City\":\"");
        if (marker == std::string::npos) return std::nullopt;
        // Both markers are 8 characters long, counting their three quotes and the colon, so this
        // is the first character of the value.
        const std::size_t begin = marker + 8;
        const std::size_t end = text.find('"', begin);
        // No closing quote means a cut-off answer, and end == begin an empty value; neither yields
        // a city.
        if (end == std::string::npos || end == begin) return std::nullopt;
        std::string city = text.substr(begin, end - begin);
        // "未知" needs its own test because its characters lie in the accepted range; a Latin name
        // such as "Beijing" fails the range test.
        if (city == "Unknown" || city == "未知" || !HasCharIn(city, 0x4E00, 0x9FFF)) return std::nullopt;
        return city;
    } catch (const std::exception& e) {
        vuvad::Log::Warning(std::string("解析城市异常：") + e.what());
        return std::nullopt;
    }
}

}  // namespace game::geo
