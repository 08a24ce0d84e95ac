#include "engine/input/modal.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/ref.hpp"

namespace engine {
namespace {

std::vector<Ref<GameObject>>& Stack() {
  static std::vector<Ref<GameObject>> stack;
  return stack;
}

GameObject* Top() {
  auto& stack = Stack();
  while (!stack.empty() && !stack.back()) stack.pop_back();
  return stack.empty() ? nullptr : stack.back().Get();
}

}  // namespace

void Modal::Push(GameObject* root) {
  if (root != nullptr) Stack().emplace_back(root);
}

void Modal::Pop(GameObject* root) {
  auto& stack = Stack();
  auto it = std::find_if(stack.rbegin(), stack.rend(),
                         [root](const Ref<GameObject>& r) { return r.Get() == root; });
  if (it != stack.rend()) stack.erase(std::next(it).base());
}

bool Modal::Active() {
  return Top() != nullptr;
}

bool Modal::Blocks(const GameObject* object) {
  GameObject* top = Top();
  if (top == nullptr) return false;
  for (const Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr;
       t = t->parent()) {
    if (t->gameObject() == top) return false;
  }
  return true;
}

void Modal::ResetClassState() {
  Stack().clear();
}

}  // namespace engine
