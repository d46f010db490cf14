#pragma once
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/audio/Audio.h"
#include "shell/BasePanel.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class World;
}  // namespace engine

// The five-star rating popup. Five stars lead to the store page, fewer to the feedback popup;
// the preference "rating" keeps the rating given.
class RateUsController : public BasePanel {
 public:
  static constexpr const char* kTemplate = "RateUsPanel";
  static constexpr const char* kPref = "rating";

  std::string feedBackPanelTemplate = "FeedbackPanel";
  std::vector<engine::Ref<engine::Image>> stars;
  engine::AudioClipPtr popUpClip;
  engine::Ref<engine::GameObject> goBtn, feedBackBtn;
  engine::Ref<engine::Animator> star;
  std::string imageMats[2] = {"star_off", "star_on"};
  int currentStar = 0;

  // Clones the template under `parent` when "rating" is below 5 or the spawn is forced.
  static engine::GameObject* Spawn(engine::World& world, const std::string& address, engine::GameObject* parent,
                                   bool forceSpawn);

  void Start() override;
  void OnClickStar(int starCount);
  void OnClick5Stars();
  void OnClick4Stars();
  void OnClickContinue();
  void OnClickClose();
  void OnHide() override;

 private:
  void SpawnFeedback();
  engine::Routine OfferPackAtLevel4();
  bool closing_ = false;
};
