/*
 * Opens a window, runs the game in it and returns the exit status. RunWindowed parses the scripted
 * tokens, makes the window from the remembered settings and hands it to a Session, which either
 * follows a script at the fixed step or plays freely at measured steps. Both ways advance the same
 * world, whose frame-end callback draws, shows, times and paces the frame and then pumps the
 * window's events. When the pump returns false the application is asked to quit, and the loops
 * check for that as they go.
 */
#include "app/WindowedGame.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/GameConfig.h"
#include "data/ProgressRecords.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/Paths.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/StoredFields.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "scenes/GameScenes.h"
#include "scenes/ScriptPlayer.h"
#include "scenes/ScriptTokens.h"
#include "tasks/TaskManager.h"
#include "ui/MenuController.h"
#include "ui/ScenesManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kLongestFrame = 0.1f;  // a stall is not played as one long step

constexpr const char* kWindowFile = "window.json";

std::filesystem::path WindowFile() { return engine::Paths::ConfigFolder() / kWindowFile; }

// A missing file, broken JSON or a top level that is not an object leaves the default size: parse
// is told not to throw and gives a discarded value instead, for which is_object() is false.
engine::WindowSettings RememberedSettings() {
  engine::WindowSettings settings;
  if (auto text = engine::ReadFile(WindowFile())) {
    const auto saved = nlohmann::json::parse(*text, nullptr, false);
    if (saved.is_object()) {
      // The desktop bounds the size further once it is known (WindowSettings::fitUsableDesktop).
      const engine::StoredFields fields(saved, WindowFile().string());
      settings.size.x = static_cast<int>(fields.Integer("width", settings.size.x, 320, 16384));
      settings.size.y = static_cast<int>(fields.Integer("height", settings.size.y, 240, 16384));
      settings.fullscreen = fields.Bool("fullscreen", false);
    }
  }
  settings.fitUsableDesktop = true;
  return settings;
}

void Remember(const engine::Window& window) {
  const glm::ivec2 size = window.Size();
  const nlohmann::json saved{{"width", size.x}, {"height", size.y}, {"fullscreen", window.IsFullscreen()}};
  std::error_code ec;
  // The error_code overload keeps a failure here from throwing; the result of the write decides
  // whether there is a warning.
  std::filesystem::create_directories(engine::Paths::ConfigFolder(), ec);
  if (!engine::WriteFileAtomic(WindowFile(), saved.dump(2) + "\n"))
    engine::Log::Warning("could not keep the window size in " + WindowFile().string());
}

bool Save(engine::Renderer& renderer, const std::filesystem::path& file) {
  std::string error;
  if (engine::SavePng(renderer.ReadFrame(), file, error)) return true;
  std::fprintf(stderr, "cubeshift: could not save the screenshot %s: %s\n", file.c_str(), error.c_str());
  return false;
}

void SaveToDataFolder(engine::Renderer& renderer) {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  const std::filesystem::path folder = engine::Paths::DataFolder() / "Screenshots";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / fmt::format("cubeshift-{}.png", stamp);
  if (Save(renderer, file)) engine::Log::Info("screenshot saved: " + file.string());
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The list comes by value because sorting would otherwise reorder the caller's frame times. The
// index is cut to a whole number and held to the last element: with 10 values, p = 50 gives index
// 5, the sixth smallest, p = 99 gives 9.9 and so index 9, and p = 100 would give 10 and is pulled
// back to 9. An empty list gives 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(values.size())));
  return values[index];
}

void PrintFrameStats(const std::vector<double>& frameMs, double firstFrameMs) {
  const nlohmann::ordered_json stats{{"frames", frameMs.size()},
                                     {"p50_ms", Percentile(frameMs, 50)},
                                     {"p95_ms", Percentile(frameMs, 95)},
                                     {"p99_ms", Percentile(frameMs, 99)},
                                     {"first_frame_ms", firstFrameMs},
                                     {"peak_memory_mb", PeakMegabytes()}};
  std::printf("%s\n", stats.dump().c_str());
}

std::optional<std::vector<ReplayToken>> Tokens(const WindowedOptions& options) {
  std::string error;
  auto tokens = ParseReplayTokens(options.inputs.value_or(""), error);
  if (!tokens) std::fprintf(stderr, "cubeshift: %s\n", error.c_str());
  return tokens;
}

// With no task manager the level counts as not started. One that has already ended counts as
// started, so StartLevel does not wait on it until the limit.
bool LevelStarted() {
  const TaskManager* tasks = TaskManager::instance.get();
  return tasks && (tasks->proceedingBatch || tasks->isGameEnd);
}

// Every frame is drawn and shown as it ends, whoever runs it: the free-running loop of a player,
// or the scripted steps of a screenshot run.
class Session {
 public:
  Session(const WindowedOptions& options, engine::Window& window, engine::Renderer& renderer)
      : options_(options), window_(window), renderer_(renderer) {
    // The callback captures this, so a Session must stay where it was built: a copy's world would
    // call back into the original.
    world_.onFrameEnd = [this] { EndFrame(); };
    window_.PumpEvents(world_.input);
  }

  int Play() {
    LaunchGame(world_, GameConfig::Read(options_.mode));
    return PlayOn();
  }

  // The free-running frames of a player, each as long as the time it took, until the game quits.
  int PlayOn() {
    // The lambda is mutable so that last lives on between calls. It starts when the loop is set
    // up, which keeps the launch before it out of the first step.
    engine::RunMainLoop([this, last = Clock::now()]() mutable {
      if (engine::Application::IsQuitRequested()) return false;
      world_.Frame(MeasuredStep(last));
      return true;
    });
    return 0;
  }

  // The launch, the level, the tokens and then the frames asked for, at the fixed step.
  int PlayScript(const std::vector<ReplayToken>& tokens) {
    LaunchGame(world_, GameConfig::Read(options_.mode));
    world_.Frames(2);  // the launch scene loads, then its components start (so a stopped run has a frame)
    if (options_.level && !StartLevel(*options_.level)) return 1;
    ScriptPlayer player(world_, engine::Time::kDefaultStep);
    for (const ReplayToken& token : tokens) {
      // A quit skips the tokens left but not the end of this method: RunFrames then runs nothing,
      // while a screenshot or the figures asked for are still produced.
      if (engine::Application::IsQuitRequested()) break;
      std::string error;
      const ScriptPlayer::Outcome outcome = player.Apply(token, error);
      if (outcome == ScriptPlayer::Outcome::NoSuchWidget) {
        std::fprintf(stderr, "cubeshift: %s\n", error.c_str());
        return 1;
      }
      if (outcome == ScriptPlayer::Outcome::PushNeverEnded) {
        std::fprintf(stderr, "cubeshift: a push had not ended after %g s of game time\n", ScriptPlayer::kPushLimitSeconds);
        return 3;
      }
    }
    // Counting starts here so that the frames of the launch, the level change and the tokens stay
    // out of the percentiles.
    counting_ = true;
    RunFrames(options_.frameStats.value_or(options_.frames.value_or(1)));
    if (options_.screenshot && !Save(renderer_, *options_.screenshot)) return 1;
    if (options_.frameStats) PrintFrameStats(frameMs_, firstFrameMs_.value_or(0.0));
    return 0;
  }

 private:
  bool StartLevel(int32_t level) {
    DataManager* data = DataManager::instance.get();
    ScenesManager* scenes = ScenesManager::instance.get();
    if (!data || !scenes) return false;
    // Unlocked for this run; nothing is saved unless the level is won.
    data->currentUnlockLevelNum = std::max(data->currentUnlockLevelNum, level);
    AppendMissingRecords(data->levelRecords, level);
    data->MAX_STAGE_NUM = std::max(data->MAX_STAGE_NUM, level);
    data->currentLevel = level;
    // As the level map's confirm button does: the play panel, its look and the scene.
    if (MenuController* menu = MenuController::instance.get())
      menu->ToPlayPanel(false);
    else
      scenes->ChangeScene(kPlayScene);
    // A quit ends the wait as a success, so closing the window during the fade is a normal exit:
    // PlayScript goes on, and its loops stop on the same request. The error below is for a level
    // that has not begun within the fade time plus 3 seconds.
    const auto startedOrQuit = [] { return LevelStarted() || engine::Application::IsQuitRequested(); };
    if (world_.RunUntil(startedOrQuit, ScenesManager::kSceneFadeSeconds + 3.0f)) return true;
    std::fprintf(stderr, "cubeshift: level %d did not start\n", level);
    return false;
  }

  // A run of a set number of frames still ends early, as a normal exit, when the window is closed
  // or the game is told to stop (SIGTERM, SIGINT).
  void RunFrames(int count) {
    for (int i = 0; i < count && !engine::Application::IsQuitRequested(); ++i) world_.Frame();
  }

  // Moves last on to now even when the step is cut, so time above the limit is dropped and not
  // caught up: a stall of 0.4 s plays as 0.1 s and the game skips the other 0.3 s.
  static float MeasuredStep(Clock::time_point& last) {
    const Clock::time_point now = Clock::now();
    const float step = std::chrono::duration<float>(now - last).count();
    last = now;
    return std::clamp(step, 0.0f, kLongestFrame);
  }

  void EndFrame() {
    renderer_.Draw(world_, window_.DrawableSize());
    if (window_.ScreenshotRequested()) SaveToDataFolder(renderer_);
    window_.Present();
    const Clock::time_point end = Clock::now();
    if (!firstFrameMs_) firstFrameMs_ = std::chrono::duration<double, std::milli>(end - options_.processStart).count();
    // Taken after Present but before Pace: the frame's update, drawing and presenting count, the
    // wait for the frame rate does not.
    if (counting_) frameMs_.push_back(std::chrono::duration<double, std::milli>(end - frameStart_).count());
    Pace();
    if (const DataManager* data = DataManager::instance.get()) FollowFullScreenSetting(data->access.fullScreen);
    if (!window_.PumpEvents(world_.input)) engine::Application::Quit();
    frameStart_ = Clock::now();
  }

  // Narrower than the test in RunWindowed: a run with just inputs or a level keeps the vsync and
  // frame-rate limit of a player's run.
  bool Scripted() const { return options_.screenshot || options_.frameStats || options_.frames; }

  // The window takes the setting when it changes (and at start, when it is on); F11 in between
  // switches the window alone. A run given its size keeps the window as asked.
  void FollowFullScreenSetting(bool wanted) {
    // Compared with the last setting followed, not with the window's state, so a switch by F11 is
    // not undone on the next frame. As the member starts false, a window remembered as full screen
    // stays so while the setting is off.
    if (options_.size || wanted == fullScreenSetting_) return;
    fullScreenSetting_ = wanted;
    window_.SetFullscreen(wanted);
  }

  void Pace() {
    window_.SetVSync(engine::Application::IsVSync() && !Scripted());
    const int fps = engine::Application::TargetFrameRate();
    if (Scripted() || fps <= 0) return;
    // The deadline counts from the frame's start, so the work done uses up part of it: at 60 fps a
    // frame that took 5 ms has about 11.7 ms left to wait.
    engine::WaitForFrame(frameStart_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps)));
  }

  const WindowedOptions& options_;
  engine::Window& window_;
  engine::Renderer& renderer_;
  engine::World world_;
  bool counting_ = false;
  Clock::time_point frameStart_ = Clock::now();
  std::vector<double> frameMs_;
  std::optional<double> firstFrameMs_;
  bool fullScreenSetting_ = false;
};

engine::WindowSettings SettingsFor(const WindowedOptions& options) {
  engine::WindowSettings settings = RememberedSettings();
  if (options.size) {
    settings.size = *options.size;
    settings.fullscreen = false;
    settings.fitUsableDesktop = false;
  }
  if (auto icon = engine::Resources::Locate("Sprites/Icon", {".png", ".svg"})) settings.iconFile = icon->string();
  return settings;
}

}  // namespace

std::optional<glm::ivec2> ParseWindowSize(const std::string& text) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // The count of matched fields does the checking: 1280x720 fills three, 1280x720p fills the
  // fourth as well and 1280x fills two, so the last two fail. Negative numbers get past sscanf and
  // fall to the range test.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  if (w < 64 || h < 64 || w > 16384 || h > 16384) return std::nullopt;
  return glm::ivec2(w, h);
}

int RunWindowed(const WindowedOptions& options) {
  std::optional<std::vector<ReplayToken>> tokens = Tokens(options);
  if (!tokens) return 1;
  std::string error;
  std::unique_ptr<engine::Window> window = engine::OpenPlatformWindow(SettingsFor(options), error);
  // Both calls report through the same error string, and without a window the renderer stays null,
  // so the one test below covers either failure.
  std::unique_ptr<engine::Renderer> renderer = window ? engine::MakeGlRenderer(error) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "cubeshift: cannot open a window: %s. Run `cubeshift --headless` to play without one.\n",
                 error.c_str());
    return 1;
  }
  engine::Application::SetHeadless(false);
  engine::Audio::Init(false);
  int status = 0;
  {
    // The inner scope destroys the session, and its world with it, while the renderer and the
    // audio are still up.
    Session session(options, *window, *renderer);
    const bool scripted = options.screenshot || options.frameStats || options.frames || options.inputs || options.level;
    status = scripted ? session.PlayScript(*tokens) : session.Play();
    if (scripted && status == 0 && options.playOn) status = session.PlayOn();
  }
  if (!options.size && !options.screenshot && !options.frameStats) Remember(*window);
  engine::Audio::Shutdown();
  renderer.reset();
  return status;
}
