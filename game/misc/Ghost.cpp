/*
 * Records an object's pose into a list of timed shots, replays the last finished list on a second
 * object, and saves or loads that list as a file. FixedUpdate drives both recording and replay,
 * while the public operations mostly set flags or swap lists for it. Shots gather in _framesList
 * and reach _lastReplayList only when the recording is stopped; replay, saving and loading all
 * work on _lastReplayList. A replay therefore needs a stopped recording or a loaded file first.
 */
#include "game/misc/Ghost.h"

#include <span>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/DataFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/serial/GhostShots.h"

using vuvad::Log;

std::filesystem::path Ghost::FilePath() { return vuvad::DataFolder::Path() / "Ghost"; }

// A start request takes one step by itself, so the first shot is taken on the following step.
// StartRecording also clears _playRecording before the replay test below, so a running replay
// halts in that same step.
void Ghost::FixedUpdate() {
    if (_startRecording) {
        _startRecording = false;
        Log::Info("Recording Started");
        StartRecording();
    } else if (_recordingFrame) {
        RecordFrame();
    }
    if (!_lastReplayList.empty() && _playRecording) MoveGhost();
}

// Only raises a flag; the recording begins at the next FixedUpdate.
void Ghost::StartRecordingGhost() { _startRecording = true; }

void Ghost::StartRecording() {
    _framesList.clear();
    _replayIndex = 0;
    // Shot times are in milliseconds and continue from the game clock: a start at 2.5 s gives
    // 2500, not 0.
    _recordTime = vuvad::Time::time() * 1000.0f;
    _recordingFrame = true;
    _playRecording = false;
}

// The time advances before the shot is stamped, so with a start at 2500 and a delta of 0.02 s the
// first shot reads 2520. Once the list is full, recording stays on but neither the list nor the
// time grows.
void Ghost::RecordFrame() {
    if (_framesList.size() >= vuvad::kMaxGhostShots) return;  // a file could not hold more
    _recordTime += vuvad::Time::smoothDeltaTime() * 1000.0f;
    GhostShot shot;
    shot.timeMark = _recordTime;
    shot._posMark = WB_Vector3(transform().position());
    shot._rotMark = WB_Quaternion(transform().rotation());
    _framesList.push_back(shot);
}

void Ghost::StopRecordingGhost() {
    // Stopping what never started keeps the replay list we already have.
    if (!_recordingFrame) return;
    _recordingFrame = false;
    // A copy, so the replay list stays intact when the next StartRecording clears _framesList.
    _lastReplayList = _framesList;
}

// Rewinds to the first pair of shots. With an empty replay list the flag is still set, but
// FixedUpdate moves nothing until the list has shots.
void Ghost::playGhostRecording() {
    CreateGhost();
    _replayIndex = 0;
    _playRecording = true;
}

// Does nothing when an object tagged "Ghost" already exists, so repeated replays share one ghost.
// A missing prefab ends the call with an error, while a missing material is only logged and the
// ghost keeps the one it has.
void Ghost::CreateGhost() {
    if (vuvad::GameObject::FindWithTag("Ghost")) return;
    std::string why;
    auto prefab = vuvad::Resources::Load<vuvad::Prefab>("GhostPrefab", &why);
    if (!prefab) {
        Log::Error("Ghost: no template 'GhostPrefab': " + why);
        return;
    }
    vuvad::GameObject* ghost = vuvad::Instantiate(*prefab);
    if (!ghost) return;
    // This tag is how later calls, and DoLerp, find the ghost.
    ghost->set_tag("Ghost");
    auto material = vuvad::Resources::Load<vuvad::Material>("Ghost_Shader", &why);
    if (!material) Log::Error("Ghost: no material 'Ghost_Shader': " + why);
    else if (auto* renderer = ghost->GetComponentInChildren<vuvad::MeshRenderer>(true)) renderer->set_material(material);
    _theGhost = vuvad::Ref<vuvad::GameObject>(ghost);
}

// The index is raised first, so index - 1 is valid from the first call on. With three shots the
// calls use pairs 0-1 and 1-2, and the third call returns, leaving the ghost where it was. A list
// of one shot never moves it.
void Ghost::MoveGhost() {
    _replayIndex++;
    if (_replayIndex >= static_cast<int>(_lastReplayList.size())) return;
    DoLerp(_lastReplayList[static_cast<std::size_t>(_replayIndex - 1)], _lastReplayList[static_cast<std::size_t>(_replayIndex)]);
    _replayTime += vuvad::Time::smoothDeltaTime() * 1000.0f;
}

void Ghost::DoLerp(const GhostShot& a, const GhostShot& b) {
    // Looked up by tag rather than through _theGhost, which stays unset when CreateGhost finds an
    // existing ghost.
    vuvad::GameObject* ghost = vuvad::GameObject::FindWithTag("Ghost");
    if (!ghost) return;
    float f = vuvad::Mathf::Clamp(_replayTime, a.timeMark, b.timeMark);
    ghost->transform().SetPosition(vuvad::Vector3::Slerp(a._posMark.ToVector3(), b._posMark.ToVector3(), f));
    ghost->transform().SetRotation(vuvad::Quaternion::Slerp(a._rotMark.ToQuaternion(), b._rotMark.ToQuaternion(), f));
}

void Ghost::SaveGhostToFile() {
    // Without a data folder the file would land wherever the process happens to run.
    if (vuvad::DataFolder::Path().empty()) {
        Log::Warning("Ghost: no data folder is set; the ghost is not saved");
        return;
    }
    auto path = FilePath();
    Log::Info("File Location: " + path.string());
    if (_lastReplayList.empty()) {
        Log::Warning("Ghost: nothing recorded; the saved ghost is kept as it was");
        return;
    }
    std::vector<vuvad::GhostShotData> shots;
    shots.reserve(_lastReplayList.size());
    for (const GhostShot& s : _lastReplayList)
        shots.push_back({s.timeMark, {s._posMark.x, s._posMark.y, s._posMark.z},
                         {s._rotMark.x, s._rotMark.y, s._rotMark.z, s._rotMark.w}});
    // The bytes must outlive the write below, since the string_view only points into them.
    auto bytes = vuvad::WriteGhostShots(shots);
    std::string error;
    if (!vuvad::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                    &error))
        Log::Error("Ghost: could not save '" + path.string() + "': " + error);
}

// Each failure returns before _lastReplayList is touched, so it changes only after the whole file
// has been read and converted.
void Ghost::loadFromFile() {
    auto path = FilePath();
    // With an error code, exists does not throw; a failed lookup gives false and counts as no
    // ghost.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Info("No Ghost Found");
        return;
    }
    std::string why;
    auto text = vuvad::ReadDataFile(path, &why, vuvad::kMaxGhostFileBytes);
    if (!text) {
        Log::Error("Ghost: cannot read '" + path.string() + "' (" + why + "); the replay list is kept");
        return;
    }
    auto result = vuvad::ReadGhostShots(std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
    if (!result) {
        Log::Error("Ghost: '" + path.string() + "' is not a ghost recording (" + result.error().ToString() +
                   "); the replay list is kept");
        return;
    }
    std::vector<GhostShot> shots;
    shots.reserve(result.value().shots.size());
    for (const auto& d : result.value().shots) {
        GhostShot s;
        s.timeMark = d.timeMark;
        s._posMark.x = d.position[0];
        s._posMark.y = d.position[1];
        s._posMark.z = d.position[2];
        // The file data holds rotations as x, y, z, w, the same order SaveGhostToFile writes,
        // although WB_Quaternion declares w first.
        s._rotMark.x = d.rotation[0];
        s._rotMark.y = d.rotation[1];
        s._rotMark.z = d.rotation[2];
        s._rotMark.w = d.rotation[3];
        shots.push_back(s);
    }
    _lastReplayList = std::move(shots);
    Log::Info("Ghost Loaded");
}

void Ghost::Describe(vuvad::TypeBuilder<Ghost>& t) {
    t.Operation("StartRecordingGhost", &Ghost::StartRecordingGhost)
        .Operation("StopRecordingGhost", &Ghost::StopRecordingGhost)
        .Operation("playGhostRecording", &Ghost::playGhostRecording)
        .Operation("SaveGhostToFile", &Ghost::SaveGhostToFile)
        .Operation("loadFromFile", &Ghost::loadFromFile)
        .Operation("CreateGhost", &Ghost::CreateGhost);
}
