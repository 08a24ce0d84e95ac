/*
 * Tells the player what was opened outside the game, using a note object that hides itself again.
 * Awake hides the note and subscribes to the application's open-URL events; each event passes
 * through TextFor to Say, which fills and shows the note and stamps shownAt_. Update compares that
 * stamp with the unscaled clock, and a negative stamp means there is nothing to time. OnDestroy
 * removes the subscription by the id kept in listener_.
 */
#include "kits/ui/open_link_toast.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/text.hpp"

namespace kits {

ROBOCITY_REGISTER(OpenLinkToast, t) {
  t.Field("note", &OpenLinkToast::note)
      .Field("seconds", &OpenLinkToast::seconds)
      .Method("Say", &OpenLinkToast::Say);
}

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Looks on the object itself first, then on its direct children in order; deeper descendants are
// not searched.
engine::Text* TextOf(engine::GameObject* object) {
  if (object == nullptr) return nullptr;
  if (auto* text = object->GetComponent<engine::Text>()) return text;
  engine::Transform* t = object->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    if (auto* text = t->GetChild(i)->gameObject()->GetComponent<engine::Text>()) return text;
  }
  return nullptr;
}

}  // namespace

std::string OpenLinkToast::TextFor(const std::string& url) {
  if (StartsWith(url, "market://") || url.find("play.google.com") != std::string::npos ||
      url.find("apps.apple.com") != std::string::npos) {
    return "Opening the store";
  }
  if (StartsWith(url, "mailto:")) return "Opening mail";
  return "Opening the browser";
}

void OpenLinkToast::Awake() {
  // The listener holds a Ref rather than `this`, so a call that finds the toast gone does nothing.
  engine::Ref<OpenLinkToast> self(this);
  listener_ = engine::Application::AddOpenURLListener([self](const std::string& url) {
    if (OpenLinkToast* toast = self.Get()) toast->Say(TextFor(url));
  });
  if (engine::GameObject* shown = note.Get()) shown->SetActive(false);
}

void OpenLinkToast::OnDestroy() {
  engine::Application::RemoveOpenURLListener(listener_);
}

void OpenLinkToast::Say(const std::string& text) {
  engine::GameObject* shown = note.Get();
  if (shown == nullptr) return;
  if (engine::Text* label = TextOf(shown)) label->text = text;
  shown->SetActive(true);
  // A new message restarts the full time, even while an earlier one is still showing.
  shownAt_ = engine::Time::unscaledTime();
}

void OpenLinkToast::Update() {
  engine::GameObject* shown = note.Get();
  if (shown == nullptr || shownAt_ < 0.0) return;
  if (engine::Time::unscaledTime() - shownAt_ >= seconds) {
    shown->SetActive(false);
    shownAt_ = -1.0;
  }
}

}  // namespace kits
