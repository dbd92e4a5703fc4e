/*
 * Runs a state machine switched by boolean parameters and advanced by AnimationSystem while its
 * object is active. A frame adds its step to the state's time, tests the current state's
 * transitions in a prepared order and takes the first that holds, then runs the exit hooks of the
 * state left. Two shortcuts keep idle machines cheap: a remembered "quiet" result skips the tests
 * while their inputs are unchanged, and a machine waiting only for a parameter sleeps until
 * something wakes it. Both rest on the cached index and the quiet fields, so a change to what
 * transitions test must wake the machine or invalidate those. The codecs at the end read and write
 * the authored lists as JSON.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <utility>

#include "engine/animation/animation_system.h"
#include "engine/codec/object_fields.h"
#include "engine/core/engine.h"
#include "engine/core/prefetch.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {
// currentState() returns a reference, so the name for "no state" has to outlive the call.
const std::string kNoState;
constexpr std::size_t kSelfLines = 5;  // what a quiet frame reads of an animator
uint32_t Size32(std::size_t n) { return static_cast<uint32_t>(n); }
}  // namespace

void animation_detail::ListWritten(Animator* owner) {
  if (owner != nullptr && owner->asleep_) owner->Wake();
}

Animator::Animator() {
  parameters.owner_ = this;
  states.owner_ = this;
  transitions.owner_ = this;
}

void Animator::Warn(const std::string& what) const {
  engine().log().Warning("Animator on '" + gameObject().name() + "'" + what);
}

// The first parameter of that name wins. Writing the value it already holds leaves a sleeping
// machine asleep, since no transition could come out differently.
void Animator::SetBool(std::string_view name, bool value) {
  AnimatorParameter* items = parameters.Items();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    AnimatorParameter& p = items[i];
    if (p.name == name) {
      if (p.value != value) {
        if (asleep_) Wake();
        p.value = value;
      }
      return;
    }
  }
  Warn(" has no parameter named '" + std::string(name) + "'");
}

// An unknown name logs a warning and reads as false; HasParameter asks the same without logging.
bool Animator::GetBool(std::string_view name) const {
  if (const AnimatorParameter* p = FindParameter(name)) return p->value;
  Warn(" has no parameter named '" + std::string(name) + "'");
  return false;
}

bool Animator::HasParameter(std::string_view name) const {
  return FindParameter(name) != nullptr;
}

// Searches by name and stores the position in `id`, or -1 when the name is unknown. The returned
// pointer leads into the parameter list, so it lasts only as long as that list keeps its storage.
AnimatorParameter* Animator::FindAnew(ParameterId& id) {
  AnimatorParameter* items = parameters.Items();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (items[i].name == id.name_) {
      id.index_ = static_cast<int>(i);
      return &items[i];
    }
  }
  id.index_ = -1;
  Warn(" has no parameter named '" + id.name() + "'");
  return nullptr;
}

const AnimatorParameter* Animator::FindParameter(std::string_view name) const {
  for (const auto& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

const std::string& Animator::currentState() const {
  return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[current_].name
                                                                     : kNoState;
}

int Animator::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Compares only the address and size of each list. That covers the pointers the index holds into
// `transitions`, which dangle once the list moves; a changed number of conditions inside a
// transition is caught in Advance.
bool Animator::IndexIsCurrent() const {
  return index_.parameters == parameters.data() && index_.states == states.data() &&
         index_.transitions == transitions.data() && index_.sizes[0] == parameters.size() &&
         index_.sizes[1] == states.size() && index_.sizes[2] == transitions.size();
}

// Lists for every state the transitions that can leave it, with target and parameter names
// resolved to positions, so that a frame compares no strings. An unknown name becomes -1.
void Animator::BuildIndex() {
  // Read through const views: indexing writes none of the lists.
  const ParameterList& parameters = std::as_const(this->parameters);
  const auto& states = std::as_const(this->states);
  const auto& transitions = std::as_const(this->transitions);
  index_.parameters = parameters.data();
  index_.states = states.data();
  index_.transitions = transitions.data();
  index_.sizes[0] = Size32(parameters.size());
  index_.sizes[1] = Size32(states.size());
  index_.sizes[2] = Size32(transitions.size());
  index_.tests.assign(states.size(), {});
  const auto resolve = [this, &parameters](const AnimatorTransition& t) {
    Resolved r;
    r.transition = &t;
    r.to = FindState(t.to);
    for (const auto& c : t.conditions) {
      const AnimatorParameter* p = FindParameter(c.parameter);
      r.parameters.push_back(p == nullptr ? -1 : static_cast<int>(p - parameters.data()));
    }
    return r;
  };
  for (std::size_t s = 0; s < states.size(); ++s) {
    const std::string& name = states[s].name;
    // Any-state transitions come first, then the state's own, each group in authored order. With
    // A->B, any->C and A->D authored in that order, state A tests any->C, A->B, A->D, and C is
    // left with none of them.
    for (const bool anyState : {true, false}) {
      for (const auto& t : transitions) {
        const bool fromAny = t.from == std::string_view(kAnyState);
        if (fromAny != anyState || (!fromAny && t.from != name)) continue;
        if (fromAny && t.to == name) continue;  // an any-state arrow never re-enters
        index_.tests[s].push_back(resolve(t));
      }
    }
  }
}

// All conditions must match, and with onClipEnd the state's time must also have reached the clip
// length. A transition with neither holds in the first frame that tests it.
bool Animator::Holds(const Resolved& r, const AnimatorState& state) const {
  if (r.transition->onClipEnd && stateTime_ < state.clipLength) return false;
  // Unknown parameters were reported when the machine was created; they never hold.
  const auto& conditions = r.transition->conditions;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const int p = r.parameters[i];
    if (p < 0 || parameters[p].value != conditions[i].value) return false;
  }
  return true;
}

void Animator::Enter(int state) {
  current_ = state;
  stateTime_ = 0;
}

// Waking comes first, so that the slept time is added while the machine still counts as asleep.
// Dropping the index and the quiet result makes the next Advance resolve and test everything
// again.
void Animator::StructureChanged() {
  if (asleep_) Wake();
  index_ = Index{};
  quiet_ = false;
}

void Animator::FetchSelf() const {
  // The parameters of a list too long to be kept inside are not asked for: finding them would
  // wait for the line that says where they are.
  const auto* start = reinterpret_cast<const char*>(this);
  FetchLines(start, static_cast<std::size_t>(reinterpret_cast<const char*>(&index_.tests) - start),
             kSelfLines);
}

// Bit i is the value of parameter i. For true, false, true, true, true the first four give 1 + 4 +
// 8 = 13 and the fifth adds 1 << 4, making 29. Parameters past the 64th have no bit, which is why
// callers trust the result only for lists of at most 64.
uint64_t Animator::ParameterBits() const {
  // Four at a time and without a branch per parameter: a quiet frame reads every value, and
  // which are set is the game's to change at any frame.
  const AnimatorParameter* p = parameters.data();
  const AnimatorParameter* end = p + std::min<std::size_t>(parameters.size(), 64);
  uint64_t bits = 0;
  unsigned shift = 0;
  for (; end - p >= 4; p += 4, shift += 4) {
    const uint64_t four = uint64_t{p[0].value} | uint64_t{p[1].value} << 1 |
                          uint64_t{p[2].value} << 2 | uint64_t{p[3].value} << 3;
    bits |= four << shift;
  }
  for (; p != end; ++p, ++shift) bits |= uint64_t{p->value} << shift;
  return bits;
}

// A machine without a valid state has no time to count and may sleep at once. Otherwise the last
// Advance must have found nothing to take and nothing may have changed since. A transition waiting
// for the clip's end rules sleep out, because time alone could make it hold. A machine that has
// just changed state is not quiet, so it is visited at least once more.
bool Animator::MaySleep() const {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return true;  // no clock
  return quiet_ && !quietTestsClipEnd_ && quietState_ == current_ && parameters.size() <= 64 &&
         IndexIsCurrent() && quietBits_ == ParameterBits();
}

void Animator::Wake() {
  system_->Wake(*this);
}

// The stored time stands still during sleep; this adds the missed steps without changing it.
// Asleep since frame count 10 and asked at 13 between walks, it adds three steps; asked during the
// 13th phase before its turn, only two.
float Animator::SleptStateTime() const {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return stateTime_;
  return system_->clock_.Add(stateTime_, sleptAt_, system_->CountedUpTo(*this));
}

// Time is added before the tests, so a clip of 0.5 s with steps of 0.25 s counts as ended in the
// second frame. At most one transition is taken per call; the new state's own are first tested in
// the next.
void Animator::Advance(float dt) {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
  stateTime_ += dt;
  const uint64_t bits = ParameterBits();
  const bool indexed = IndexIsCurrent();
  // Nothing a transition tests has changed since a frame in which none held. The state's clip
  // (another place in memory) matters only when one of its transitions waits for the clip's end:
  // a state looping its clip until a parameter changes is not read at all.
  if (quiet_ && indexed && parameters.size() <= 64 && quietState_ == current_ &&
      quietBits_ == bits) {
    if (!quietTestsClipEnd_) return;
    const AnimatorState& state = std::as_const(states)[current_];
    // Time moves on every frame, but the tests see only whether the clip has ended. While that
    // answer and the length match the recorded ones, the quiet result still stands.
    if (quietClipEnded_ == (stateTime_ >= state.clipLength) &&
        quietClipLength_ == state.clipLength) {
      return;
    }
  }
  const AnimatorState& state = std::as_const(states)[current_];
  const bool clipEnded = stateTime_ >= state.clipLength;
  if (!indexed) BuildIndex();
  const Resolved* taken = nullptr;
  bool testsClipEnd = false;
  // The second attempt is for a stale index only: it repeats the tests after a rebuild. BuildIndex
  // replaces the entries `taken` would point to, so it runs only while `taken` is null.
  // `testsClipEnd` may stay true from the stale pass, which costs some extra checks but skips
  // none.
  for (int attempt = 0; attempt < 2 && taken == nullptr; ++attempt) {
    bool stale = false;
    for (const Resolved& r : index_.tests[current_]) {
      testsClipEnd = testsClipEnd || r.transition->onClipEnd;
      // A transition whose conditions were added or removed since: index the machine again.
      if (r.parameters.size() != r.transition->conditions.size()) {
        stale = true;
        break;
      }
      if (Holds(r, state)) {
        taken = &r;
        break;
      }
    }
    if (!stale) break;
    BuildIndex();
  }
  // Everything the tests depended on is recorded together; the early return above and MaySleep
  // compare against these values.
  quiet_ = taken == nullptr;
  if (quiet_) {
    quietState_ = current_;
    quietBits_ = bits;
    quietClipEnded_ = clipEnded;
    quietClipLength_ = state.clipLength;
    quietTestsClipEnd_ = testsClipEnd;
    return;
  }
  const int next = taken->to;
  // The machine stays in its state and is not quiet, so the transition is tested again next frame.
  if (next < 0) {
    Warn(" has no state named '" + taken->transition->to + "'");
    return;
  }
  // The hooks may set parameters or even change the states list: run them over a copy after
  // the state has changed, so they see the machine in its new state.
  const std::vector<Ref<Component>> hooks = state.exitHooks;
  Enter(next);
  for (const auto& hook : hooks) {
    // A hook whose component is gone is skipped.
    if (Component* c = hook.get()) EngineHooks::StateExit(*c, *this);
  }
}

// Reports unknown parameters once here, since Holds treats them silently as not matching. An empty
// `defaultState` means the first state, and an unknown one falls back to it with a warning.
// Entering the start state runs no hooks.
void Animator::OnCreate() {
  for (const auto& t : std::as_const(transitions)) {
    for (const auto& c : t.conditions) {
      if (!HasParameter(c.parameter)) {
        Warn(": transition to '" + t.to + "' tests unknown parameter '" + c.parameter + "'");
      }
    }
  }
  if (states.empty()) return;
  int start = defaultState.empty() ? 0 : FindState(defaultState);
  if (start < 0) {
    Warn(" has no state named '" + defaultState + "'; starting in '" +
         std::as_const(states).front().name + "'");
    start = 0;
  }
  Enter(start);
}

// Joining again after a deactivation keeps the state and its time but gives a new rank, behind the
// machines already listed.
void Animator::OnActivated() {
  scene().System<AnimationSystem>().Add(*this);
}

// Removal also settles the time of a sleeping machine, so no slept frames are lost.
void Animator::OnDeactivated() {
  if (auto* system = scene().FindSystem<AnimationSystem>()) system->Remove(*this);
}

// Like the other readers here, it fills a fresh value and assigns it whole at the end, so nothing
// of the old `out` survives.
void FieldCodec<AnimatorParameter>::Read(const nlohmann::json& v, AnimatorParameter& out,
                                         FieldReader& r) {
  if (!v.is_object()) r.Fail("a parameter {\"name\", \"value\"}");
  std::string name;
  AnimatorParameter p;
  ReadMember(v, "name", name, r, true);
  ReadMember(v, "value", p.value, r);
  p.name = name;
  out = p;
}

nlohmann::json FieldCodec<AnimatorParameter>::Write(const AnimatorParameter& p) {
  return {{"name", p.name.str()}, {"value", p.value}};
}

void FieldCodec<AnimatorState>::Read(const nlohmann::json& v, AnimatorState& out, FieldReader& r) {
  if (!v.is_object()) r.Fail("a state {\"name\", \"clipLength\", \"loop\", \"exitHooks\"}");
  AnimatorState s;
  ReadMember(v, "name", s.name, r, true);
  ReadMember(v, "clipLength", s.clipLength, r);
  ReadMember(v, "loop", s.loop, r);
  ReadMember(v, "exitHooks", s.exitHooks, r);
  out = std::move(s);
}

// Uses the same keys as Read; the hooks go through the codec for component references.
nlohmann::json FieldCodec<AnimatorState>::Write(const AnimatorState& s) {
  return {{"name", s.name},
          {"clipLength", s.clipLength},
          {"loop", s.loop},
          {"exitHooks", FieldCodec<std::vector<Ref<Component>>>::Write(s.exitHooks)}};
}

void FieldCodec<AnimatorCondition>::Read(const nlohmann::json& v, AnimatorCondition& out,
                                         FieldReader& r) {
  if (!v.is_object()) r.Fail("a condition {\"parameter\", \"value\"}");
  AnimatorCondition c;
  ReadMember(v, "parameter", c.parameter, r, true);
  ReadMember(v, "value", c.value, r);
  out = std::move(c);
}

nlohmann::json FieldCodec<AnimatorCondition>::Write(const AnimatorCondition& c) {
  return {{"parameter", c.parameter}, {"value", c.value}};
}

void FieldCodec<AnimatorTransition>::Read(const nlohmann::json& v, AnimatorTransition& out,
                                          FieldReader& r) {
  if (!v.is_object()) r.Fail("a transition {\"from\", \"to\", \"conditions\", \"onClipEnd\"}");
  AnimatorTransition t;
  ReadMember(v, "from", t.from, r, true);
  ReadMember(v, "to", t.to, r, true);
  ReadMember(v, "conditions", t.conditions, r);
  ReadMember(v, "onClipEnd", t.onClipEnd, r);
  out = std::move(t);
}

// `from` is written as authored, so an any-state transition keeps its marker and is expanded per
// state only in BuildIndex.
nlohmann::json FieldCodec<AnimatorTransition>::Write(const AnimatorTransition& t) {
  return {{"from", t.from},
          {"to", t.to},
          {"conditions", FieldCodec<std::vector<AnimatorCondition>>::Write(t.conditions)},
          {"onClipEnd", t.onClipEnd}};
}

}  // namespace motorcade
