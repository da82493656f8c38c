/*
 * Declares the lookup component together with its settings, its result type and its events.
 * Callers start a lookup with GetLocation and get the outcome through OnLocationReceived or
 * OnLocationFailed; GetLastLocation reads back the saved one without a request. Between the
 * request and the event the data lives in locationCache, which the fetch, the block step and the
 * building of the result all share. Describe lists the settings and operations for the type
 * registry; the cache and the other run state are left out of it.
 */
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Routine.h"

namespace game::geo {

// Looks the device up with one provider after another (a few attempts each), checks the city
// against a suffix-tolerant substring block list, and for a blocked city shows something else
// instead, as the blocking strategy says. Remembers the last location in the preferences.
class EnhancedIPService : public vuvad::Behaviour {
public:
    // One service to ask. The name is more than a label: it selects the reader for the answer and,
    // for IPAPICo, an extra request header.
    struct APIProvider {
        std::string name;
        std::string url;
        // The key is added to the URL only when this is set and key is not empty.
        bool requiresKey = false;
        std::string key;
        bool isActive = true;

        template <class B>
        static void Describe(B& t) {
            t.Field("name", &APIProvider::name)
                .Field("url", &APIProvider::url)
                .Field("requiresKey", &APIProvider::requiresKey)
                .Field("key", &APIProvider::key)
                .Field("isActive", &APIProvider::isActive);
        }
    };

    // ReplaceText and CustomMessage act alike: both show replacementText.
    enum class BlockingStrategy { HideCity = 0, ReplaceText = 1, ShowProvinceOnly = 2, ShowCountryOnly = 3, CustomMessage = 4 };

    // The outcome of one lookup. For a blocked city, city holds the substitute and originalCity
    // the received name; otherwise the two are equal. province stays the received region even when
    // the city is blocked.
    struct LocationData {
        std::string ip;
        std::string city;  // as shown
        std::string province;
        std::string country;
        float latitude = 0;
        float longitude = 0;
        std::string timezone;
        std::string isp;
        bool isBlocked = false;
        std::string displayText;
        std::string originalCity;
        std::string originalProvince;

        template <class B>
        static void Describe(B& t) {
            t.Field("ip", &LocationData::ip)
                .Field("city", &LocationData::city)
                .Field("province", &LocationData::province)
                .Field("country", &LocationData::country)
                .Field("latitude", &LocationData::latitude)
                .Field("longitude", &LocationData::longitude)
                .Field("timezone", &LocationData::timezone)
                .Field("isp", &LocationData::isp)
                .Field("isBlocked", &LocationData::isBlocked)
                .Field("displayText", &LocationData::displayText)
                .Field("originalCity", &LocationData::originalCity)
                .Field("originalProvince", &LocationData::originalProvince);
        }
    };

    // Changing any of these names cuts GetLastLocation off from values already stored.
    static constexpr const char* kDisplayKey = "LastLocation_Display";
    static constexpr const char* kCityKey = "LastLocation_City";
    static constexpr const char* kProvinceKey = "LastLocation_Province";
    static constexpr const char* kCountryKey = "LastLocation_Country";
    static constexpr const char* kIsBlockedKey = "LastLocation_IsBlocked";
    static constexpr const char* kTimeKey = "LastLocation_Time";

    static std::vector<APIProvider> BuiltInProviders();

    // Settings.
    std::vector<APIProvider> apiProviders = BuiltInProviders();
    // When off, isBlockedCity is false after each lookup and the city is shown as received.
    bool enableCityBlocking = true;
    // Starts as StandardBlockedCities, set by the constructor. Entries may be written with or
    // without a suffix while fuzzyMatching is on.
    std::vector<std::string> blockedCities;
    BlockingStrategy blockingStrategy = BlockingStrategy::HideCity;
    // Also the fallback when the province or country that a strategy wants is empty.
    std::string replacementText = "其他城市";
    // Ignores one trailing suffix such as 市 on both the received city and the entries; the
    // substring test applies either way.
    bool fuzzyMatching = true;
    bool debugMode = true;
    // Attempts per provider, the first one included.
    int maxRetries = 3;
    float timeout = 10;  // seconds; requests use its whole seconds (0 means the transport's 30 s)

    // Handlers get a reference to the routine's own data; copy it to keep it after the call.
    vuvad::Event<const LocationData&> OnLocationReceived;
    vuvad::Event<const std::string&> OnLocationFailed;

    // What the last answer read, plus the block step's "displayCity", "originalCity",
    // "originalProvince" and "isBlocked".
    std::map<std::string, std::string> locationCache;
    // Set by ProcessBlocking. A failed lookup does not reach that step, so the earlier value
    // remains.
    bool isBlockedCity = false;

    EnhancedIPService();

    // Public entry: one lookup at a time.
    void GetLocation();
    bool isLookingUp() const { return lookingUp_; }
    std::optional<LocationData> GetLastLocation() const;
    void AddBlockedCity(const std::string& cityName);
    void RemoveBlockedCity(const std::string& cityName);
    void ClearAllBlockedCities();
    // Takes a name with its suffix still on; IsCityBlocked below expects the caller to have
    // removed it where wanted.
    bool IsCityInBlockedList(const std::string& cityName);
    bool IsCityBlocked(const std::string& cityName);

    // These three work in this order on a filled locationCache: the block step, then the result,
    // which builds its own display text.
    void ProcessBlocking();
    LocationData CreateLocationData() const;
    std::string GenerateDisplayText(const LocationData& data) const;

    void OnDisable() override;

    template <class B>
    static void Describe(B& t) {
        t.Field("apiProviders", &EnhancedIPService::apiProviders)
            .Field("enableCityBlocking", &EnhancedIPService::enableCityBlocking)
            .Field("blockedCities", &EnhancedIPService::blockedCities)
            .Field("blockingStrategy", &EnhancedIPService::blockingStrategy)
            .Field("replacementText", &EnhancedIPService::replacementText)
            .Field("fuzzyMatching", &EnhancedIPService::fuzzyMatching)
            .Field("debugMode", &EnhancedIPService::debugMode)
            .Field("maxRetries", &EnhancedIPService::maxRetries)
            .Field("timeout", &EnhancedIPService::timeout)
            .Operation("GetLocation", &EnhancedIPService::GetLocation)
            .Operation("AddBlockedCity", &EnhancedIPService::AddBlockedCity)
            .Operation("RemoveBlockedCity", &EnhancedIPService::RemoveBlockedCity)
            .Operation("ClearAllBlockedCities", &EnhancedIPService::ClearAllBlockedCities);
    }

private:
    vuvad::Routine Lookup();
    vuvad::Routine Fetch(APIProvider provider);
    void SaveLocation(const LocationData& data);
    void LogReport(const LocationData& data) const;
    // API keys never reach the log.
    std::string Masked(std::string text) const;
    // Null when the key is absent, which differs from a key with an empty value.
    const std::string* Find(const std::string& key) const;

    // Set when Lookup begins and cleared just before it raises its event, or by OnDisable.
    bool lookingUp_ = false;
};
VUVAD_TYPE(EnhancedIPService, "EnhancedIPService");

}  // namespace game::geo

// The names stand in the order of the enum's values, 0 to 4. A new strategy needs a name here and
// a case in both ProcessBlocking and GenerateDisplayText.
VUVAD_ENUM_NAMES(game::geo::EnhancedIPService::BlockingStrategy, "HideCity", "ReplaceText", "ShowProvinceOnly",
                 "ShowCountryOnly", "CustomMessage");
