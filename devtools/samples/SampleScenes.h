#pragma once
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Text;
class World;
}  // namespace engine

// The backend SDK's sample and test scenes, for exercising its services by hand. They are a
// program of their own (plumvale_samples); the game never loads them.
namespace SampleScenes {
inline constexpr const char* kMain = "MainSampleScene";
inline constexpr const char* kLeaderboard = "LeaderBoardScene";
inline constexpr const char* kAds = "SampleAdsScene";
inline constexpr const char* kNotification = "TestNotification";
inline constexpr const char* kDuration = "DurationTestScene";
inline constexpr const char* kEventBatch = "EventBatchTestScene";
inline constexpr const char* kDevice = "DeviceTestScene";
inline constexpr const char* kSetting = "SettingTestScene";

void Register(engine::World& world);

// Small pieces of the scenes' screens.
engine::GameObject* Canvas(engine::World& world, const std::string& name);
engine::Text* Label(engine::GameObject* parent, const std::string& name, float y, const std::string& text = "");
engine::GameObject* Button(engine::GameObject* parent, const std::string& name, float x, float y, const std::string& text,
                           std::function<void()> onClick);
}  // namespace SampleScenes
