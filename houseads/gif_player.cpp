/*
 * Plays a loaded GIF by swapping the target's texture. DisplayMyGif stores the GIF, fits the
 * rectangle and calls Play, which shows frame 0 and starts Playback; that loop asks FrameAt for an
 * index at the end of each frame.
 */
#include "houseads/gif_player.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "houseads/house_ad_cache.hpp"

ROBOCITY_REGISTER(GifPlayer, t) {
  t.Field("rawImage", &GifPlayer::rawImage);
  t.Method("OnClick", &GifPlayer::OnClick);
}

void GifPlayer::Awake() {
  if (!rawImage) rawImage = GetComponent<engine::RawImage>();
}

void GifPlayer::OnDisable() {
  StopCoroutine(playback_);
}

// Example: at 2.0 s the tick is 22, so a GIF of 8 frames shows frame 6. Adding frameCount before
// the second remainder keeps a negative time in range: tick -1 gives frame 7.
int GifPlayer::FrameAt(double realtime, int frameCount) {
  if (frameCount <= 0) return 0;
  const auto tick = static_cast<long long>(std::floor(realtime * kFramesPerSecond));
  return static_cast<int>(((tick % frameCount) + frameCount) % frameCount);
}

void GifPlayer::DisplayMyGif(std::shared_ptr<MyGifManager> gif) {
  MyGif = std::move(gif);
  // Fit the rectangle to the GIF's aspect ratio inside the size it was given.
  if (MyGif && MyGif->Width > 0 && MyGif->Height > 0) {
    if (auto* rect = GetComponent<engine::RectTransform>()) {
      const float aspect = static_cast<float>(MyGif->Width) / static_cast<float>(MyGif->Height);
      engine::Vector2 size = rect->sizeDelta;
      if (size.x > 0 && size.y > 0) {
        // Only one side shrinks. In a 200 by 100 box, an aspect of 1 gives 100 by 100 and an
        // aspect of 4 gives 200 by 50.
        if (size.x / size.y > aspect) {
          size.x = size.y * aspect;
        } else {
          size.y = size.x / aspect;
        }
        rect->sizeDelta = size;
      }
    }
    transform()->SetLocalRotation(engine::Quaternion::identity());
  }
  Play();
}

void GifPlayer::Play() {
  // The earlier loop is stopped first, so two loops never write to the same target.
  StopCoroutine(playback_);
  if (!rawImage || !MyGif || MyGif->MyGif.empty()) {
    engine::Debug::LogError("Raw Image or GIF Texture is nothing.");
    return;
  }
  ShowFrame(0);
  if (gameObject()->activeInHierarchy()) playback_ = StartCoroutine(Playback(), "Playback");
}

engine::Routine GifPlayer::Playback() {
  while (true) {
    co_await engine::WaitForEndOfFrame{};
    // MyGif is a public field and may change between frames, so it is checked again before
    // ShowFrame, which indexes it unchecked.
    if (!MyGif || MyGif->MyGif.empty()) co_return;
    ShowFrame(FrameAt(engine::Time::realtimeSinceStartup(), static_cast<int>(MyGif->MyGif.size())));
  }
}

void GifPlayer::ShowFrame(int index) {
  if (engine::RawImage* target = rawImage.Get()) {
    target->texture = MyGif->MyGif[static_cast<std::size_t>(index)].texture;
  }
}

void GifPlayer::OnClick() {
  if (!MyGif) {
    engine::Debug::Log("No Gif to Click");
    return;
  }
  engine::Application::OpenURL(houseads::StoreLink(MyGif->Name));
}
