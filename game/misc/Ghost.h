/*
 * Declares the shot records and the component that fills and replays them, with its recording and
 * replay state held in plain fields that its operations and FixedUpdate share.
 */
#pragma once
#include <filesystem>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

struct WB_Vector3 {
    float x = 0, y = 0, z = 0;
    WB_Vector3() = default;
    explicit WB_Vector3(vuvad::Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    vuvad::Vector3 ToVector3() const { return {x, y, z}; }
};

// Starts as the identity rotation. The field order here is w first, so copy by name and not by
// position.
struct WB_Quaternion {
    float w = 1, x = 0, y = 0, z = 0;
    WB_Quaternion() = default;
    explicit WB_Quaternion(vuvad::Quaternion q) : w(q.w), x(q.x), y(q.y), z(q.z) {}
    // The engine's quaternion takes w last, unlike the fields above.
    vuvad::Quaternion ToQuaternion() const { return {x, y, z, w}; }
};

// One recorded pose and the time it was taken.
struct GhostShot {
    float timeMark = 0;  // milliseconds
    WB_Vector3 _posMark;
    WB_Quaternion _rotMark;
};

// Records the pose of its object once per physics step, replays the last recording with a
// translucent copy, and keeps it in the data folder's "Ghost" file.
class Ghost : public vuvad::Behaviour {
public:
    // The recording in progress; cleared at each start.
    std::vector<GhostShot> _framesList;
    // The last stopped or loaded recording, used for replay and saving.
    std::vector<GhostShot> _lastReplayList;
    vuvad::Ref<vuvad::GameObject> _theGhost;
    static constexpr float ReplayTimescale = 1;
    // The later shot of the pair being replayed, raised before each use.
    int _replayIndex = 0;
    float _recordTime = 0;
    float _replayTime = 0;
    // A request that the next FixedUpdate consumes.
    bool _startRecording = false;
    // True from the step that starts a recording until it is stopped.
    bool _recordingFrame = false;
    // Stays set after the last shot; starting a recording clears it.
    bool _playRecording = false;
    bool _isRecorded = false;

    void FixedUpdate() override;

    void StartRecordingGhost();
    void StopRecordingGhost();
    void playGhostRecording();
    void SaveGhostToFile();
    void loadFromFile();
    void CreateGhost();
    void StartRecording();
    void RecordFrame();
    void MoveGhost();
    void DoLerp(const GhostShot& a, const GhostShot& b);

    static std::filesystem::path FilePath();
    static void Describe(vuvad::TypeBuilder<Ghost>& t);
};
VUVAD_TYPE(Ghost, "Ghost");
