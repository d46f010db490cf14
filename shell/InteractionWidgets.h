#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/PimMessageType.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

// The button on the object becomes usable `delay` seconds (real time) after the start.
class DelayClickBtn : public engine::Component {
 public:
  float delay = 0;
  void Start() override;
  void OnEnable() override;

 private:
  engine::Routine Wait(double seconds);
  bool waiting_ = false, started_ = false;
  double readyAt_ = 0;
};

// Sends one bus message of `pimMessageType` `delay` seconds after the start.
class DelaySendMessage : public engine::Component {
 public:
  float delay = 0;
  PimMessageType pimMessageType = PimMessageType::OnGameStart;
  void Start() override;

 private:
  engine::Routine Send();
};

// Runs the action given by the panel's opener when the panel closes.
class CallbackWhenClose : public engine::Component {
 public:
  std::function<void()> callBackWhenClose;
  void SetActionAfterClose(std::function<void()> action);
  void OnDisable() override;
};

// Tweened left and right scrolling of a horizontal scroll view.
class ScrollBtnController : public engine::Component {
 public:
  engine::Ref<engine::ScrollRect> scrollRect;
  void OnLeftScroll(float s);
  void OnRightScroll(float s);

 private:
  void ScrollTo(float target);
};

// Moves a horizontal strip of elements so that a chosen element comes into view.
class ScrollSnapController : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> panel, content, center;
  std::vector<engine::Ref<engine::GameObject>> gOs;
  std::vector<float> distance;
  bool dragging = false;
  std::vector<int> goDistance;
  int minGoNum = 0;
  bool ForceToMove = false;

  void Start() override;
  // Takes the content's children and their offsets again (after the list was refilled).
  void Refresh();
  void Update() override;
  void MoveToObject(const std::string& objName);
  void StarDrag();
  void EndDrag();
};

// Shown only once a task is done (or a level reached, with WithLevel).
class UnlockWithTask : public engine::Component {
 public:
  std::string taskId = "0_1_1";
  bool WithLevel = false;
  int Level = 0;
  void Start() override;
};

// Grays every image under the object and back.
class GrayAllImage : public engine::Component {
 public:
  std::string matGray = "gray";
  int Status = -991;
  void DoGray();
  void UndoGray();
};

// "Ver " and the application's version.
class VersionText : public engine::Component {
 public:
  void Start() override;
};

// The store versions record; nothing in the game reads or writes it.
struct VersionApp {
  std::string androidVersion;
  std::string iosVersion;
  int RateUs = 1;
  std::vector<std::string> CheatIDs;
};
