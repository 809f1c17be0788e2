#pragma once
/// The rendering service. Renderer-like components enlist here while they are
/// enabled on active nodes. Each frame the service steps particles (after
/// the scripts' OnFrame) and, at render time, builds the frame's draw list and
/// hands it to the device. With no device installed it is the null renderer:
/// headless runs never touch the GPU or the video system.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/system.h"
#include "platform/render/frame_draw_list.h"
#include "platform/render/registry_list.h"
#include "platform/render/render_device.h"

class Renderer;
class Camera;
class Light;
class Environment;
class Outline;
class ParticleSystem;
class PostProcessVolume;

class RenderSystem : public EngineService<RenderSystem> {
 public:
  RenderSystem();
  ~RenderSystem() override;

  ComponentList<Renderer> renderers;
  ComponentList<Camera> cameras;
  ComponentList<Light> lights;
  ComponentList<Environment> environments;
  ComponentList<Outline> outlines;
  ComponentList<ParticleSystem> particles;
  ComponentList<PostProcessVolume> volumes;

  /// Of the particle systems, the ones with particles alive or a burst
  /// queued join and leave the systems a frame steps. An impact's effect is
  /// idle most of the time it stays, and in slow motion thousands may stay.
  void StartEmitting(ParticleSystem* ps);
  void StopEmitting(ParticleSystem* ps);

  /// The first enabled camera tagged "MainCamera", or nullptr.
  Camera* MainCamera() const;
  /// The camera the frame is drawn through: the main camera, else the first camera.
  Camera* ViewCamera() const;

  /// Fills `out` with what the current frame shows.
  void BuildDrawList(FrameDrawList& out);

  /// Installs the device and hands it the current quality policy.
  void InstallDevice(std::unique_ptr<RenderDevice> device);
  RenderDevice* Device() const { return device_.get(); }
  /// Draw only frames that capture a screenshot (headless screenshots).
  void SetDrawOnlyCaptures(bool only) { drawOnlyCaptures_ = only; }
  /// How the device picks its tier and whether it adapts (kept for a
  /// device installed later). The default is high, fixed.
  void SetQualityPolicy(const QualityPolicy& policy);
  const QualityPolicy& QualityPolicyInUse() const { return quality_; }

  /// Writes the canvas of the next rendered frame to a PNG file.
  void RequestScreenshot(std::string file);
  /// Whether the last requested screenshot was written (none while pending).
  std::optional<bool> ScreenshotWritten() const { return screenshotOk_; }

  /// A seed for an effect's own random stream (deterministic per engine).
  std::uint32_t NextEffectSeed();

  void Frame(float scaledDt, float realDt) override;
  void Render() override;
  SystemSlot Slot() const override { return SystemSlot::Render; }

 private:
  std::unique_ptr<RenderDevice> device_;
  FrameDrawList frame_;
  bool drawOnlyCaptures_ = false;
  QualityPolicy quality_ = QualityPolicy::Fixed();
  std::string screenshotFile_;
  std::optional<bool> screenshotOk_;
  std::uint32_t effectSeed_ = 0x2545F491u;
  // In no order (stepping one system never touches another): each knows its
  // place, so joining and leaving take constant time.
  std::vector<ParticleSystem*> emitting_;
};

/// Writes RGBA8 rows (top to bottom) to a PNG; false when it cannot.
bool WritePng(const std::string& file, const CanvasImage& image);
