/*
 * Rolls dice whose result is chosen beforehand. Throw runs the whole physics simulation at once
 * and records each body's path, then turns the model inside the body so that the wanted face is up
 * at the end. FixedUpdate plays the recording back, and Update waits a moment before it calls the
 * completion callback. The timer, replay flag and callback link these steps, so Setup must have
 * run before a Roll, and both Roll and HideDice replace whatever sequence is running.
 */
#include "liveops/dice/DiceRoller.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "foundation/SmartPool.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"

using engine::Quat;
using engine::Vec3;

namespace {
// Model angles that put each face on top while the body has no turn.
const std::map<int, Vec3> kDirectionEulerAngles = {
    {1, {-90, 0, 0}}, {2, {0, 0, 0}}, {3, {0, 0, -90}}, {4, {0, 0, 90}}, {5, {180, 0, 0}}, {6, {90, 0, 0}}};
// Die faces as text glyphs.
const char* kFaceGlyphs[] = {"", "\xE2\x9A\x80", "\xE2\x9A\x81", "\xE2\x9A\x82", "\xE2\x9A\x83", "\xE2\x9A\x84",
                             "\xE2\x9A\x85"};
}  // namespace

// The model's own turn is applied first and the body's after it. Throw relies on this order when
// it solves for the model's turn.
Quat DiceModel::WorldRotation() const {
  Quat body;
  if (auto* p = gameObject()->Parent())
    if (auto* rb = p->GetComponent<engine::Rigidbody>()) body = rb->rotation();
  return body * localRotation;
}

// Runs after the frame's updates, so the picture follows the pose they left.
void DiceView::LateUpdate() { Refresh(); }

void DiceView::Refresh() {
  auto* rb = body.Get();
  auto* m = model.Get();
  if (!rb || !m) return;
  // The board camera looks down on the table, slightly tilted: z runs up the screen and
  // height lifts the die a little and makes it bigger.
  Vec3 p = rb->position();
  auto* go = gameObject();
  go->localPosition = {p.x * pixelsPerUnit, -p.z * pixelsPerUnit + p.y * pixelsPerUnit * 0.35f, 0};
  // Grows by 6% per unit of height above 0.5, the centre height of a resting die: at y = 1.5 the
  // factor is 1.06. A model that is not shown gets scale 0.
  float s = m->shown ? m->scale * (1.0f + 0.06f * std::max(0.0f, p.y - 0.5f)) : 0;
  go->localScale = {s, s, 1};
  Quat r = m->WorldRotation();
  // The turn about the vertical axis, seen from above.
  Vec3 fwd = r * Vec3{1, 0, 0};
  Vec3 up = r * Vec3{0, 1, 0};
  // An axis that points nearly straight up has too short a projection on the table to give a
  // steady angle, so the other axis is used then.
  Vec3 side = std::fabs(up.y) > 0.7f ? fwd : up;
  go->localRotation = std::atan2(side.z, side.x) * 57.2957795f;
  if (auto* f = face.Get())
    if (auto* t = f->GetComponent<engine::Text>()) t->text = kFaceGlyphs[DiceThrower::TopFace(r)];
}

// --- DiceThrower ---

std::mt19937& DiceThrower::Rng() { return random ? *random : ToolHelper::Random(); }

// Needs the bodies already listed and placed. A missing body still gets an entry, which keeps the
// indexes aligned; the gravity applies to the whole physics world.
void DiceThrower::Setup() {
  originPos.clear();
  for (auto& rb : rigids) originPos.push_back(rb ? rb->position() : Vec3{});
  paths.resize(rigids.size());
  GetWorld().GetService<engine::PhysicsWorld>().SetGravity({0, -25, 0});
}

// An unknown face gives no turn, which equals the entry for 2, so asking for 0 or 7 would show a
// 2.
Quat DiceThrower::SetDiceFace(int face) {
  auto it = kDirectionEulerAngles.find(face);
  return it == kDirectionEulerAngles.end() ? Quat{} : Quat::Euler(it->second);
}

// Picks the face whose normal points highest. With no turn, face 2 scores 1 and face 5 scores -1,
// so the answer is 2. The start value -2 lies below any possible score, and on a tie the lower
// number stays.
int DiceThrower::TopFace(Quat r) {
  int best = 1;
  float bestUp = -2;
  for (int f = 1; f <= 6; ++f) {
    // The face's own normal on the die: where its table turn takes the up direction from.
    Vec3 n = SetDiceFace(f).Inverse() * Vec3{0, 1, 0};
    float up = (r * n).y;
    if (up > bestUp) {
      bestUp = up;
      best = f;
    }
  }
  return best;
}

// Kind k switches on look k - 1 and the rest off; a kind outside the list leaves no look on.
void DiceThrower::SetType(int kind) {
  for (auto& looks : goTypes)
    for (size_t i = 0; i < looks.size(); ++i)
      if (auto* go = looks[i].Get()) go->SetActive(static_cast<int>(i) == kind - 1);
}

// Returns one of four spots, 1 unit either way from the centre in x and z, with the height left to
// the subclass. It serves both for aiming and for the point where the push acts. The null check
// comes first, so YOffset may use the box freely.
Vec3 DiceThrower::GetRandomPointInCollider(engine::BoxCollider* box) {
  if (!box) {
    engine::Log::Error("BoxCollider component is missing.");
    return {};
  }
  std::bernoulli_distribution side(0.5);
  Vec3 c = box->BoundsCenter();
  c.x += side(Rng()) ? 1.0f : -1.0f;
  c.z += side(Rng()) ? 1.0f : -1.0f;
  c.y += YOffset(box);
  return c;
}

float DiceRoller::YOffset(engine::BoxCollider*) {
  std::bernoulli_distribution side(0.5);
  return side(Rng()) ? 1.0f : -1.0f;
}

// Spreads over the middle half of the box: a height of 2 gives -0.5 to 0.5. A flat box gives 0.
float Dice2Roller::YOffset(engine::BoxCollider* box) {
  float h = box->BoundsSize().y * 0.25f;
  std::uniform_real_distribution<float> d(-h, h);
  return h > 0 ? d(Rng()) : 0.0f;
}

// Simulates the throw to its end within this call and returns the number of steps. The bodies must
// be non-kinematic, and they are left at the end of their paths.
int DiceThrower::CalculateTrajectory(const std::vector<Vec3>& directions) {
  auto& physics = GetWorld().GetService<engine::PhysicsWorld>();
  const int n = DiceCount();
  paths.resize(n);
  for (auto& p : paths) {
    p.Clear();
    p.positions.reserve(kMaxSamples);
    p.rotations.reserve(kMaxSamples);
  }
  // Only the explicit Simulate calls below may advance the world now; automatic steps would move
  // the bodies off their recorded paths.
  physics.autoSimulation = false;
  for (int i = 0; i < n; ++i) {
    auto* rb = rigids[i].Get();
    if (!rb) continue;
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    rb->SetPose(rb->position(), rb->rotation());
    rb->WakeUp();
    Vec3 at = GetRandomPointInCollider(i < static_cast<int>(boxCollider.size()) ? boxCollider[i].Get() : nullptr);
    Vec3 dir = i < static_cast<int>(directions.size()) ? directions[i] : Vec3{};
    float len = dir.Length();
    // Only the direction counts, since forceAmount sets the strength. A direction of almost no
    // length gives no push instead of a division by zero.
    Vec3 unit = len > 1e-5f ? dir * (1.0f / len) : Vec3{};
    // The point lies away from the die's centre, so the push also makes it spin.
    rb->AddForceAtPosition(unit * forceAmount, at, engine::ForceMode::VelocityChange);
  }
  auto record = [&] {
    for (int i = 0; i < n; ++i)
      if (auto* rb = rigids[i].Get()) {
        paths[i].positions.push_back(rb->position());
        paths[i].rotations.push_back(rb->rotation());
      }
  };
  auto asleep = [&] {
    for (int i = 0; i < n; ++i)
      if (auto* rb = rigids[i].Get(); rb && !rb->IsSleeping()) return false;
    return true;
  };
  // The start pose is sample 0, so a throw that sleeps after 80 steps has 81 samples.
  record();
  int steps = 0;
  auto full = [&] {
    for (auto& p : paths)
      if (p.Count() >= kMaxSamples) return true;
    return false;
  };
  // The sample limit ends the loop for dice that do not come to rest. Missing bodies count as
  // asleep and cannot hold it up.
  while (!full()) {
    physics.Simulate(timeStep);
    ++steps;
    record();
    if (asleep()) break;
  }
  return steps;
}

void DiceThrower::ReturnToOrigin() {
  // 9999 means idle: Update does nothing until a throw ends and sets a real delay.
  timerDisappear = 9999;
  for (int i = 0; i < DiceCount(); ++i) {
    if (auto* rb = rigids[i].Get()) {
      rb->SetPose(i < static_cast<int>(originPos.size()) ? originPos[i] : Vec3{}, Quat{});
      if (!rb->isKinematic()) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
      }
    }
    if (i < static_cast<int>(tfDice.size()))
      if (auto* m = tfDice[i].Get()) {
        // A shrink still running would undo the reset.
        engine::Tweens::Kill(m);
        m->localRotation = Quat{};
        m->scale = 1;
      }
  }
}

void DiceThrower::Throw(const std::vector<int>& faces) {
  const int n = DiceCount();
  for (auto& rb : rigids)
    if (rb) rb->SetKinematic(false);
  std::vector<Vec3> dirs;
  for (int i = 0; i < n; ++i) {
    auto* box = i < static_cast<int>(throwVector.size()) ? throwVector[i].Get() : nullptr;
    Vec3 target = GetRandomPointInCollider(box);
    auto* rb = rigids[i].Get();
    dirs.push_back(rb ? target - rb->position() : Vec3{});
    if (i < static_cast<int>(tfDice.size()))
      if (auto* m = tfDice[i].Get()) m->shown = false;
  }
  CalculateTrajectory(dirs);
  for (int i = 0; i < n; ++i) {
    auto* rb = rigids[i].Get();
    if (!rb) continue;
    // The simulation left the body at its landing pose, so it goes back to the start for the
    // replay.
    rb->SetPose(i < static_cast<int>(originPos.size()) ? originPos[i] : Vec3{}, Quat{});
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    auto& path = paths[i];
    Quat last = path.rotations.empty() ? Quat{} : path.rotations.back();
    if (i < static_cast<int>(tfDice.size()))
      if (auto* m = tfDice[i].Get()) {
        int face = i < static_cast<int>(faces.size()) ? faces[i] : 1;
        // World turn is body times model, so at rest last * (last inverse * wanted) leaves exactly
        // the wanted turn, however the body landed. The offset stays fixed during the flight, so
        // there is no jump at the end.
        m->localRotation = (last.Inverse() * SetDiceFace(face)).Normalized();
        m->shown = true;
      }
  }
  replayIndex = 0;
  playbackStartTime = static_cast<float>(GetWorld().fixedTime());
  // The first die's path sets the length of the replay for all of them.
  isReplaying = DiceCount() > 0 && !paths.empty() && paths[0].Count() > 0;
  if (isReplaying && paths[0].Count() == 1) {
    // Nothing to blend: the single sample is already the end.
    isReplaying = false;
    timerDisappear = 0.3f;
  }
}

void DiceThrower::FixedUpdate() {
  if (!isReplaying || paths.empty()) return;
  const int count = paths[0].Count();
  if (replayIndex >= count - 1) return;
  float now = static_cast<float>(GetWorld().fixedTime());
  // Time since the current sample, divided by timeStep below, gives the blend: half a timeStep
  // gives 0.5. At 1 or more the index moves on by one sample and the clock restarts.
  float t = std::fmod(playbackSpeed * (now - playbackStartTime), timeStep * count);
  float f = t / timeStep;
  int next = std::min(replayIndex + 1, count - 1);
  float k = engine::Clamp01(f);
  for (int i = 0; i < DiceCount(); ++i) {
    auto* rb = rigids[i].Get();
    if (!rb || i >= static_cast<int>(paths.size())) continue;
    auto& p = paths[i];
    // Clamped per die, so a shorter path holds its last pose; an empty one gives -1 and is
    // skipped.
    int a = std::min(replayIndex, p.Count() - 1), b = std::min(next, p.Count() - 1);
    if (a < 0) continue;
    rb->SetPose(engine::LerpVec(p.positions[a], p.positions[b], k), Quat::Slerp(p.rotations[a], p.rotations[b], k));
  }
  if (f >= 1) {
    replayIndex = next;
    playbackStartTime = now;
  }
  if (replayIndex >= count - 1) {
    isReplaying = false;
    timerDisappear = 0.3f;
    for (auto& rb : rigids)
      if (rb) {
        // Cleared before automatic physics resumes, so the dice stay where the replay left them.
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
      }
    GetWorld().GetService<engine::PhysicsWorld>().autoSimulation = true;
  }
}

void DiceThrower::Update() {
  if (timerDisappear >= 9999) return;
  if (timerDisappear > 0) timerDisappear -= static_cast<float>(GetWorld().deltaTime());
  if (timerDisappear > 0) return;
  GetWorld().GetService<engine::PhysicsWorld>().autoSimulation = false;
  if (!onComplete) return;
  // The callback is moved out and cleared before it runs. The timer stays expired, so otherwise
  // the next frame would call it again.
  auto done = std::move(onComplete);
  onComplete = nullptr;
  for (auto& rb : rigids)
    if (rb) rb->SetKinematic(true);
  if (!pfEffectDice.empty())
    if (auto* pool = TryInstance<SmartPool>())
      for (auto& m : tfDice)
        if (m) pool->Spawn(pfEffectDice, m->gameObject()->WorldPosition(), 0);
  done();
}

// A sequence stopped before its throw takes its own callback with it, so that one is not called.
void DiceThrower::Roll(std::vector<int> faces, float force, std::function<void()> done) {
  gameObject()->SetActive(true);
  if (routine_) GetWorld().StopRoutine(routine_);
  routine_ = StartRoutine(RollSequence(std::move(faces), force, std::move(done)));
}

engine::Routine DiceThrower::RollSequence(std::vector<int> faces, float force, std::function<void()> done) {
  for (auto& rb : rigids)
    if (rb) rb->SetKinematic(true);
  forceAmount = force;
  for (auto& m : tfDice)
    if (m) engine::Tweens::To([mm = m.Get()] { return mm->scale; }, [mm = m.Get()](float v) { mm->scale = v; }, 0.0f, 0.25f)
        .SetTarget(m.Get());
  // Matches the length of the shrink tween, so the dice jump back to the start only once they have
  // vanished.
  co_await engine::WaitForSeconds(0.25);
  ReturnToOrigin();
  co_await engine::WaitForSeconds(0.5);
  // Set only after ReturnToOrigin has made the timer idle; with a timer still expired from the
  // last throw, Update would call it before the dice move.
  onComplete = std::move(done);
  Throw(faces);
  co_await engine::WaitForSeconds(0.45);
  if (auto* audio = AudioController::Instance()) audio->PlaySoundEvent1001(acRoll);
  routine_ = 0;
}

// An inactive roller calls back within this call, an active one only after the shrink, so callers
// must cope with both.
void DiceThrower::HideDice(std::function<void()> onHidden) {
  if (!gameObject()->ActiveInHierarchy()) {
    if (onHidden) onHidden();
    return;
  }
  if (routine_) GetWorld().StopRoutine(routine_);
  routine_ = StartRoutine(HideSequence(std::move(onHidden)));
}

engine::Routine DiceThrower::HideSequence(std::function<void()> onHidden) {
  for (auto& rb : rigids)
    if (rb) rb->SetKinematic(true);
  for (auto& m : tfDice)
    if (m) engine::Tweens::To([mm = m.Get()] { return mm->scale; }, [mm = m.Get()](float v) { mm->scale = v; }, 0.0f, 0.25f)
        .SetTarget(m.Get());
  // Slightly longer than the 0.25 s tween, so the shrink can finish first.
  co_await engine::WaitForSeconds(0.26);
  ReturnToOrigin();
  isReplaying = false;
  onComplete = nullptr;
  // Cleared before the callback, so that code called from it finds no routine to stop.
  routine_ = 0;
  if (onHidden) onHidden();
  // Comes after onHidden, so the callback must not start a roll on this same roller: it would be
  // switched off at once.
  gameObject()->SetActive(false);
}
