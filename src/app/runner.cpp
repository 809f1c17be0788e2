#include "app/runner.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <nlohmann/json.hpp>

#include "app/audio_setup.h"
#include "app/autoplay.h"
#include "app/content_root.h"
#include "app/icon.h"
#include "app/level_preview.h"
#include "app/monkey.h"
#include "app/frame_times.h"
#include "app/options.h"
#include "app/quality_choice.h"
#include "app/startup_times.h"
#include "app/stop_signals.h"
#include "app/trace.h"
#include "core/event.h"
#include "core/memory_room.h"
#include "flow/game_manager.h"
#include "flow/level_check.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio.h"
#include "platform/engine/content.h"
#include "platform/engine/engine.h"
#include "platform/engine/journal.h"
#include "platform/engine/log.h"
#include "platform/engine/parse_ahead.h"
#include "platform/engine/random.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/store/settings_saver.h"
#include "platform/store/settings_store.h"
#include "platform/ui/actions.h"
#include "platform/ui/font.h"
#include "platform/ui/sprites.h"
#include "platform/ui/ui_system.h"
#include "platform/window/display.h"
#include "ui/money_locale.h"

namespace {

// How long leaving the game may wait for another process's lock on the
// store before giving up on what it holds; play itself never waits.
constexpr std::chrono::milliseconds kExitPatience{1000};

int PrintSettings() {
  SettingsStore& store = SettingsStore::Get();
  // An empty object would read as "nothing stored", which nobody knows here.
  if (!store.Readable()) {
    std::fprintf(stderr, "--print-settings: %s\n", store.Problem().c_str());
    return 1;
  }
  nlohmann::json out = nlohmann::json::object();
  for (auto& e : store.All()) {
    nlohmann::json v;
    v["type"] = e.type == SettingsStore::Type::Int ? "int" : "float";
    if (e.type == SettingsStore::Type::Int)
      v["value"] = static_cast<long long>(e.value);
    else
      v["value"] = static_cast<float>(e.value);
    out[e.key] = v;
  }
  std::printf("%s\n", out.dump(2).c_str());
  return 0;
}

int StoreValues(const Options& opt) {
  SettingsStore& store = SettingsStore::Get();
  // A tool run, not play: it may wait a moment for a game's write to end.
  store.SetPatience(kExitPatience);
  for (auto& [k, v] : opt.setInts) store.SetInt(k, v);
  for (auto& [k, v] : opt.setFloats) store.SetFloat(k, v);
  if (store.Save(kExitPatience) && store.Writable()) return 0;
  std::fprintf(stderr, "%s: nothing was stored: %s\n", opt.setInts.empty() ? "--set-float" : "--set-int",
               store.Problem().c_str());
  return 1;
}

// What the store still holds when the game ends goes to the file now, or is
// reported lost: the last chance to save this run's progress.
void SaveBeforeExit() {
  SettingsStore* store = SettingsStore::Find();
  if (!store || store->Unsaved() == 0) return;
  if (!store->Save(kExitPatience))
    Log::Warning("settings store: " + store->Problem() + "; the progress of this run is not saved");
}

// The scene the program opens on; its script loads the next one, the game.
constexpr int kLoadingScene = 0;

void Preload(Engine& engine) {
  try {
    // The interface's icons are painted at their first use, which would be
    // the loading screen's first frame.
    UiSprites();
    // The sound device opens and the sounds begin rendering.
    Audio::Get();
    // Made at the first collider, and its collision pools are megabytes
    // set up page by page: fresh pages are slow to come on some machines.
    PhysicsWorld::Get();
    engine.PreloadScene(kLoadingScene + 1);
  } catch (const std::exception&) {
    // The load itself reads the file and reports what went wrong.
  }
}

/// Does on a thread of its own, while a window opens, what the first frames
/// would otherwise wait for: the icons, the sound device, the physics world
/// and the game scene. Without a window there is nothing to wait for, and the
/// game scene is read at its load as before: read here and now, it would
/// come before the documents parsed ahead for it. A process short of
/// memory reads nothing ahead: the thread's stack and what the read holds
/// would leave its loads less room, and freeing a document allocates
/// (nlohmann's destructor keeps a stack), so that the message for running
/// out could become a throwing destructor.
std::jthread StartPreload(Engine& engine, bool window) {
  if (!window || !CanSpare(kHelperHeadroom)) return {};
  try {
    return std::jthread([&engine] { Preload(engine); });
  } catch (const std::exception&) {
    return {};  // no thread to be had: the load reads the file, as without
  }
}

}  // namespace

int RunStillshot(int argc, char** argv) {
  StartupTimes startup;
  Options opt;
  if (auto code = ParseOptions(argc, argv, opt)) return *code;
  CatchStopSignals();
  const ContentRootSearch content = FindContentRoot(opt.contentDir, ProgramDir(), STILLSHOT_DEFAULT_CONTENT);
  opt.contentDir = content.found.string();
  auto noContent = [&] {
    std::string places;
    for (auto& p : content.looked) places += "\n  " + p.string();
    std::fprintf(stderr, "content error: no game content found; looked in:%s\nname the folder with --content DIR\n",
                 places.c_str());
    return 1;
  };
  money_locale::LoadFromEnvironment();
  if (!opt.previewLevel.empty()) return opt.contentDir.empty() ? noContent() : RunLevelPreview(opt);
  if (!opt.renderSound.empty()) return opt.contentDir.empty() ? noContent() : RenderSound(opt);

  if (!opt.dataDir.empty()) SettingsStore::SetDataDir(opt.dataDir);
  if (opt.reset) SettingsStore::Get().DeleteAll();
  if (!opt.setInts.empty() || !opt.setFloats.empty()) return StoreValues(opt);
  if (opt.printSettings) return PrintSettings();
  if (opt.contentDir.empty()) return noContent();
  ConfigureAudio(opt);  // after the data directory is known: clips are kept there
  // Voxelising a level's ground is a quarter of the start to the menu, and
  // comes again at every level: what was built once is read back.
  Navigation::KeepMeshesIn(SettingsStore::DataDir() / "nav_meshes");
  // The window and the loading scene take a while on the game thread: the
  // content's documents are parsed meanwhile, for the game scene and its levels.
  ParseAhead parseAhead(opt.contentDir, ParseAhead::ContentFiles(opt.contentDir));

  std::unique_ptr<InputScriptPlayer> script;
  if (!opt.inputScript.empty()) {
    try {
      script = std::make_unique<InputScriptPlayer>(LoadInputScript(opt.inputScript));
    } catch (const InputScriptError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  // Fonts are read now, so that a damaged pair stops the run before a window opens.
  if (const std::string& problem = UiFont::Get().Problem(); !problem.empty()) {
    std::fprintf(stderr, "font error:\n%s\n", problem.c_str());
    return 1;
  }
  std::unique_ptr<FrameTimeLog> frameTimes;
  if (!opt.frameTimes.empty()) {
    frameTimes = std::make_unique<FrameTimeLog>(opt.frameTimes);
    if (!frameTimes->Ok()) {
      std::fprintf(stderr, "%s: cannot write the frame times\n", opt.frameTimes.c_str());
      return 1;
    }
  }
  std::unique_ptr<TraceWriter> trace;
  if (!opt.trace.empty()) {
    trace = std::make_unique<TraceWriter>(opt.trace);
    if (!trace->Ok()) {
      std::fprintf(stderr, "%s: cannot write the trace\n", opt.trace.c_str());
      return 1;
    }
  }

  // The start's reading thread may write lines while the game thread does.
  int logSink = Log::AddSink([](LogLevel, const std::string& text) {
    static std::mutex lines;
    std::lock_guard<std::mutex> hold(lines);
    FrameJournal::Get().log.push_back(text);
  });
  Event::observer_ = [](const std::string& name) { FrameJournal::Get().events.push_back(name); };
  // The analytics SDK's start-up runs on its own thread: begun before the
  // window, it is done by the time the window and its shaders are (the
  // loading scene expects it started).
  Analytics::Get();

  // The window, an offscreen surface for a headless screenshot, or nothing
  // at all for plain headless runs. It outlives the engine, whose renderer
  // draws into it.
  Display display;
  Random::Seed(opt.seed.value_or(static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count())));
  int exitCode = 0;
  {
    Engine engine;
    engine.SetContentRoot(opt.contentDir);
    // The window takes the longest part of the start and needs none of the
    // engine: meanwhile the game scene's file, with every prefab and level
    // it names, is read, and the services its first frames need are made,
    // on a thread of its own, which has the engine to itself until joined.
    bool opened = false, reading = false;
    {
      const bool window = !opt.headless || !opt.screenshot.empty();  // a screenshot's is offscreen
      std::jthread reader = StartPreload(engine, window);
      reading = reader.joinable();
      opened = display.Open({.headless = opt.headless,
                             .screenshot = opt.screenshot,
                             .screenshotFrame = opt.screenshotFrame,
                             .stopAfterScreenshot = !opt.frames,
                             .mode = opt.windowMode});
      startup.Mark("window");
    }
    if (reading) startup.Mark("game scene read");
    if (!opened) {
      Event::observer_ = nullptr;
      Log::RemoveSink(logSink);
      Analytics::Shutdown();
      return 1;
    }
    Input& input = Input::Get();
    SettingsSaver::Get();
    // Made here unless read ahead: the sounds begin rendering, and a missing
    // device is warned about once.
    Audio::Get();
    {
      SettingsStore& store = SettingsStore::Get();
      std::optional<long long> stored;
      if (store.HasKey(kQualitySettingKey)) stored = store.GetInt(kQualitySettingKey);
      std::string warning;
      RenderSystem::Get().SetQualityPolicy(ChooseQuality(opt.quality, stored, opt.fps.has_value(), &warning));
      if (!warning.empty()) Log::Warning(warning);
    }
    display.Attach(engine);
    startup.Mark("renderer");
    bool scriptQuit = false;
    if (script) {
      script->SetUiLocator([&engine](const std::string& name) { return UiCentreOf(engine, name); });
      input.AddSource([&](Input& in) {
        if (!script->Feed(static_cast<long>(engine.time().frameCount), in)) scriptQuit = true;
        for (auto& w : script->TakeWarnings()) Log::Warning(w);
      });
    }
    // The autoplay bot plays through the same pointer a person uses.
    std::unique_ptr<Autoplay> bot;
    if (opt.autoplay) {
      bot = std::make_unique<Autoplay>(engine, AutoplaySettings{.levels = opt.levels,
                                                                   .seed = opt.seed.value_or(1),
                                                                   .skill = opt.humanSkill ? AutoplaySkill::Human
                                                                                           : AutoplaySkill::Expert});
      input.AddSource([&bot](Input& in) { bot->Feed(in); });
    }
    std::unique_ptr<Monkey> monkey;
    if (opt.monkey) {
      monkey = std::make_unique<Monkey>(*opt.monkey, [&engine](const std::string& name) { return UiCentreOf(engine, name); });
      input.AddSource([&monkey](Input& in) { monkey->Feed(in); });
    }
    // With a fixed frame time a run must repeat exactly, so the loading scene
    // may not race the SDK's start-up thread: wait for it before frame 1.
    if (opt.fps) Analytics::Get().WaitReady();
    startup.Mark("analytics");

    try {
      // Authored buttons name their operations; a misspelt one is a content
      // error like any other, found when its scene loads.
      const Scene* checkedScene = nullptr;
      auto checkScene = [&] {
        if (&engine.ActiveScene() == checkedScene) return;
        checkedScene = &engine.ActiveScene();
        std::string problems;
        for (auto& p : UnresolvedUiActions(engine)) problems += (problems.empty() ? "" : "\n") + engine.ActiveScene().Name() + ": " + p;
        // A level that cannot be won would keep the game in play for ever.
        for (auto& p : level_check::SceneProblems(engine)) problems += (problems.empty() ? "" : "\n") + p;
        if (!problems.empty()) throw ContentError(problems);
      };
      engine.LoadSceneNow(kLoadingScene);
      checkScene();
      startup.Mark("loading scene");
      bool menuSeen = !opt.startupTimes;  // marks are kept only when asked for
      const float fixedDt = opt.fps ? 1.f / static_cast<float>(*opt.fps) : 0.f;
      auto last = std::chrono::steady_clock::now();
      long frame = 0;
      while (!engine.QuitRequested() && !scriptQuit) {
        if (opt.frames && frame >= *opt.frames) break;
        if (int sig = StopSignal()) {
          Log::Line(std::string("stopping on ") + (sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP") +
                    ", as on closing the window");
          break;
        }
        if (engine.Paused()) {  // in the background: no frames, no GL calls
          display.WaitWhilePaused(engine);
          last = std::chrono::steady_clock::now();
          continue;
        }
        float dt = fixedDt;
        if (!opt.fps) {
          auto now = std::chrono::steady_clock::now();
          dt = std::chrono::duration<float>(now - last).count();
          last = now;
        }
        display.BeforeFrame(engine);
        if (frameTimes) frameTimes->BeginFrame();
        engine.Tick(dt);
        if (frameTimes) frameTimes->EndFrame();
        checkScene();
        display.AfterFrame(engine);
        display.PaceFrame(engine);
        ++frame;
        if (trace) trace->WriteFrame(engine);
        if (!menuSeen) {
          startup.Mark("frame " + std::to_string(frame));
          // As the trace reports it: the first frame whose status is the menu.
          GameManager* game = engine.FindFirst<GameManager>();
          if (game && game->gameStatus == GameManager::GameStatus::MENU) {
            menuSeen = true;
            startup.Print();
          }
        }
        FrameJournal::Get().Clear();
        if (display.Finished()) break;
        if (bot && bot->Finished()) break;
      }
      if (bot && !bot->Problem().empty()) {
        std::fprintf(stderr, "%s\n", bot->Problem().c_str());
        exitCode = 1;
      }
      if (!opt.screenshot.empty() && !display.ScreenshotOk()) {
        std::fprintf(stderr, "%s: the screenshot was not written\n", opt.screenshot.c_str());
        exitCode = 1;
      } else if (opt.iconSize) {
        if (std::string problem = CropToIcon(opt.screenshot, *opt.iconSize); !problem.empty()) {
          std::fprintf(stderr, "%s\n", problem.c_str());
          exitCode = 1;
        }
      }
    } catch (const ContentError& e) {
      std::fprintf(stderr, "content error:\n%s\n", e.what());
      exitCode = 1;
    } catch (const std::bad_alloc&) {
      // Scenes and levels are built at load; play itself allocates little.
      std::fprintf(stderr, "out of memory at frame %ld, with %s loaded: the game needs more memory than it may use\n",
                   static_cast<long>(engine.time().frameCount), engine.ActiveScene().Name().c_str());
      exitCode = 1;
    }
    engine.Quit();
  }
  Event::observer_ = nullptr;
  Log::RemoveSink(logSink);
  Analytics::Shutdown();
  SaveBeforeExit();
  return exitCode;
}
