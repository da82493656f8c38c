#pragma once
#include <string>

namespace game::rewards {

// The tuning that remote configuration would set: ad pacing and the easy-levels switch. Nothing
// changes them after start-up; these are the defaults the configuration reports.
struct RemoteSettings {
    static inline bool MakeLevelsEasy = false;
    // The interstitial policy: "Simple" or "Timer".
    static inline std::string InterType = "Simple";
    // Seconds between timed interstitials.
    static inline int InterTimeInterval = 30;
    static inline bool EnableFailOver = false;
};

}  // namespace game::rewards
