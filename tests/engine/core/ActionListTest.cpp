/*
 * Checks lists of calls that scene data attaches to a component: how their targets are found, when
 * they run, and which mistakes are caught while loading. A Receiver component exposes operations
 * with different argument types and stores what it was given, so a test can see which object was
 * called and with what. Tests build a small scene from JSON, invoke the list on one object, then
 * read the Receivers. Bad calls must fail the build with a path to the exact place in the data.
 */
#include <gtest/gtest.h>

#include "engine/core/ActionList.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneData.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;

namespace {

// Counters and sums start at zero and grow, so a call that ran twice or not at all shows in the
// totals. Running a list again adds to them.
class Receiver : public Behaviour {
public:
    ActionList onTouch;
    int bumps = 0;
    float amount = 0;
    Ref<GameObject> given;
    std::string scene;

    void Bump() { bumps++; }
    void Add(float f) { amount += f; }
    // Does the same as Score; the two differ in Describe, where this one alone has a range.
    void Repeat(int times) { bumps += times; }
    void Score(int points) { bumps += points; }
    void Take(GameObject* o) { given = Ref<GameObject>(o); }
    void Go(const std::string& name) { scene = name; }
    void GoTo(int index) { scene = std::to_string(index); }
    // Range and SceneName apply to the operation named just before them, so their place in the
    // chain matters. Repeat is limited to 1 to 9 while Score has only the limits of its integer
    // type, and both Go and GoTo have their argument checked against the build list, one by name
    // and one by index.
    static void Describe(TypeBuilder<Receiver>& t) {
        t.Field("onTouch", &Receiver::onTouch)
            .Operation("Bump", &Receiver::Bump)
            .Operation("Add", &Receiver::Add)
            .Operation("Repeat", &Receiver::Repeat)
            .Range(1, 9)
            .Operation("Score", &Receiver::Score)
            .Operation("Take", &Receiver::Take)
            .Operation("Go", &Receiver::Go)
            .SceneName()
            .Operation("GoTo", &Receiver::GoTo)
            .SceneName();
    }
};

struct ActionListTest : ::testing::Test, vuvad::test::EngineFixture {
    ActionListTest() { TypeRegistry::Instance().Register<Receiver>("Receiver"); }
    // Awake waits until the whole scene is built, then runs for its roots. After a failed build it
    // is resumed with an empty list, so a test can call this again and again on one engine. Roots
    // are added to the caller's vector in file order, and the tests index them that way.
    std::vector<LoadError> Build(const std::string& json, std::vector<GameObject*>& roots) {
        std::vector<LoadError> errors;
        engine.SuspendAwake();
        bool ok = SceneData::BuildFromJson(nlohmann::json::parse(json), "scenes/T.json", roots, errors);
        engine.ResumeAwake(ok ? roots : std::vector<GameObject*>{});
        return errors;
    }
    // A child name must exist below the root, since the result of Find is used without a check.
    // Without a name the root's own Receiver is returned.
    static Receiver* At(GameObject* root, const char* child = nullptr) {
        return (child ? root->transform().Find(child)->gameObject() : *root).GetComponent<Receiver>();
    }
};

// The list mixes the target forms: "self", a child path, "other" for the object passed to Invoke,
// and "scene" for a component found anywhere. "other" and "self/Arm" also serve as arguments.
TEST_F(ActionListTest, TargetsBindToSelfTheOtherObjectAndTheScene) {
    std::vector<GameObject*> roots;
    auto errors = Build(R"({ "objects": [
        { "name": "Hidden", "active": false, "components": [ { "type": "Receiver" } ] },
        { "name": "World", "components": [ { "type": "Receiver" } ] },
        { "name": "Relay", "components": [ { "type": "Receiver", "onTouch": [
              { "target": "self", "op": "SetActive", "arg": true },
              { "target": "self/Arm#Receiver", "op": "Take", "arg": "other" },
              { "target": "other#Receiver", "op": "Take", "arg": "self/Arm" },
              { "target": "scene#Receiver", "op": "Add", "arg": 2 },
              { "target": "self#Receiver", "op": "Bump" } ] } ],
          "children": [ { "name": "Arm", "components": [ { "type": "Receiver" } ] } ] },
        { "name": "Ball", "components": [ { "type": "Receiver" } ], "children": [ { "name": "Collider" } ] }
    ] })", roots);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    GameObject* relay = roots[2];
    GameObject* ballCollider = &roots[3]->transform().Find("Collider")->gameObject();

    // The other object is the collider; its component sits on the parent.
    At(relay)->onTouch.Invoke(ballCollider);
    // As an argument, "other" is the very object passed in, the collider. As a target with a
    // component type, it reaches up to the Receiver on the parent, which the next check shows.
    EXPECT_EQ(At(relay, "Arm")->given.get(), ballCollider);
    EXPECT_EQ(At(roots[3])->given.get(), &relay->transform().Find("Arm")->gameObject());
    EXPECT_FLOAT_EQ(At(roots[1])->amount, 2.0f) << "the first active one";
    EXPECT_FLOAT_EQ(At(roots[0])->amount, 0.0f);
    EXPECT_EQ(At(relay)->bumps, 1);

    // Without a contact the calls on or with the other object are left out, the rest run.
    At(relay, "Arm")->given = Ref<GameObject>();
    At(relay)->onTouch.Invoke();
    // The reference was emptied before this run, so a leftover from the first one could not pass
    // for a result. Two of the five calls involve the other object and drop out, while Add brings
    // the sum to 2 + 2 = 4 and Bump brings the count to 2.
    EXPECT_EQ(At(relay, "Arm")->given.get(), nullptr);
    EXPECT_FLOAT_EQ(At(roots[1])->amount, 4.0f);
    EXPECT_EQ(At(relay)->bumps, 2);

    // The scene target is looked up when the list runs.
    roots[1]->SetActive(false);
    roots[0]->SetActive(true);
    At(relay)->onTouch.Invoke();
    // World is now inactive and Hidden active, so the same list adds its 2 to Hidden without being
    // loaded again.
    EXPECT_FLOAT_EQ(At(roots[0])->amount, 2.0f);
}

TEST_F(ActionListTest, BadCallsAreLoadErrors) {
    // Two scenes make 0 and 1 the valid numbers; the scene name and scene number cases below
    // depend on this list.
    engine.scenes().SetBuildList({"Menu", "Play"});
    struct Case {
        const char* call;
        const char* message;
        // Empty when the call as a whole is at fault; "/arg" when its constant is.
        const char* below = "";  // where under the call the error is
    };
    // Calls on "other" and "scene" are checked at load by their component type, although the
    // object itself is not known until the list runs. The numbers lie just outside a type's reach:
    // 1e39 is above a float's largest value of about 3.4e38, 3000000000 is above 2147483647, and
    // the last one is the largest unsigned 64-bit value, which must not slip through by wrapping
    // to -1.
    const Case cases[] = {
        {R"({"target":"self#Receiver","op":"Fly"})", "'Receiver' has no operation 'Fly'"},
        {R"({"target":"other#Receiver","op":"Fly"})", "'Receiver' has no operation 'Fly'"},
        {R"({"target":"scene#Receiver","op":"Add","arg":"two"})", "needs an argument of kind float"},
        {R"({"target":"self#Receiver","op":"Bump","arg":1})", "takes no argument"},
        {R"({"target":"self#Receiver","op":"Take","arg":"self/Leg"})", "has no child 'Leg'", "/arg"},
        {R"({"target":"self/Leg#Receiver","op":"Bump"})", "has no child 'Leg'"},
        {R"({"target":"self#Nope","op":"Bump"})", "has no component 'Nope'"},
        {R"({"target":"other/Kid#Receiver","op":"Bump"})", "\"other\" takes no child path"},
        {R"({"target":"scene","op":"SetActive","arg":true})", "\"scene\" needs a component type"},
        {R"({"target":"scene#Nope","op":"Bump"})", "unknown component type 'Nope'"},
        {R"({"target":"ghost#Receiver","op":"Bump"})", "no object with id 'ghost'"},
        {R"({"target":"self#Receiver","operation":"Bump"})", "unknown key 'operation'"},
        // Constants are held to the limits a field of their kind has.
        {R"({"target":"self#Receiver","op":"Add","arg":1e39})", "within a float's range", "/arg"},
        {R"({"target":"self#Receiver","op":"Score","arg":3000000000})", "a 32-bit integer", "/arg"},
        {R"({"target":"self#Receiver","op":"Score","arg":18446744073709551615})", "a 32-bit integer", "/arg"},
        {R"({"target":"self#Receiver","op":"Repeat","arg":10})", "10 is outside the field's range 1 to 9", "/arg"},
        {R"({"target":"self#Receiver","op":"Go","arg":"Nowhere"})", "scene 'Nowhere' is not in the build list", "/arg"},
        {R"({"target":"self#Receiver","op":"GoTo","arg":2})", "scene number 2 is not in the build list (0 to 1)", "/arg"},
    };
    for (const Case& c : cases) {
        // Adds the JSON of the call to failure messages, since the cases share the checks below.
        SCOPED_TRACE(c.call);
        std::vector<GameObject*> roots;
        auto errors = Build(std::string(R"({"objects":[{"name":"A","components":[{"type":"Receiver","onTouch":[)") +
                                c.call + "]}]}]}",
                            roots);
        ASSERT_FALSE(errors.empty());
        // The path names the index and the name or type at each step, so it leads from the scene
        // to the first entry of onTouch.
        EXPECT_EQ(errors[0].path, std::string("/objects/0(A)/components/0(Receiver)/onTouch/0") + c.below);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }

    // The same calls within their limits load and run.
    std::vector<GameObject*> roots;
    // These sit on the edges of what is allowed: 9 is the top of the range and 1 the last scene
    // number. Calls run in list order, so GoTo overwrites the "Play" that Go stored and the scene
    // ends up as "1".
    auto errors = Build(R"({"objects":[{"name":"A","components":[{"type":"Receiver","onTouch":[
        {"target":"self#Receiver","op":"Repeat","arg":9}, {"target":"self#Receiver","op":"Go","arg":"Play"},
        {"target":"self#Receiver","op":"GoTo","arg":1}]}]}]})",
                        roots);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    At(roots[0])->onTouch.Invoke();
    EXPECT_EQ(At(roots[0])->bumps, 9);
    EXPECT_EQ(At(roots[0])->scene, "1");
}

}  // namespace
