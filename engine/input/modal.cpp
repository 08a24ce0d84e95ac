/*
 * Keeps a stack of modal roots and lets the topmost live one decide who may take presses. Push and
 * PushPanel add entries, Pop takes one out, and Active, AnyUp and Blocks first go through Top,
 * which drops dead roots off the end.
 */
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

}  // namespace

struct Modal::State {
  std::vector<Entry> stack;
};

Modal::State& Modal::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

// A dead entry below a live root stays until it surfaces here.
const Entry* Top() {
  auto& stack = Modal::state().stack;
  while (!stack.empty() && !stack.back().root) stack.pop_back();
  return stack.empty() ? nullptr : &stack.back();
}

}  // namespace

void Modal::Push(GameObject* root) {
  if (root != nullptr) Modal::state().stack.push_back({Ref<GameObject>(root), true});
}

void Modal::PushPanel(GameObject* root) {
  if (root != nullptr) Modal::state().stack.push_back({Ref<GameObject>(root), false});
}

void Modal::Pop(GameObject* root) {
  auto& stack = Modal::state().stack;
  auto it = std::find_if(stack.rbegin(), stack.rend(),
                         [root](const Entry& e) { return e.root.Get() == root; });
  // The newest entry for this root goes, so a root pushed twice needs two pops;
  // std::next(it).base() turns the reverse iterator into a forward one to the same entry.
  if (it != stack.rend()) stack.erase(std::next(it).base());
}

bool Modal::Active() {
  Top();
  // A full-screen root under a panel still counts, hence the search of the whole stack.
  return std::any_of(Modal::state().stack.begin(), Modal::state().stack.end(),
                     [](const Entry& e) { return e.silencesInput && e.root; });
}

bool Modal::AnyUp() {
  return Top() != nullptr;
}

bool Modal::Blocks(const GameObject* object) {
  const Entry* top = Top();
  if (top == nullptr) return false;
  const GameObject* root = top->root.Get();
  // Climbs from the object through its parents; a null object is blocked by whatever is on top.
  for (const Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr;
       t = t->parent()) {
    if (t->gameObject() == root) return false;
  }
  return true;
}

void Modal::ResetClassState() {
  Modal::state().stack.clear();
}

}  // namespace engine
