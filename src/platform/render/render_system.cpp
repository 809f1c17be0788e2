/*
 * Steps the emitting particle systems each frame, then at render time builds the scene and UI
 * lists and hands them to the device. The quality policy is kept here so that it outlives a change
 * of device. A screenshot request waits until a render with a device serves it, and its outcome
 * stays readable until the next request.
 */
#include "platform/render/render_system.h"

#include <stb/stb_image_write.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/draw_list.h"

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

Camera* RenderSystem::MainCamera() const {
  return cameras.FindIf([](const Camera& c) { return c.node() && c.node()->tag == "MainCamera"; });
}

Camera* RenderSystem::ViewCamera() const {
  if (Camera* c = MainCamera()) return c;
  return cameras.First();
}

void RenderSystem::InstallDevice(std::unique_ptr<RenderDevice> device) {
  device_ = std::move(device);
  if (device_) device_->SetQuality(quality_);
}

void RenderSystem::SetQualityPolicy(const QualityPolicy& policy) {
  quality_ = policy;
  if (device_) device_->SetQuality(quality_);
}

void RenderSystem::RequestScreenshot(std::string file) {
  screenshotFile_ = std::move(file);
  // Dropping the old result makes the new request read as pending.
  screenshotOk_.reset();
}

std::uint32_t RenderSystem::NextEffectSeed() {
  // Weyl sequence: distinct, well-spread seeds in creation order.
  effectSeed_ += 0x9E3779B9u;
  // The wrapping state can land on 0, which is replaced by 1 so that no effect gets a zero seed.
  return effectSeed_ ? effectSeed_ : 1u;
}

void RenderSystem::Frame(float scaledDt, float) {
  // From the back: a system that goes idle leaves, and the last, already
  // stepped, takes its place.
  for (std::size_t i = emitting_.size(); i-- > 0;) emitting_[i]->Simulate(scaledDt);
}

void RenderSystem::StartEmitting(ParticleSystem* ps) {
  if (ps->emittingAt_ != ParticleSystem::kNotEmitting) return;
  ps->emittingAt_ = static_cast<std::uint32_t>(emitting_.size());
  emitting_.push_back(ps);
}

void RenderSystem::StopEmitting(ParticleSystem* ps) {
  const std::uint32_t at = ps->emittingAt_;
  if (at == ParticleSystem::kNotEmitting) return;
  ParticleSystem* last = emitting_.back();
  // The last entry fills the gap: stopping B in [A, B, C] leaves [A, C] with C at place 1. If `ps`
  // is itself the last, these writes change nothing, and its mark must be cleared after them.
  emitting_[at] = last;
  last->emittingAt_ = at;
  emitting_.pop_back();
  ps->emittingAt_ = ParticleSystem::kNotEmitting;
}

void RenderSystem::Render() {
  if (!device_) return;
  const bool capture = !screenshotFile_.empty();
  if (drawOnlyCaptures_ && !capture) return;
  BuildDrawList(frame_);
  UiDrawList ui = Engine::HasCurrent() ? BuildUiDrawList(Engine::Current()) : UiDrawList{};
  device_->DrawFrame(frame_, ui);
  if (capture) {
    CanvasImage image;
    // Read before Present, since a buffer swap may leave the drawn buffer undefined.
    bool ok = device_->ReadCanvas(image) && WritePng(screenshotFile_, image);
    if (!ok) Log::Error("cannot write the screenshot " + screenshotFile_);
    screenshotOk_ = ok;
    // Cleared on failure too, so a request is tried once.
    screenshotFile_.clear();
  }
  device_->Present();
}

bool WritePng(const std::string& file, const CanvasImage& image) {
  // A 2 by 2 image needs 16 bytes; a shorter buffer would be read past its end.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return false;
  return stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

// Services are reached through Get and Find from code that need not see the engine.
template class EngineService<RenderSystem>;
