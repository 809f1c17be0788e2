#include "platform/tween/tweens.h"

#include "platform/engine/engine.h"
#include "platform/tween/tween_pool.h"

Tweens::Tweens() : pool_(std::make_shared<tween_detail::Pool>()) {}

Tweens::~Tweens() = default;


int Tweens::Kill(const Object* target, bool complete) { return pool_->KillTarget(target, complete); }
int Tweens::KillAll(bool complete) { return pool_->KillAll(complete); }
void Tweens::Clear() { pool_->Clear(); }
bool Tweens::IsTweening(const Object* target) const { return pool_->IsTweening(target); }
std::size_t Tweens::ActiveCount() const { return pool_->ActiveCount(); }
void Tweens::Advance(float scaledDt, float realDt) { pool_->Advance(scaledDt, realDt); }

// Services are reached through Get and Find from code that need not see the engine.
template class EngineService<Tweens>;
