// Navigation tiles kept in the data directory: a later build of the same
// ground reads its tile and gets exactly the mesh a build gives, and any
// file that does not add up is built over, never believed.
#include <DetourNavMesh.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "nav_fixture.h"
#include "platform/engine/log.h"
#include "platform/nav/nav_kept_tiles.h"
#include "support/temp_dir.h"

namespace navtest {
namespace {

namespace kept = nav_kept_tiles;
namespace fs = std::filesystem;

std::vector<std::uint8_t> SampleTile(std::size_t n) {
  std::vector<std::uint8_t> t(n);
  std::mt19937 rng(11);
  for (auto& b : t) b = static_cast<std::uint8_t>(rng());
  return t;
}

TEST(KeptTileFile, ReadsBackOnlyAWholeFileUnderItsOwnKey) {
  const std::uint64_t key = 0x0123456789abcdefull;
  const auto tile = SampleTile(300);
  const auto good = kept::Encode(key, tile);
  EXPECT_EQ(kept::Decode(good, key), tile);
  EXPECT_FALSE(kept::Decode(good, key ^ 1)) << "another key";
  // Cut short at every length, as a crash or a full disk would leave it.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(kept::Decode(std::span(good).first(n), key)) << "cut at " << n;
  for (std::size_t i = 0; i < good.size(); ++i) {
    auto bad = good;
    bad[i] ^= 0x20;
    EXPECT_FALSE(kept::Decode(bad, key)) << "byte " << i;
  }
  auto padded = good;
  padded.push_back(0);
  EXPECT_FALSE(kept::Decode(padded, key));

  // Through the disk: one file per key, named by it, and no temporary left.
  TempDir d("kept-tiles");
  const fs::path folder = d / "nav_meshes";
  ASSERT_TRUE(kept::Write(folder, key, tile));
  EXPECT_EQ(kept::FileOf(folder, key), folder / "0123456789abcdef.bin");
  EXPECT_EQ(kept::Read(folder, key), tile);
  EXPECT_FALSE(kept::Read(folder, key ^ 1)) << "no file of that key";
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"0123456789abcdef.bin"});
  WriteBytes(kept::FileOf(folder, key), ReadBytes(kept::FileOf(folder, key)).substr(0, good.size() - 1));
  EXPECT_FALSE(kept::Read(folder, key)) << "a file cut short on disk";
}

TEST(KeptTileFile, EveryPartOfTheInputIsInTheKey) {
  Triangles t;
  t.Floor({0, 0, 0}, 4, 4);
  const NavMeshSettings base;
  const std::uint64_t key = kept::Key(t.vertices, t.indices, base, 1);
  EXPECT_EQ(kept::Key(t.vertices, t.indices, base, 1), key) << "the same input, the same key";

  struct Case {
    const char* what;
    std::function<void(Triangles&, NavMeshSettings&, std::uint64_t&)> change;
  };
  auto setting = [](float NavMeshSettings::*field) {
    return [field](Triangles&, NavMeshSettings& s, std::uint64_t&) { s.*field = std::nextafter(s.*field, 100.f); };
  };
  const Case cases[] = {
      {"a vertex moved by the least float",
       [](Triangles& t, NavMeshSettings&, std::uint64_t&) { t.vertices[3].y = std::nextafter(t.vertices[3].y, 1.f); }},
      {"a triangle turned over",
       [](Triangles& t, NavMeshSettings&, std::uint64_t&) { std::swap(t.indices[1], t.indices[2]); }},
      {"a vertex more, unused", [](Triangles& t, NavMeshSettings&, std::uint64_t&) { t.vertices.push_back(Vec3(0)); }},
      {"another builder", [](Triangles&, NavMeshSettings&, std::uint64_t& b) { b = 2; }},
      {"agentRadius", setting(&NavMeshSettings::agentRadius)},
      {"agentHeight", setting(&NavMeshSettings::agentHeight)},
      {"agentClimb", setting(&NavMeshSettings::agentClimb)},
      {"agentSlope", setting(&NavMeshSettings::agentSlope)},
      {"cellSize", setting(&NavMeshSettings::cellSize)},
      {"cellHeight", setting(&NavMeshSettings::cellHeight)},
      {"maxGridCells", [](Triangles&, NavMeshSettings& s, std::uint64_t&) { s.maxGridCells += 1; }},
      {"minRegionArea", setting(&NavMeshSettings::minRegionArea)},
      {"mergeRegionArea", setting(&NavMeshSettings::mergeRegionArea)},
      {"maxEdgeLength", setting(&NavMeshSettings::maxEdgeLength)},
      {"maxEdgeError", setting(&NavMeshSettings::maxEdgeError)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Triangles changed = t;
    NavMeshSettings s = base;
    std::uint64_t builder = 1;
    c.change(changed, s, builder);
    EXPECT_NE(kept::Key(changed.vertices, changed.indices, s, builder), key);
  }
}

/// The navigation service of a program that keeps its meshes in a fresh
/// data directory; Restart is the next run of that program.
class KeptMeshes : public NavTest {
 protected:
  KeptMeshes() { Navigation::KeepMeshesIn(folder); }
  ~KeptMeshes() override { Navigation::KeepMeshesIn({}); }

  void Restart() {
    engine_.reset();
    engine_ = std::make_unique<Engine>();
  }

  /// A floor split by a wall with a gap at one end.
  static Triangles Ground() {
    Triangles t;
    t.Floor({0, 0, 0}, 20, 20);
    t.Box({-2, 1, 0}, {16, 2, 0.4f});
    return t;
  }

  /// The mesh's tile as Detour holds it, linked and settled on the ground.
  std::vector<std::uint8_t> TileBytes() {
    const dtNavMesh* mesh = nav().Mesh().Detour();
    const dtMeshTile* tile = mesh->getTile(0);
    return {tile->data, tile->data + tile->dataSize};
  }

  /// Where an agent walking around the wall stands, frame by frame.
  std::vector<Vec3> Walk() {
    NavAgent* a = Spawn({-4, 0, -5});
    Step();
    a->SetDestination({-4, 0, 5});
    std::vector<Vec3> at;
    for (int i = 0; i < 240; ++i) {
      Step();
      at.push_back(a->node()->Position());
    }
    return at;
  }

  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path());
    return out;
  }

  TempDir data{"kept-meshes"};
  fs::path folder = data / "nav_meshes";
};

TEST_F(KeptMeshes, ALaterRunReadsTheTileAndGetsTheSameMeshAndPaths) {
  const Triangles ground = Ground();
  ASSERT_TRUE(nav().Build(ground.vertices, ground.indices));
  EXPECT_EQ(nav().Mesh().TilesBuilt(), 1);
  ASSERT_EQ(Files().size(), 1u);
  const auto cold = TileBytes();
  const auto coldWalk = Walk();
  ASSERT_GT(FlatDistance(coldWalk.back(), {-4, 0, -5}), 8.f) << "the agent got around the wall";

  Restart();
  ASSERT_TRUE(nav().Build(ground.vertices, ground.indices));
  EXPECT_EQ(nav().Mesh().TilesBuilt(), 0) << "read, not built";
  EXPECT_EQ(TileBytes(), cold);
  EXPECT_EQ(Walk(), coldWalk);

  // Other settings are another tile, built and kept beside the first.
  nav().settings.agentRadius = 0.5f;
  ASSERT_TRUE(nav().Build(ground.vertices, ground.indices));
  EXPECT_EQ(nav().Mesh().TilesBuilt(), 1);
  EXPECT_NE(TileBytes(), cold);
  EXPECT_EQ(Files().size(), 2u);
}

// A file under the right key whose tile is not what the build made: the
// checksum catches damage, and a tile that passes it (a writer of another
// version) must still be whole before Detour, which believes its counts,
// reads it.
TEST_F(KeptMeshes, AFileThatDoesNotAddUpIsBuiltOverAndReplaced) {
  const Triangles ground = Ground();
  ASSERT_TRUE(nav().Build(ground.vertices, ground.indices));
  const auto cold = TileBytes();
  ASSERT_EQ(Files().size(), 1u);
  const fs::path file = Files()[0];
  const std::uint64_t key = std::stoull(file.stem().string(), nullptr, 16);
  const auto asBuilt = kept::Read(folder, key);
  ASSERT_TRUE(asBuilt);

  auto garbled = ReadBytes(file);
  garbled[garbled.size() / 2] ^= 0x04;
  auto withVersion = *asBuilt;
  withVersion[4] ^= 0x01;  // dtMeshHeader::version
  auto withPolys = *asBuilt;
  withPolys[24] ^= 0x01;  // dtMeshHeader::polyCount
  auto encoded = [key](std::vector<std::uint8_t> tile) {
    auto bytes = kept::Encode(key, tile);
    return std::string(bytes.begin(), bytes.end());
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"a byte changed", garbled},
      {"the tile cut short under a good check", encoded({asBuilt->begin(), asBuilt->end() - 4})},
      {"no tile under a good check", encoded({})},
      {"another Detour data version", encoded(withVersion)},
      {"a polygon count that overruns the tile", encoded(withPolys)},
      {"noise under a good check", encoded(SampleTile(asBuilt->size()))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file, c.bytes);
    Restart();
    ASSERT_TRUE(nav().Build(ground.vertices, ground.indices));
    EXPECT_EQ(nav().Mesh().TilesBuilt(), 1);
    EXPECT_EQ(TileBytes(), cold);
    EXPECT_EQ(kept::Read(folder, key), asBuilt) << "kept again as built";
  }
}

TEST_F(KeptMeshes, AFolderThatCannotBeWrittenStillBuildsEveryTime) {
  WriteBytes(data / "a file", "x");
  const Triangles ground = Ground();
  for (const fs::path& where : {data / "a file", data / "a file" / "nav_meshes"}) {
    SCOPED_TRACE(where.string());
    Navigation::KeepMeshesIn(where);
    for (int run = 0; run < 2; ++run) {
      Restart();
      LogCapture log;
      ASSERT_TRUE(nav().Build(ground.vertices, ground.indices));
      EXPECT_EQ(nav().Mesh().TilesBuilt(), 1);
      EXPECT_GT(nav().Mesh().PolygonCount(), 0);
      EXPECT_TRUE(log.Entries().empty()) << "keeping a tile is no news to the player";
    }
  }
  EXPECT_EQ(ReadBytes(data / "a file"), "x");
}

}  // namespace
}  // namespace navtest
