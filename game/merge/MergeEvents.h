#pragma once
#include <functional>

#include "engine/core/Event.h"

namespace vuvad {
class GameObject;
class Transform;
}  // namespace vuvad

namespace GameData::MyScripts {

// What ball play tells the level around it. The level flow, the HUD, the coin counter and the
// sound player listen; ball play never calls them, and with nobody listening (tools, tests of ball
// play alone) nothing happens.
namespace MergeEvents {

enum class Sound { BallHit, BallMerge, BallUnmerge, Parking, WaterSplash, WallBreaking, Buy };

inline vuvad::Event<Sound> SoundRequested;
// The level is lost or won; its closing sequence starts after the delay in seconds.
inline vuvad::Event<float> GameOver;
inline vuvad::Event<float> LevelWon;
// The ball passed a revive point: the place it comes back to.
inline vuvad::Event<vuvad::Transform&> RevivePointPassed;
inline vuvad::Event<> LevelMiddleReached;
// A finale hands the run back: camera, player and controls return.
inline vuvad::Event<> PlayerShown;
inline vuvad::Event<int> CoinsCollected;
// The infinite run's score in whole seconds; the high score when it is beaten (first beaten once
// per run with HighScoreBeaten).
inline vuvad::Event<int> ScoreChanged;
inline vuvad::Event<> HighScoreBeaten;
inline vuvad::Event<int> HighScoreChanged;
// The magnet's countdown: shown or hidden with its value, then each second's value.
inline vuvad::Event<bool, int> MagnetTimerShown;
inline vuvad::Event<int> MagnetTimerChanged;

// What ball play asks of the level; unset when no level is running.
inline std::function<bool()> LevelCompleted;
inline std::function<vuvad::GameObject*()> LevelPlayer;

}  // namespace MergeEvents

}  // namespace GameData::MyScripts
