// The slow-motion fields of every trace line: what the screen shows of time
// control, so a run can be checked for the feel of standing still and moving.
#include "app/trace.h"
#include "camera/camera_manager.h"
#include "control/time_manager.h"
#include "platform/engine/engine.h"

namespace {

void ContributeControl(nlohmann::json& j) {
  j["fov"] = nullptr;
  j["vignette"] = nullptr;
  j["aberration"] = nullptr;
  j["frameAlpha"] = nullptr;
  if (!Engine::HasCurrent()) return;
  Engine& e = Engine::Current();
  // Looked up, not asked for: the trace must not make a holder for a service
  // the scene lacks.
  if (CameraManager* cams = e.FindFirst<CameraManager>())
    if (VirtualCamera* cam = cams->CurrentCam()) j["fov"] = cam->fieldOfView;
  if (TimeManager* time = e.FindFirst<TimeManager>()) {
    if (Vignette* v = time->vignette()) j["vignette"] = v->intensity;
    if (ChromaticAberration* a = time->aberration()) j["aberration"] = a->intensity;
    if (auto alpha = time->FrameAlpha()) j["frameAlpha"] = *alpha;
  }
}

[[maybe_unused]] const bool registeredControl = [] {
  TraceWriter::AddContributor(ContributeControl);
  return true;
}();

}  // namespace
