#pragma once
#include <memory>
#include <set>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Camera;
class GameObject;

// One finger on the screen (the mouse with its left button held is finger 0).
struct Finger {
  int index = 0;
  Vec2 screenPosition;
  Vec2 lastScreenPosition;   // at the end of the previous frame
  Vec2 startScreenPosition;
  bool startedOverGui = false;
  bool set = true;           // still down
  bool down = false, up = false;  // went down / up in this frame
  double age = 0;            // seconds held
  bool held = false;         // the hold gesture fired
  bool old = false;          // held past the tap time or moved past the tap distance
  Vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
  // The world point under the finger, `distance` in front of the camera (main camera when null).
  Vec3 GetWorldPosition(float distance, const Camera* camera = nullptr) const;
};

// Chooses the fingers a gesture listens to.
class FingerFilter {
 public:
  bool ignoreStartedOverGui = true;
  int requiredFingerCount = 0;  // 0: any
  Ref<GameObject> requiredSelectable;  // only fingers that selected this object
  void AddFinger(Finger* f);
  void RemoveFinger(Finger* f);
  void RemoveAllFingers();
  std::vector<Finger*> GetFingers(bool ignoreUpFingers = false) const;

 private:
  std::vector<int> manual_;
};

// Pointer, wheel and key input of the frame, and the touch gestures: tap (quick press and
// release without moving), hold, screen delta and pinch. The window (or a test) feeds it;
// pointer presses also go to the event system.
class Input : public WorldService {
 public:
  explicit Input(World& world);
  ~Input() override;
  static Input& Get();

  // --- feeding ---
  void PointerDown(Vec2 screen, int pointerId = 0);
  void PointerMove(Vec2 screen, int pointerId = 0);
  void PointerUp(Vec2 screen, int pointerId = 0);
  void Wheel(float delta, Vec2 at);
  void KeyDown(int key);
  void KeyUp(int key);
  void TextInput(const std::string& utf8);

  // --- reading (the current frame) ---
  static Vec2 mousePosition();
  static bool GetMouseButton(int button = 0);
  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static float mouseScrollDelta();
  static bool GetKey(int key);
  static bool GetKeyDown(int key);
  static int touchCount();

  const std::vector<std::unique_ptr<Finger>>& Fingers() const { return fingers_; }
  Finger* FindFinger(int index) const;
  // Average movement of the fingers in this frame.
  static Vec2 GetScreenDelta(const std::vector<Finger*>& fingers);
  // How the fingers' spread changed in this frame: previous spread / current spread
  // (1 = no change; below 1 = spreading apart). With fewer than two fingers, the wheel
  // counts when wheelSensitivity is not 0.
  static float GetPinchRatio(const std::vector<Finger*>& fingers, float wheelSensitivity = 0);

  float tapThreshold = 0.25f;    // seconds
  float swipeThreshold = 20;     // pixels: a finger that moved further is no tap
  float holdThreshold = 0.5f;    // seconds
  UiEvent<Finger&> onFingerDown, onFingerUp, onFingerTap, onFingerHold;

 private:
  void EndFrame();
  void BeginFrame();
  World& world_;
  int endHook_ = 0, preHook_ = 0;
  std::vector<std::unique_ptr<Finger>> fingers_;
  std::vector<std::unique_ptr<Finger>> lifted_;  // kept until the end of the frame
  Vec2 mouse_;
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  float wheel_ = 0;
  std::set<int> keys_, keysDown_;
};

// Selected by a finger that goes down on it (its collider or graphic under the finger).
class FingerSelectable : public Component {
 public:
  UiEvent<Finger&> onSelected;
  UiEvent<Finger&> onSelectedFingerUp;
  bool isSelected() const { return finger_ >= 0; }
  int SelectingFinger() const { return finger_; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Input;
  int finger_ = -1;
};

}  // namespace engine
