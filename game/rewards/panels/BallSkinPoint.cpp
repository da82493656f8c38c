/*
 * Offers the player a random ball skin in return for a rewarded video. Enabling the pickup draws a
 * skin other than the worn one and shows its preview; accepting passes the number to the player's
 * skin handler and requests the video through Callbacks.
 */
#include "game/rewards/panels/BallSkinPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/rewards/Callbacks.h"
#include "game/rewards/panels/BallsSkinsHandler.h"
#include "game/shell/GamePlayManager.h"

namespace game::rewards {

BallsSkinsHandler* BallSkinPoint::Handler() {
    // Looked up on first need and then kept. While the level or player is missing the result is
    // null, and the next call tries again.
    if (!_ballsSkinsHandler)
        if (auto* level = GameData::MyScripts::GamePlayManager::Instance(); level && level->currentPlayer)
            _ballsSkinsHandler = vuvad::Ref<BallsSkinsHandler>(level->currentPlayer->GetComponent<BallsSkinsHandler>());
    return _ballsSkinsHandler.get();
}

namespace {
// The offers draw from a stream of their own, so showing a pickup leaves the course a seed lays as it was.
vuvad::Random& Offers() {
    // Created once with a fixed seed, so each run of the game draws the same sequence, shared by
    // all pickups.
    static vuvad::Random offers(9);
    return offers;
}
}  // namespace

void BallSkinPoint::OnEnable() {
    BallsSkinsHandler* handler = Handler();
    // Without a handler, -1 means that nothing is ruled out and the first draw stands.
    const int worn = handler ? handler->GetSkinIndex() : -1;
    do {
        // Drawn again while it equals the worn skin: with 2 worn, a draw of 2 is dropped and a 4
        // is kept.
        _skinNo = Offers().NextInt(0, BallsSkinsHandler::kSkinCount);
    } while (worn != -1 && _skinNo == worn);
    vuvad::Log::Info("ApplySkin: " + std::to_string(_skinNo));
    if (!ballSkins) return;
    // All previews go off first, as an earlier showing may have left another one on.
    for (vuvad::Transform* preview : ballSkins->children()) preview->gameObject().SetActive(false);
    // With fewer previews than skins, a high number shows none instead of reading past the last
    // child.
    if (_skinNo < ballSkins->childCount()) ballSkins->GetChild(_skinNo)->gameObject().SetActive(true);
}

void BallSkinPoint::WatchVideoForBallSkin() {
    // The reward identifier carries no skin number, so the handler has to be given it here.
    if (BallsSkinsHandler* handler = Handler()) handler->SetSkinIndex(_skinNo);
    else vuvad::Log::Warning("BallSkinPoint: the player has no skin handler; the skin would not show");
    Callbacks::RequestRewardedVideo(Callbacks::BallSkinString, "BallSkinPoint.WatchVideoForBallSkin");
}

void BallSkinPoint::Describe(vuvad::TypeBuilder<BallSkinPoint>& t) {
    t.Field("ballSkins", &BallSkinPoint::ballSkins)
        .Field("_ballsSkinsHandler", &BallSkinPoint::_ballsSkinsHandler)
        .Operation("WatchVideoForBallSkin", &BallSkinPoint::WatchVideoForBallSkin);
}

}  // namespace game::rewards
