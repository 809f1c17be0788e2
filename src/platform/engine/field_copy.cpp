/*
 * Flattens one object's reflected fields into a linear tape, then replays that tape onto a second
 * object. CopyWith runs the recording walk to its end before the replay starts, so the tape no
 * longer grows while entries are being read. The two walks are matched by position and kind alone,
 * since field names are ignored on both sides. The first mismatch stops the replay, and a closing
 * End entry shows whether both walks had the same length.
 */
#include "platform/engine/field_copy.h"

#include <cstring>

namespace {

using Entry = FieldCopier::Entry;
using Kind = FieldCopier::Kind;

/// The source's walk: every field's value (strings by address: the source
/// stands still while it is copied) onto the tape.
class Recorder final : public Fields {
 public:
  explicit Recorder(std::vector<Entry>& tape) : tape_(tape) {}

  void Bool(const char*, bool& v) override { Push(Kind::Bool).b = v; }
  void Int(const char*, int& v) override { Push(Kind::Int).i = v; }
  void Float(const char*, float& v) override { Push(Kind::Float).f[0] = v; }
  void Double(const char*, double& v) override { Push(Kind::Double).d = v; }
  void String(const char*, std::string& v) override { Push(Kind::String).s = &v; }
  void Floats(const char*, float* v, int count) override {
    // An entry has room for four floats, so count must not exceed 4; the Fields call operator
    // passes 2, 3 or 4.
    Entry& e = Push(Kind::Floats);
    e.count = count;
    std::memcpy(e.f, v, sizeof(float) * static_cast<std::size_t>(count));
  }
  void Rotation(const char*, Quat& v) override {
    // Stored as the raw w, x, y, z, with no trip through Euler angles, in the order the replay
    // hands them to Quat.
    Entry& e = Push(Kind::Rotation);
    e.f[0] = v.w, e.f[1] = v.x, e.f[2] = v.y, e.f[3] = v.z;
  }
  void Mask(const char*, LayerMask& v) override { Push(Kind::Mask).mask = v.value; }
  void Enum(const char*, int& v, const std::vector<std::string>*) override { Push(Kind::Enum).i = v; }
  void Reference(const char*, RefSlot& slot) override { Push(Kind::Reference).o = slot.Get(); }
  void List(const char*, ListSlot& slot) override {
    std::size_t n = slot.Size();
    // The count is written before the elements are visited, because their pushes may move the
    // tape's storage. A list of two ints becomes List with count 2, Int, Int.
    Push(Kind::List).count = static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i) slot.VisitElement(i, *this);
  }
  void Struct(const char*, void* obj, void (*visit)(void*, Fields&)) override {
    Push(Kind::Struct);
    visit(obj, *this);
  }

 private:
  Entry& Push(Kind k) {
    Entry& e = tape_.emplace_back();
    e.kind = k;
    e.count = 0;
    return e;
  }
  std::vector<Entry>& tape_;
};

/// The copy's walk: takes the fields off the tape in the same order.
class Player final : public Fields {
 public:
  Player(const std::vector<Entry>& tape, FieldCopier::Remap remap, void* context)
      : tape_(tape), remap_(remap), context_(context) {}
  // The cursor must rest on End as the last entry: after three ints the tape holds four entries
  // and at_ is 3. A shorter walk stops before End, and a longer one fails in Take on reaching it.
  bool Matched() const { return ok_ && at_ + 1 == tape_.size() && tape_[at_].kind == Kind::End; }

  void Bool(const char*, bool& v) override {
    if (const Entry* e = Take(Kind::Bool)) v = e->b;
  }
  void Int(const char*, int& v) override {
    if (const Entry* e = Take(Kind::Int)) v = e->i;
  }
  void Float(const char*, float& v) override {
    if (const Entry* e = Take(Kind::Float)) v = e->f[0];
  }
  void Double(const char*, double& v) override {
    if (const Entry* e = Take(Kind::Double)) v = e->d;
  }
  void String(const char*, std::string& v) override {
    if (const Entry* e = Take(Kind::String)) v.assign(*e->s);  // keeps the copy's capacity
  }
  void Floats(const char*, float* v, int count) override {
    const Entry* e = Take(Kind::Floats);
    if (e && e->count == count) std::memcpy(v, e->f, sizeof(float) * static_cast<std::size_t>(count));
    else if (e) ok_ = false;
  }
  void Rotation(const char*, Quat& v) override {
    if (const Entry* e = Take(Kind::Rotation)) v = Quat(e->f[0], e->f[1], e->f[2], e->f[3]);
  }
  void Mask(const char*, LayerMask& v) override {
    if (const Entry* e = Take(Kind::Mask)) v.value = e->mask;
  }
  void Enum(const char*, int& v, const std::vector<std::string>*) override {
    if (const Entry* e = Take(Kind::Enum)) v = e->i;
  }
  void Reference(const char*, RefSlot& slot) override {
    const Entry* e = Take(Kind::Reference);
    if (!e) return;
    // A target of the wrong kind leaves the field empty, as loading does.
    if (!slot.Set(e->o ? remap_(context_, e->o) : nullptr)) slot.Clear();
  }
  void List(const char*, ListSlot& slot) override {
    const Entry* e = Take(Kind::List);
    if (!e) return;
    auto n = static_cast<std::size_t>(e->count);
    slot.Resize(n);
    // Elements left after a mismatch are not visited, though the list already has its new size.
    for (std::size_t i = 0; i < n && ok_; ++i) slot.VisitElement(i, *this);
  }
  void Struct(const char*, void* obj, void (*visit)(void*, Fields&)) override {
    if (Take(Kind::Struct)) visit(obj, *this);
  }

 private:
  // Failure is sticky: after one mismatch each later call returns null, so the remaining fields
  // keep the values they had.
  const Entry* Take(Kind k) {
    if (!ok_ || at_ >= tape_.size() || tape_[at_].kind != k) {
      ok_ = false;
      return nullptr;
    }
    return &tape_[at_++];
  }
  const std::vector<Entry>& tape_;
  FieldCopier::Remap remap_;
  void* context_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

bool FieldCopier::CopyWith(void* source, void* copy, void (*reflect)(void*, Fields&), Remap remap, void* context) {
  // The tape is shared by all calls on this copier, so remap must not start another copy on it.
  tape_.clear();
  Recorder rec(tape_);
  reflect(source, rec);
  tape_.emplace_back().kind = Kind::End;
  Player play(tape_, remap, context);
  reflect(copy, play);
  return play.Matched();
}
