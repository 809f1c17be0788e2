/*
 * Times each frame on the steady clock from BeginFrame to EndFrame and logs it with the renderer's
 * quality.
 */
#include "app/frame_times.h"

#include "platform/render/render_system.h"

FrameTimeLog::FrameTimeLog(const std::string& file) : out_(std::fopen(file.c_str(), "w")) {}

void FrameTimeLog::EndFrame() {
  if (!out_) return;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  RenderDevice::QualityState q;
  // Without a render system or device, q keeps its defaults and the line is still written.
  if (RenderSystem* rs = RenderSystem::Find())
    if (RenderDevice* d = rs->Device()) q = d->Quality();
  std::fprintf(out_.get(), "%.3f %s %.2f\n", ms, NameOf(q.tier), static_cast<double>(q.scale));
}
