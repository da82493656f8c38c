#pragma once
#include "engine/core/FieldCodec.h"

namespace game::rewards {

// How interstitials are paced: at the game's ad points, or also on a timer.
enum class InterstitialPolicy { Simple, Timer };

// The tuning that remote configuration would set: ad pacing and the easy-levels switch. Nothing
// changes them after start-up; these are the defaults the configuration reports.
struct RemoteSettings {
    static inline bool MakeLevelsEasy = false;
    static inline InterstitialPolicy InterType = InterstitialPolicy::Simple;
    // Seconds between timed interstitials.
    static inline int InterTimeInterval = 30;
    static inline bool EnableFailOver = false;
};

}  // namespace game::rewards

VUVAD_ENUM_NAMES(game::rewards::InterstitialPolicy, "Simple", "Timer");
