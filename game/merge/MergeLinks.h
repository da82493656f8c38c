#pragma once

namespace GameData::MyScripts {

class Controls;
class GamePlayManager;

// The few places where ball play reaches the level flow, the HUD and the sound player, gathered so
// each piece asks the same way and carries on quietly when the other side is absent (tests, tools).
namespace MergeLinks {

enum class Sound { BallHit, BallMerge, BallUnmerge, Parking, WaterSplash, WallBreaking, Buy };

GamePlayManager* LevelManager();
// The scene's HUD, or null.
Controls* Hud();
bool InfiniteMode();
bool RollingBallMode();
void Play(Sound sound);
// The level's game-over sequence, after `delay` seconds.
void GameOver(float delay);
void GameComplete(float delay);
bool LevelCompleted();

}  // namespace MergeLinks

}  // namespace GameData::MyScripts
