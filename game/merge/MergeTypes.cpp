/*
 * Prepares merge play in one call: it sets up the course layers, registers the components, then
 * adds the value state of free balls and of the player to the world hash.
 */
#include "game/merge/MergeTypes.h"
#include "registered/vuvad_game_merge.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/WorldHash.h"
#include "game/common/Layers.h"
#include "game/merge/Ball.h"
#include "game/merge/BallController.h"
#include "game/merge/BallMerging.h"
#include "game/merge/BallModifier.h"
#include "game/merge/BallMovement.h"
#include "game/merge/BlocksScatter.h"
#include "game/merge/Collectable.h"
#include "game/merge/ContactRelay.h"
#include "game/merge/DestructableCubePiece.h"
#include "game/merge/FollowerX.h"
#include "game/merge/GroundCheck.h"
#include "game/merge/MagnetPowerUp.h"
#include "game/merge/Pickable.h"
#include "game/merge/PinsScatter.h"
#include "game/merge/PlayerBallMerge.h"
#include "game/merge/PlayerBallScript.h"
#include "game/merge/PlayerCameraTargetPoint.h"
#include "game/merge/PlayerController.h"
#include "game/merge/QuillonPlayerCameraTargetPoint.h"
#include "game/merge/QuillonPlayerController.h"
#include "game/merge/Raycasting.h"
#include "game/merge/StackLayout.h"
#include "game/merge/WallBreak.h"

namespace GameData::MyScripts {

void RegisterMergeTypes() {
    Layers::ConfigureLayers();
    vuvad::registered::vuvad_game_merge();
    // Value and merged flag both feed the hash, so a difference in either changes its input.
    // Further ball state that affects play is not covered until it is added here.
    vuvad::AddToWorldHash<Ball>([](const Ball& ball, vuvad::StateHasher& h) {
        h.Int(ball.GetNumber());
        h.Int(ball.IsBallMerged() ? 1 : 0);
    });
    // The number alone goes in; the shield, the obstacle latch and the swallowed balls do not
    // contribute.
    vuvad::AddToWorldHash<PlayerBallMerge>(
        [](const PlayerBallMerge& player, vuvad::StateHasher& h) { h.Int(player.GetPlayerNumber()); });
}

}  // namespace GameData::MyScripts
