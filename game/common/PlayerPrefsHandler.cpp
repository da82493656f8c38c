/*
 * Reads and writes the saved progress as integers in the engine's preferences, with the default
 * for a missing key given at each read. Modes are stored by number, levels under the mode's name,
 * and flags through the shared boolean helpers. Values pass through without range checks.
 */
#include "game/common/PlayerPrefsHandler.h"

#include "engine/core/Preferences.h"

namespace GameData::MyScripts {

using vuvad::Preferences;

namespace {
// The infinite mode, number 1, gets the key "RemoveAds1".
std::string RemoveAdsKey(GameMode mode) {
    return PlayerPrefsHandler::RemoveAdsKeyPrefix + std::to_string(ModeNumber(mode));
}
}  // namespace

// A player with nothing saved starts with 1000 coins; the other counters start at 0.
int PlayerPrefsHandler::Coins() { return Preferences::GetInt(CoinsKey, 1000); }
void PlayerPrefsHandler::SetCoins(int value) { Preferences::SetInt(CoinsKey, value); }
GameMode PlayerPrefsHandler::CurrentMode() { return ModeOfNumber(Preferences::GetInt(CurrentModeKey, 0)); }
void PlayerPrefsHandler::SetCurrentMode(GameMode mode) { Preferences::SetInt(CurrentModeKey, ModeNumber(mode)); }
int PlayerPrefsHandler::LevelsCounter() { return Preferences::GetInt(LevelsCounterKey, 0); }
void PlayerPrefsHandler::SetLevelsCounter(int value) { Preferences::SetInt(LevelsCounterKey, value); }
int PlayerPrefsHandler::HighScore() { return Preferences::GetInt(HighScoreKey, 0); }
void PlayerPrefsHandler::SetHighScore(int value) { Preferences::SetInt(HighScoreKey, value); }
int PlayerPrefsHandler::BallSkinsUnlocked() { return Preferences::GetInt(BallSkinsUnlockedKey, 0); }
void PlayerPrefsHandler::SetBallSkinsUnlocked(int value) { Preferences::SetInt(BallSkinsUnlockedKey, value); }

// An unknown mode shares merge mode's entry, because ModeName falls back to that name.
void PlayerPrefsHandler::SetCurrentLevel(GameMode mode, int levelNo) { Preferences::SetInt(ModeName(mode), levelNo); }
int PlayerPrefsHandler::GetCurrentLevel(GameMode mode) { return Preferences::GetInt(ModeName(mode), 0); }

void PlayerPrefsHandler::SetBool(const std::string& key, bool value) { Preferences::SetInt(key, value ? 1 : 0); }
// Exactly 1 is true, so a stored 2 reads false.
bool PlayerPrefsHandler::GetBool(const std::string& key) { return Preferences::GetInt(key, 0) == 1; }

void PlayerPrefsHandler::SetSoundControllerBool(const std::string& key, bool value) {
    Preferences::SetInt(key, value ? 1 : 0);
}
// Stored just like SetBool's flags; the default is what differs, so an unwritten key reads true
// here and false through GetBool.
bool PlayerPrefsHandler::GetSoundControllerBool(const std::string& key) { return Preferences::GetInt(key, 1) == 1; }

bool PlayerPrefsHandler::AdsRemoved(GameMode mode) { return GetBool(RemoveAdsKey(mode)); }
void PlayerPrefsHandler::SetAdsRemoved(GameMode mode) { SetBool(RemoveAdsKey(mode), true); }

}  // namespace GameData::MyScripts
