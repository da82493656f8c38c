#include "game/merge/MergeTypes.h"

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
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<Ball>("Ball");
    r.Register<BallModifier>("BallModifier");
    r.Register<StackLayout>("StackLayout");
    r.Register<TriangleLayout>("TriangleLayout");
    r.Register<PlayerBallMerge>("PlayerBallMerge");
    r.Register<BallMerging>("BallMerging");
    r.Register<PlayerBallScript>("PlayerBallScript");
    r.Register<BallController>("BallController");
    r.Register<BallMovement>("BallMovement");
    r.Register<Raycasting>("Raycasting");
    r.Register<PlayerController>("PlayerController");
    r.Register<PlayerCameraTargetPoint>("PlayerCameraTargetPoint");
    r.Register<Quillon::Player::PlayerController>("Quillon.Player.PlayerController");
    r.Register<Quillon::Player::PlayerCameraTargetPoint>("Quillon.Player.PlayerCameraTargetPoint");
    r.Register<FollowerX>("FollowerX");
    r.Register<GroundCheck>("GroundCheck");
    r.Register<WallBreak>("WallBreak");
    r.Register<DestructableCubePiece>("DestructableCubePiece");
    r.Register<BlocksScatter>("BlocksScatter");
    r.Register<PinsScatter>("PinsScatter");
    r.Register<Pickable>("Pickable");
    r.Register<Collectable>("Collectable");
    r.Register<MagnetPowerUp>("MagnetPowerUp");
    r.Register<ContactRelay>("ContactRelay");
    vuvad::AddToWorldHash<Ball>([](const Ball& ball, vuvad::StateHasher& h) {
        h.Int(ball.GetNumber());
        h.Int(ball.IsBallMerged() ? 1 : 0);
    });
    vuvad::AddToWorldHash<PlayerBallMerge>(
        [](const PlayerBallMerge& player, vuvad::StateHasher& h) { h.Int(player.GetPlayerNumber()); });
}

}  // namespace GameData::MyScripts
