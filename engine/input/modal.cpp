#include "engine/input/modal.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/ref.hpp"

namespace engine {
namespace {

struct Entry {
  Ref<GameObject> root;
  bool silencesInput = true;
};

std::vector<Entry>& Stack() {
  static std::vector<Entry> stack;
  return stack;
}

const Entry* Top() {
  auto& stack = Stack();
  while (!stack.empty() && !stack.back().root) stack.pop_back();
  return stack.empty() ? nullptr : &stack.back();
}

}  // namespace

void Modal::Push(GameObject* root) {
  if (root != nullptr) Stack().push_back({Ref<GameObject>(root), true});
}

void Modal::PushPanel(GameObject* root) {
  if (root != nullptr) Stack().push_back({Ref<GameObject>(root), false});
}

void Modal::Pop(GameObject* root) {
  auto& stack = Stack();
  auto it = std::find_if(stack.rbegin(), stack.rend(),
                         [root](const Entry& e) { return e.root.Get() == root; });
  if (it != stack.rend()) stack.erase(std::next(it).base());
}

bool Modal::Active() {
  Top();
  return std::any_of(Stack().begin(), Stack().end(),
                     [](const Entry& e) { return e.silencesInput && e.root; });
}

bool Modal::AnyUp() {
  return Top() != nullptr;
}

bool Modal::Blocks(const GameObject* object) {
  const Entry* top = Top();
  if (top == nullptr) return false;
  const GameObject* root = top->root.Get();
  for (const Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr;
       t = t->parent()) {
    if (t->gameObject() == root) return false;
  }
  return true;
}

void Modal::ResetClassState() {
  Stack().clear();
}

}  // namespace engine
