#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/machine_list.h"
#include "engine/animation/parameter_list.h"
#include "engine/animation/parameter_name.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace motorcade {

class AnimationSystem;

struct AnimatorState {
  std::string name;
  float clipLength = 1;  // seconds the state's clip lasts
  bool loop = true;      // the clip starts over at its end (the end still counts, once reached)
  // Components whose OnStateExit(Animator&) runs once each time this state is left.
  std::vector<Ref<Component>> exitHooks;
};

struct AnimatorCondition {
  std::string parameter;
  bool value = true;  // the transition needs the parameter to have this value
};

struct AnimatorTransition {
  std::string from;  // state name, or "*" for any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool onClipEnd = false;  // also wait until the state's clip has played to its length once
};

// An animation state machine driven by boolean parameters. In the animation phase of each
// frame it takes at most one transition: the first in authored order, any-state ones first,
// whose conditions hold. Leaving a state runs its exit hooks. A disabled Animator is frozen.
// The lists are the machine's structure: it resolves their names (states, transitions' ends,
// conditions' parameters) to indexes when it first runs, and a machine in which nothing held is
// tested again only once a parameter's value, its state or its clip's end (reached or not)
// differs from that frame. Code that changes the structure after the machine has run calls
// StructureChanged(); a list that grew or shrank is noticed without it. A machine in which
// nothing held and whose state waits for no clip's end has nothing to do but count its state's
// time: the animation system lets it sleep, unvisited, and it wakes when any of its lists may be
// written (a parameter set to a new value, an element reached for writing, a list grown or
// assigned), when it is switched off or told StructureChanged(), its time caught up frame by
// frame as it would have run. Cache-line aligned: what a quiet frame reads (its state, its
// parameters, kept inside it, and the lists' bounds) is its first five lines, found from its
// address alone (see FetchSelf).
class alignas(kCacheLine) Animator : public Component {
 private:
  // The machine's state first, in the line it shares with the base and the parameters' count.
  int current_ = -1;
  float stateTime_ = 0;
  // What the last frame in which no transition held saw; `quiet_` is false after any other.
  int quietState_ = -1;
  bool quiet_ = false;
  bool quietClipEnded_ = false;
  bool quietTestsClipEnd_ = false;  // the quiet state has a transition waiting for the clip's end
  bool inAnimationSystem_ = false;  // listed by the scene's animation system
  bool asleep_ = false;             // listed, but not visited until something wakes it

 public:
  static constexpr const char* kAnyState = "*";

  Animator();

  // Up to eight in the two lines after the first (a longer list lives on the heap).
  ParameterList parameters;

 private:
  uint64_t quietBits_ = 0;
  float quietClipLength_ = 0;

 public:
  MachineList<AnimatorState> states;
  MachineList<AnimatorTransition> transitions;

  // An unknown name logs a warning and changes nothing.
  void SetBool(std::string_view name, bool value);
  // An unknown name logs a warning and reads false.
  [[nodiscard]] bool GetBool(std::string_view name) const;
  [[nodiscard]] bool HasParameter(std::string_view name) const;
  // A parameter named once, for code that sets or reads it every frame: it finds its place in
  // an animator's list on first use and keeps it. Setting by it is one indexed store, checked
  // against the name kept at that place (the same cache line); a place that no longer holds the
  // name (another animator, a list edited or reordered) is found again by name. A name the
  // animator lacks warns and changes nothing, as by name.
  class ParameterId {
   public:
    ParameterId() = default;
    explicit ParameterId(ParameterName name) : name_(name) {}
    [[nodiscard]] const std::string& name() const { return name_.str(); }

   private:
    friend class Animator;
    ParameterName name_;
    int index_ = -1;  // where it was last found; -1: not yet, or not there
  };
  // A set that changes nothing leaves the list's memory untouched (not even marked written), so
  // a crowd that sets its parameters every frame dirties nothing between its transitions.
  void SetBool(ParameterId& id, bool value) {
    if (AnimatorParameter* p = Find(id); p != nullptr && p->value != value) {
      if (asleep_) Wake();
      p->value = value;
    }
  }
  [[nodiscard]] bool GetBool(ParameterId& id) {
    const AnimatorParameter* p = Find(id);
    return p != nullptr && p->value;
  }

  // The current state's name (empty when the machine has no states).
  [[nodiscard]] const std::string& currentState() const;
  [[nodiscard]] bool IsInState(std::string_view name) const { return currentState() == name; }
  // Seconds since the current state was entered.
  [[nodiscard]] float stateTime() const { return asleep_ ? SleptStateTime() : stateTime_; }

  // The animation phase: time moves on by `dt`, then at most one transition is taken.
  void Advance(float dt);
  // States, transitions or conditions were edited: resolve the names again before the next step.
  void StructureChanged();

 protected:
  void OnCreate() override;
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  [[nodiscard]] int FindState(std::string_view name) const;
  [[nodiscard]] const AnimatorParameter* FindParameter(std::string_view name) const;
  // The parameter `id` names, at its kept place or found anew (warning when there is none).
  AnimatorParameter* Find(ParameterId& id) {
    const auto i = static_cast<std::size_t>(id.index_);
    AnimatorParameter* items = parameters.Items();
    if (i < parameters.size() && items[i].name == id.name_) return &items[i];
    return FindAnew(id);
  }
  AnimatorParameter* FindAnew(ParameterId& id);
  // The transitions each state tests, in the order they are tested, with names resolved.
  struct Resolved {
    const AnimatorTransition* transition = nullptr;
    int to = -1;                  // state index, -1: no such state
    std::vector<int> parameters;  // per condition: parameter index, -1: no such parameter
  };
  struct Index {
    const void* parameters = nullptr;  // the lists it was built from, and their sizes
    const void* states = nullptr;
    const void* transitions = nullptr;
    uint32_t sizes[3] = {0, 0, 0};
    std::vector<std::vector<Resolved>> tests;  // by state index
  };
  [[nodiscard]] bool IndexIsCurrent() const;
  void BuildIndex();
  [[nodiscard]] bool Holds(const Resolved& r, const AnimatorState& state) const;
  void Enter(int state);
  // Logs "Animator on '<object>'" followed by `what`.
  void Warn(const std::string& what) const;

  friend class AnimationSystem;
  friend void animation_detail::ListWritten(Animator* owner);

  // Nothing it reads can change its next frames but its lists and its switch, which wake it:
  // until then each frame would only count the state's time.
  [[nodiscard]] bool MaySleep() const;
  // Out of its sleep: its state's time caught up, listed to be visited again.
  void Wake();
  // The state's time it would have counted by now.
  [[nodiscard]] float SleptStateTime() const;

  // The values of the first 64 parameters as bits (bit i: parameter i).
  [[nodiscard]] uint64_t ParameterBits() const;

  // Asks the memory for the part of the Animator that a quiet frame reads: from its start to
  // the state tests, which come last.
  void FetchSelf() const;

  Index index_;
  AnimationSystem* system_ = nullptr;  // the one it is listed by
  uint64_t rank_ = 0;                  // its place in the system's order (of listing)
  uint64_t sleptAt_ = 0;               // the first of the system's frames it has not counted

 public:
  std::string defaultState;  // the state at the start (read once); empty: the first state
};

template <>
struct FieldCodec<AnimatorParameter> {
  static std::string TypeName() { return "animator parameter"; }
  static void Read(const nlohmann::json& v, AnimatorParameter& out, FieldReader& r);
  static nlohmann::json Write(const AnimatorParameter& p);
};

// Read and written as a list of parameters.
template <>
struct FieldCodec<ParameterList> {
  using AsVector = FieldCodec<std::vector<AnimatorParameter>>;
  static std::string TypeName() { return AsVector::TypeName(); }
  static void Read(const nlohmann::json& v, ParameterList& out, FieldReader& r) {
    std::vector<AnimatorParameter> items;
    AsVector::Read(v, items, r);
    out = items;
  }
  static nlohmann::json Write(const ParameterList& list) {
    return AsVector::Write(std::vector<AnimatorParameter>(list.begin(), list.end()));
  }
};

// Read and written as the list it holds.
template <class T>
struct FieldCodec<MachineList<T>> {
  using AsVector = FieldCodec<std::vector<T>>;
  static std::string TypeName() { return AsVector::TypeName(); }
  static void Read(const nlohmann::json& v, MachineList<T>& out, FieldReader& r) {
    std::vector<T> items;
    AsVector::Read(v, items, r);
    out = std::move(items);
  }
  static nlohmann::json Write(const MachineList<T>& list) { return AsVector::Write(list.items()); }
};

template <>
struct FieldCodec<AnimatorState> {
  static std::string TypeName() { return "animator state"; }
  static void Read(const nlohmann::json& v, AnimatorState& out, FieldReader& r);
  static nlohmann::json Write(const AnimatorState& s);
};

template <>
struct FieldCodec<AnimatorCondition> {
  static std::string TypeName() { return "animator condition"; }
  static void Read(const nlohmann::json& v, AnimatorCondition& out, FieldReader& r);
  static nlohmann::json Write(const AnimatorCondition& c);
};

template <>
struct FieldCodec<AnimatorTransition> {
  static std::string TypeName() { return "animator transition"; }
  static void Read(const nlohmann::json& v, AnimatorTransition& out, FieldReader& r);
  static nlohmann::json Write(const AnimatorTransition& t);
};

}  // namespace motorcade
