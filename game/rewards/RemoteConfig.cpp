/*
 * Stands in for remote configuration and analytics using local values and the log.
 * InitializeFirebase copies the current RemoteSettings into a map of defaults, and the fetch and
 * single-name event calls only write log lines. AppmetricaUsage sends a few sample event lists at
 * start, which the analytics class discards.
 */
#include "game/rewards/RemoteConfig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/NumberFormat.h"
#include "game/rewards/RemoteSettings.h"

namespace game::rewards {

using vuvad::Log;

void FirebaseManager::Awake() {
    // The first manager wins; a later copy leaves the instance alone and is not made persistent.
    if (instance_) return;
    vuvad::DontDestroyOnLoad(gameObject());
    instance_ = vuvad::Ref<FirebaseManager>(this);
}

void FirebaseManager::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
}

void FirebaseManager::InitializeFirebase() {
    Log::Info("Enabling data collection.");
    Log::Info("Set user properties.");
    _firebaseInitialized = true;
    // Replaces the whole map with copies, so later changes to RemoteSettings show only after
    // another call. The initial settings give false, false, "Simple" and 30. The enum value
    // indexes its name table, and the explicit std::string makes the variant hold text, since a
    // bare C string can select bool under older variant rules.
    defaults = {{"EnableFailOver", RemoteSettings::EnableFailOver},
                {"MakeLevelsEasy", RemoteSettings::MakeLevelsEasy},
                {"InterType", std::string(vuvad::EnumNames<InterstitialPolicy>::names[static_cast<std::size_t>(RemoteSettings::InterType)])},
                {"InterTimeInterval", RemoteSettings::InterTimeInterval}};
}

void FirebaseManager::ReportEvent(const std::string& eventName) {
    // The flag comes before the name, so the log shows whether an event was reported before
    // InitializeFirebase.
    Log::Info(vuvad::FormatBool(_firebaseInitialized) + " " + eventName);
}

// Unlike the overload above, this one drops the event without a log line.
void FirebaseManager::ReportEvent(const std::string&, const std::string&, const std::string&) {}

// Returns at once and does not call FetchComplete.
void FirebaseManager::FetchDataAsync() { Log::Info("Fetching data..."); }

// Only logs the outcome; defaults stay as they were in all three cases.
void FirebaseManager::FetchComplete(FetchStatus status) {
    switch (status) {
        case FetchStatus::Canceled: Log::Info("Fetch canceled."); break;
        case FetchStatus::Faulted: Log::Info("Fetch encountered an error."); break;
        case FetchStatus::Completed: Log::Info("Fetch completed successfully!"); break;
    }
}

void FirebaseManager::Describe(vuvad::TypeBuilder<FirebaseManager>& t) {
    t.Operation("InitializeFirebase", &FirebaseManager::InitializeFirebase)
        .Operation("FetchDataAsync", &FirebaseManager::FetchDataAsync);
}

void AppmetricaUsage::Start() {
    std::vector<std::string> levels;
    // Builds Level_1, Level_2 and Level_3.
    for (int i = 1; i <= 3; ++i) levels.push_back("Level_" + std::to_string(i));
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::AnalyticsType::GameData, levels);
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::AnalyticsType::GameData, {"Start", "Fail", "Complete"});
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::AnalyticsType::Extras, {"DeviceInfo", "ProcessorCount"});
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::AnalyticsType::Extras,
                                           {"event_1", "event_2", "event_3", "event_4", "event_5", "event_6"});
}

}  // namespace game::rewards
