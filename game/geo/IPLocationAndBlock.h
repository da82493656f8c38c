#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace game::geo {

// One request of the voting check.
struct LocationApiInfo {
    std::string Url;
    std::string Name;
    std::function<std::optional<std::string>(const std::string&)> ParseFunc;
};

// Asks six geolocation requests at once for the city in Chinese, lets the cleaned answers vote and
// checks the winner against the block list. A single instance that survives scene loads and runs
// its check when it starts; the outcome goes to three hooks a subclass may override.
class IPLocationAndBlock : public vuvad::Behaviour {
public:
    static constexpr int REQUEST_TIMEOUT = 10;  // seconds
    static constexpr int MIN_VALID_RESULT_COUNT = 2;

    // Service hosts (host or host:port); the schemes, paths and queries are fixed.
    std::string ipApiHost = "ip-api.com";
    std::string ipapiHost = "ipapi.co";
    std::string ipSbHost = "api.ip.sb";
    std::string ipwhoisHost = "ipwhois.app";
    std::string geoipDbHost = "geolocation-db.com";

    static IPLocationAndBlock* Instance() { return instance_.get(); }

    void Awake() override;
    void Start() override;

    vuvad::Routine DoMultiVerifyIPLocationAndBlockCheck();

    // The city named in an answer, when it is a usable Chinese name.
    static std::optional<std::string> GetCityFromJson(const std::string& json);

    // Read access for tests and tools.
    const std::vector<LocationApiInfo>& LocationApis() const { return _locationApis; }
    const std::vector<std::pair<std::string, std::string>>& AllApiResults() const { return _allApiResults; }
    const std::vector<std::string>& ValidCityResults() const { return _validCityResults; }
    const std::set<std::string>& BlockCities() const { return _blockCities; }

    static void Describe(vuvad::TypeBuilder<IPLocationAndBlock>& t);

protected:
    virtual void OnLocationFailed() {}
    virtual void OnCityBlocked(const std::string& /*city*/) {}
    virtual void OnCityNormal(const std::string& /*city*/) {}

private:
    vuvad::Routine RequestRoutine(LocationApiInfo api);
    std::string VoteForFinalCity();
    void SetResult(const std::string& name, std::string value);

    static inline vuvad::Ref<IPLocationAndBlock> instance_;

    const std::set<std::string> _blockCities{"广州", "厦门", "北京", "西安", "深圳", "苏州", "长沙", "南京",
                                             "东莞", "杭州", "重庆", "成都", "武汉", "福州", "上海"};
    std::vector<LocationApiInfo> _locationApis;
    // Request name -> status or city text, in request-list order.
    std::vector<std::pair<std::string, std::string>> _allApiResults;
    std::vector<std::string> _validCityResults;
};
VUVAD_TYPE(IPLocationAndBlock, "IPLocationAndBlock");

}  // namespace game::geo
