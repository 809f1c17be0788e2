/*
 * Writes small scene and prefab files to a temporary content root, loads them through the engine
 * and checks the nodes, fields and references that come out. A scene is loaded by its index in
 * scenes/build.json, either at once with LoadSceneNow or at the end of the frame with LoadScene,
 * and PreloadScene reads one ahead for its next load. Mistakes in content arrive as ContentError
 * from the load, and the scene that is running must survive them. Files have to be written before
 * the call that reads them, and several tests rewrite a file between two loads to learn when it is
 * read.
 */
#include "platform/engine/content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "support/scene_test.h"

namespace fs = std::filesystem;

namespace {
enum class Kind { Pistol, Shotgun };
STILLSHOT_ENUM(Kind, "Pistol", "Shotgun")

struct Key {
  float time = 0, value = 0;
  void Reflect(Fields& f) {
    f("time", time);
    f("value", value);
  }
};

struct Gun : Component {
  float damage = 10;
  Kind kind = Kind::Pistol;
  SceneNode muzzle;
  Ref<Gun> spare;
  std::vector<Key> keys;
  Rgba tint;
  Vec3 offset{0};
  // Counts OnStart calls and is not declared in Reflect, so it tells whether this very object was
  // started, whatever its content says.
  int starts = 0;
  void Reflect(Fields& f) override {
    f("damage", damage);
    f("kind", kind);
    f("muzzle", muzzle);
    f("spare", spare);
    f("keys", keys);
    f("tint", tint);
    f("offset", offset);
  }
  void OnStart() override { ++starts; }
};
STILLSHOT_COMPONENT(Gun);

struct Keeper : Component {
  Ref<Gun> gun;
  SceneNode prefab;
  void Reflect(Fields& f) override {
    f("gun", gun);
    f("prefab", prefab);
  }
};
STILLSHOT_COMPONENT(Keeper);

class ContentTest : public SceneTest {
 protected:
  ContentTest() {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folder. The fixture is constructed while its test is the current one, so the name is
    // available here.
    dir_ = fs::temp_directory_path() / ("stillshot-content-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would bring in stale files.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "prefabs");
    // This list gives the indices used throughout: 0 is a.json, 1 is b.json, and 7 is past the
    // end. The scene files themselves are written by the tests.
    Write("scenes/build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})");
    engine().SetContentRoot(dir_);
  }
  ~ContentTest() override { fs::remove_all(dir_); }
  // The temporary stream is flushed and closed at the end of the statement, so the text is on disk
  // before the engine reads it. The folder must exist already; the constructor makes scenes and
  // prefabs.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  // Returns the message of a failed load, or an empty string when the load succeeds. Other
  // exception types pass through and fail the test.
  std::string LoadError(int index) {
    try {
      engine().LoadSceneNow(index);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }
  fs::path dir_;
};
}  // namespace

TEST_F(ContentTest, LoadsFieldsReferencesAndPrefabInstances) {
  Write("prefabs/gun.json", R"({ "name": "Gun", "components": [ { "type": "Gun", "damage": 25, "muzzle": "@Muzzle",
      "kind": "Shotgun", "keys": [ {"time": 0, "value": 1}, {"time": 1, "value": 2} ], "tint": "#ff000080" } ],
    "children": [ { "name": "Muzzle", "position": [0, 0, 0.5] } ] })");
  // An override key is a node path within the instance, then a colon and a component type. ":Gun"
  // has an empty path and so means the instance's root, while "Muzzle" names no component and sets
  // fields of the node itself. The keeper finds the instance by the name given in the scene,
  // "Hand", and not by the prefab's own "Gun".
  Write("scenes/a.json", R"({ "name": "A", "nodes": [
    { "name": "Player", "children": [
      { "prefab": "prefabs/gun.json", "name": "Hand", "position": [1, 0, 0],
        "overrides": { ":Gun": { "damage": 40 }, "Muzzle": { "position": [0, 0, 2] } } } ] },
    { "name": "Keeper", "components": [ { "type": "Keeper", "gun": "@Player/Hand", "prefab": "prefabs/gun.json" } ] } ] })");
  engine().LoadSceneNow(0);
  Node* hand = engine().ActiveScene().Find("Player/Hand");
  ASSERT_NE(hand, nullptr);
  auto* gun = hand->GetComponent<Gun>();
  ASSERT_NE(gun, nullptr);
  // The prefab says 25 and the override 40. The kind is not overridden, so the prefab's Shotgun
  // stands.
  EXPECT_EQ(gun->damage, 40);
  EXPECT_EQ(gun->kind, Kind::Shotgun);
  EXPECT_EQ(gun->muzzle.get(), hand->Find("Muzzle")) << "the instance's own muzzle, not the template's";
  EXPECT_NEAR(gun->muzzle->LocalPosition().z, 2.f, 1e-6f);
  ASSERT_EQ(gun->keys.size(), 2u);
  EXPECT_EQ(gun->keys[1].value, 2);
  // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(gun->tint.a, 128 / 255.f, 1e-3f);
  auto* keeper = engine().ActiveScene().FindRoot("Keeper")->GetComponent<Keeper>();
  // A reference to a node fills a field of component type with that node's Gun.
  EXPECT_EQ(keeper->gun.get(), gun);
  EXPECT_EQ(keeper->prefab.get(), engine().Template("prefabs/gun.json"));
  EXPECT_FALSE(keeper->prefab->IsActive()) << "templates never run";
  Step();
  EXPECT_EQ(gun->starts, 1);
  EXPECT_EQ(engine().Template("prefabs/gun.json")->GetComponent<Gun>()->starts, 0);
}

TEST_F(ContentTest, BadContentIsReportedWithFileAndJsonPath) {
  // The expected text is the file, then a JSON pointer to the culprit:
  // /nodes/0/components/0/damgae is the first node, its first component, and the key. A mistake in
  // a prefab's path is reported under the prefab's file name, and the last snippet breaks off in
  // mid-array, so no pointer can be given.
  struct Case {
    const char* scene;
    const char* expect;
  } cases[] = {
      {R"({"nodes": [ {"name": "x", "components": [ {"type": "Gun", "damgae": 3} ]} ]})",
       "scenes/a.json: /nodes/0/components/0/damgae: unknown field"},
      {R"({"nodes": [ {"name": "x", "components": [ {"type": "Keeper", "gun": "@Nowhere/Gun"} ]} ]})",
       "scenes/a.json: /nodes/0/components/0/gun: reference \"@Nowhere/Gun\" resolves to nothing"},
      {R"({"nodes": [ {"name": "x", "components": [ {"type": "Gun", "damage": "lots"} ]} ]})",
       "scenes/a.json: /nodes/0/components/0/damage: expected a number"},
      {R"({"nodes": [ {"name": "x", "components": [ {"type": "Laser"} ]} ]})",
       "scenes/a.json: /nodes/0/components/0/type: unknown component type \"Laser\""},
      {R"({"nodes": [ {"name": "x", "components": [ {"type": "Gun", "kind": "Riffle"} ]} ]})",
       "scenes/a.json: /nodes/0/components/0/kind: unknown value"},
      {R"({"nodes": [ {"name": "x", "colour": 1} ]})", "scenes/a.json: /nodes/0/colour: unknown field"},
      {R"({"nodes": [ {"prefab": "prefabs/missing.json"} ]})", "prefabs/missing.json: cannot open"},
      {R"({"nodes": [ )", "scenes/a.json: not valid JSON"},
  };
  // All cases go through the same file, so this also relies on a failed load leaving nothing
  // behind that the next one would use.
  for (auto& c : cases) {
    Write("scenes/a.json", c.scene);
    std::string err = LoadError(0);
    EXPECT_NE(err.find(c.expect), std::string::npos) << "got: " << err << "\nwanted: " << c.expect;
  }
}

TEST_F(ContentTest, ABrokenSceneLeavesTheRunningSceneAlone) {
  Write("scenes/a.json", R"({"nodes": [ {"name": "keep"} ]})");
  Write("scenes/b.json", R"({"nodes": [ {"name": "x", "components": [ {"type": "Nope"} ]} ]})");
  engine().LoadSceneNow(0);
  EXPECT_FALSE(LoadError(1).empty());
  // The failed load must not have removed the old nodes, although the file was valid JSON and
  // failed only at its component type.
  EXPECT_NE(engine().ActiveScene().FindRoot("keep"), nullptr);
  // Index 7 is not in the build list and must raise a ContentError as well, since LoadError
  // catches nothing else.
  EXPECT_FALSE(LoadError(7).empty());
}

TEST_F(ContentTest, SceneLoadByBuildIndexKeepsOnlySurvivingNodes) {
  Write("scenes/a.json", R"({"nodes": [ {"name": "first"} ]})");
  Write("scenes/b.json", R"({"nodes": [ {"name": "second"} ]})");
  engine().LoadSceneNow(0);
  Node* keep = engine().CreateNode("holder");
  // The holder was made by code in the running scene, so without this call it would go away with
  // that scene.
  engine().DontDestroyOnLoad(keep);
  // A handle and not a raw pointer, because the node dies during Step and the handle is what can
  // tell.
  SceneNode first(engine().ActiveScene().FindRoot("first"));
  engine().LoadScene(1);
  EXPECT_TRUE(first) << "the load happens at the end of the frame";
  Step();
  EXPECT_FALSE(first);
  EXPECT_EQ(engine().ActiveSceneIndex(), 1);
  EXPECT_NE(engine().FindNode("second"), nullptr);
  EXPECT_NE(engine().FindNode("holder"), nullptr);
}

TEST_F(ContentTest, APreloadedSceneWaitsUnstartedForItsNextLoadAndOnlyThatOne) {
  // The prefab puts a component into the preloaded scene, so that its starts can be counted.
  Write("prefabs/gun.json", R"({"name": "Gun", "components": [ {"type": "Gun"} ]})");
  Write("scenes/a.json", R"({"nodes": [ {"name": "loading"} ]})");
  Write("scenes/b.json", R"({"nodes": [ {"name": "read ahead", "children": [ {"prefab": "prefabs/gun.json"} ]} ]})");
  // As the start does it: on a thread of its own, joined before the engine goes on.
  std::jthread([this] { engine().PreloadScene(1); }).join();
  // The start goes through the scene before it first.
  engine().LoadSceneNow(0);
  // A frame passes while the other scene waits. If its nodes were already live, their Gun would
  // start here.
  Step();
  EXPECT_EQ(engine().FindFirst<Gun>(true), nullptr) << "preloaded nodes are in no scene until their load";
  // The file changes after it was read ahead, so the node's name tells which reading a load used:
  // "read ahead" from the preload, "read again" from the disk.
  Write("scenes/b.json", R"({"nodes": [ {"name": "read again"} ]})");
  engine().LoadSceneNow(1);
  ASSERT_NE(engine().FindNode("read ahead"), nullptr) << "the load takes what was read ahead";
  Gun* gun = engine().FindFirst<Gun>();
  ASSERT_NE(gun, nullptr);
  Step();
  // Exactly one start, from the frame after the load and none from the frame spent waiting.
  EXPECT_EQ(gun->starts, 1);
  engine().LoadSceneNow(1);
  EXPECT_NE(engine().FindNode("read again"), nullptr) << "a later load reads the file afresh";
  EXPECT_EQ(engine().FindNode("read ahead"), nullptr);
}

TEST_F(ContentTest, ABrokenSceneFailsAtItsLoadNotAtItsPreload) {
  Write("scenes/a.json", R"({"nodes": [ {"name": "keep"} ]})");
  Write("scenes/b.json", R"({"nodes": [ {"name": "x", "components": [ {"type": "Nope"} ]} ]})");
  // Neither the broken file nor an index outside the build list may throw here; an exception would
  // fail the test on the spot. The fault in b.json must wait for LoadError(1).
  engine().PreloadScene(1);
  engine().PreloadScene(7);
  engine().LoadSceneNow(0);
  EXPECT_NE(LoadError(1).find("unknown component type \"Nope\""), std::string::npos);
  EXPECT_NE(engine().ActiveScene().FindRoot("keep"), nullptr);
}

TEST_F(ContentTest, APrefabThatIncludesItselfIsAnErrorNotARecursion) {
  // The prefab is its own child, so building it without a check would never reach an end.
  Write("prefabs/loop.json", R"({"name": "loop", "children": [ {"prefab": "prefabs/loop.json"} ]})");
  Write("scenes/a.json", R"({"nodes": [ {"prefab": "prefabs/loop.json"} ]})");
  EXPECT_NE(LoadError(0).find("includes itself"), std::string::npos);
}

// References into wide nodes and into roots that share a name pick the same
// node a path walk from the root would: the first of each name, and for
// roots the first one the rest of the path is found under.
TEST_F(ContentTest, ReferencesFindTheFirstNodeOfEachNameHoweverWideTheParent) {
  std::string shelf = R"({ "name": "Shelf", "children": [)";
  // Forty children share thirty names, so Slot0 to Slot9 occur twice: Slot5 is at x = 5 and again
  // at x = 35. The position tells which one a reference found. The comma after each is valid
  // because Muzzle follows as the last child.
  for (int i = 0; i < 40; ++i) shelf += R"({ "name": "Slot)" + std::to_string(i % 30) + R"(", "position": [)" + std::to_string(i) + ", 0, 0] },";
  shelf += R"({ "name": "Muzzle" } ] })";
  // The first Rack has no children, so "@Rack/Muzzle" must go on to the second root of that name.
  // Its muzzle is marked by y = 7 to tell it from the one on the shelf.
  Write("scenes/a.json", R"({ "name": "A", "nodes": [
    { "name": "Rack" },
    )" + shelf + R"(,
    { "name": "Rack", "children": [ { "name": "Muzzle", "position": [0, 7, 0] } ] },
    { "name": "User", "components": [
      { "type": "Gun", "muzzle": "@Shelf/Slot5" },
      { "type": "Gun", "muzzle": "@Shelf/Muzzle" },
      { "type": "Gun", "muzzle": "@Rack/Muzzle" } ] } ] })");
  engine().LoadSceneNow(0);
  auto guns = engine().ActiveScene().FindRoot("User")->GetComponents<Gun>();
  ASSERT_EQ(guns.size(), 3u);
  ASSERT_TRUE(guns[0]->muzzle);
  EXPECT_EQ(guns[0]->muzzle->LocalPosition().x, 5.f) << "the first Slot5, not the one at 35";
  EXPECT_EQ(guns[1]->muzzle->name, "Muzzle");
  EXPECT_EQ(guns[1]->muzzle->Parent()->name, "Shelf");
  EXPECT_EQ(guns[2]->muzzle->LocalPosition().y, 7.f) << "the second Rack holds the muzzle";

  // A prefab whose override renames a wide node's child, then refers to it.
  // Overrides apply in key order: the rename, then the reference.
  std::string wide = R"({ "name": "Wide", "children": [)";
  // C0 to C19 come before Last, so the child called C3 in the file has index 3.
  for (int i = 0; i < 20; ++i) wide += R"({ "name": "C)" + std::to_string(i) + R"(" },)";
  wide += R"({ "name": "Last", "components": [ { "type": "Gun" } ] } ] })";
  Write("prefabs/wide.json", wide);
  // Two names must lead to the same child: "Renamed" from the override of Last, and the prefab's
  // own "C3" from Early, which is listed after the instance.
  Write("scenes/b.json", R"({ "name": "B", "nodes": [
    { "prefab": "prefabs/wide.json", "name": "W",
      "overrides": { "C3": { "name": "Renamed" }, "Last:Gun": { "muzzle": "@W/Renamed" } } },
    { "name": "Early", "components": [ { "type": "Gun", "muzzle": "@W/C3" } ] } ] })");
  engine().LoadSceneNow(1);
  Node* w = engine().ActiveScene().FindRoot("W");
  ASSERT_NE(w, nullptr);
  auto* late = w->Find("Last")->GetComponent<Gun>();
  ASSERT_TRUE(late->muzzle);
  EXPECT_EQ(late->muzzle.get(), w->Child(3));
  EXPECT_EQ(engine().ActiveScene().FindRoot("Early")->GetComponent<Gun>()->muzzle.get(), w->Child(3));
}
