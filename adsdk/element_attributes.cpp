/*
 * Files the attributes of one element as views into the caller's text, so that text must outlive
 * every read up to the next Clear. An element runs through Clear, then Add or AddExpected for each
 * attribute, then Finish. A null data pointer marks a slot as absent throughout. Repeats of listed
 * names and popup entries are caught on filing, while other names are only collected and are
 * checked at Finish or just before another error is thrown.
 */
#include "adsdk/element_attributes.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "adsdk/document_error.hpp"

namespace OrvAdSdk {

namespace {

[[noreturn]] void Repeated(std::string_view name) {
  throw DocumentError(std::string(name), "attribute \"" + std::string(name) + "\" is given twice");
}

// The index of "<prefix><index>" in canonical decimal form (no sign, no leading zero), or -1.
long PopupIndex(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return -1;
  const std::string_view digits = name.substr(prefix.size());
  // One spelling per index keeps "NativeURL07" out of the slot of "NativeURL7", where it would
  // count as a repeat. Four digits at most, so the sum below stays within 9999.
  if (digits.empty() || digits.size() > 4 || (digits.size() > 1 && digits[0] == '0')) return -1;
  long index = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    index = index * 10 + (c - '0');
  }
  return index;
}

}  // namespace

void ElementAttributes::Clear(Given* given) {
  given_ = given;
  values_.fill(std::string_view());
  popupNames_.clear();
  popupLinks_.clear();
  others_.clear();
  expected_ = 0;
}

void ElementAttributes::Add(std::string_view name, std::string_view value) {
  // Documents list their attributes in the format's order, so the row after the last one found
  // is tried before the table.
  std::size_t row = kDocumentAttributeCount;
  // After "AppLovin" (row 1) expected_ is 2, so "AdmobBanner" matches here without hashing. Past
  // the last row there is no name to compare, hence the bound.
  if (expected_ < kDocumentAttributeCount &&
      detail::AttributeTable::SameName(kDocumentAttributes[expected_], name)) {
    row = expected_;
  } else {
    row = detail::kAttributeTable.RowOf(name);
  }
  std::string_view* slot = nullptr;
  if (row < kDocumentAttributeCount) {
    slot = &values_[row];
    expected_ = row + 1;
  } else {
    // expected_ stays put for these names, so an ordered run resumes after them.
    slot = PopupSlot(name);
  }
  if (slot == nullptr) {
    others_.push_back(name);
    if (given_ != nullptr) given_->emplace_back(name, value);
    return;
  }
  if (slot->data() != nullptr) {
    // An unlisted name may have repeated earlier without being reported; for X, X, UR, UR the
    // error must name X.
    CheckOtherNames(others_.size());
    Repeated(name);
  }
  if (given_ != nullptr) given_->emplace_back(name, value);
  // An empty value still points into the text, so it reads as present.
  *slot = value.data() != nullptr ? value : std::string_view("", 0);
}

// The caller must have matched ExpectedName() and it must not be empty: past the last name,
// expected_ is the row that has to stay absent.
void ElementAttributes::AddExpected(std::string_view value) {
  std::string_view& slot = values_[expected_];
  if (slot.data() != nullptr) {
    CheckOtherNames(others_.size());
    Repeated(kDocumentAttributes[expected_]);
  }
  slot = value.data() != nullptr ? value : std::string_view("", 0);
  if (given_ != nullptr) given_->emplace_back(kDocumentAttributes[expected_], slot);
  ++expected_;
}

void ElementAttributes::RefuseControl(std::string_view name) const {
  CheckOtherNames(others_.size());
  const std::string text(name);
  throw DocumentError(text, "attribute \"" + text + "\" holds a control character");
}

void ElementAttributes::Finish() const {
  CheckOtherNames(others_.size());
}

std::string_view* ElementAttributes::PopupSlot(std::string_view name) {
  std::vector<std::string_view>* list = nullptr;
  long index = -1;
  // Index 6 is 'G' in "NativeGameName" and 'U' in "NativeURL". This only picks the prefix to try;
  // PopupIndex checks it in full.
  if (name.size() > 9 && name[6] == 'G') {
    index = PopupIndex(name, "NativeGameName");
    list = &popupNames_;
  } else {
    index = PopupIndex(name, "NativeURL");
    list = &popupLinks_;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= kMaxPopupEntries) return nullptr;
  const auto at = static_cast<std::size_t>(index);
  // Skipped entries become null views, thus absent: a first "NativeURL3" gives four entries, 0 to
  // 2 absent. A later resize can invalidate the returned pointer, so it is used at once.
  if (list->size() <= at) list->resize(at + 1);
  return &(*list)[at];
}

void ElementAttributes::CheckOtherNames(std::size_t count) const {
  if (count < 2) return;
  // Sorting finds out cheaply whether any name repeats; the rare element that does repeat one
  // is walked again in document order, so the error names the first repetition.
  sorted_.assign(others_.begin(), others_.begin() + static_cast<long>(count));
  std::sort(sorted_.begin(), sorted_.end());
  // The sorted order can't name the culprit: for b, b, a, a it meets a first, though b repeats
  // first.
  if (std::adjacent_find(sorted_.begin(), sorted_.end()) == sorted_.end()) return;
  std::unordered_set<std::string_view> seen;
  for (std::size_t i = 0; i < count; ++i) {
    if (!seen.insert(others_[i]).second) Repeated(others_[i]);
  }
}

std::string_view ElementAttributes::Required(const AttributeName& name) const {
  const std::string_view value = values_[name.row];
  if (value.data() == nullptr) {
    const std::string text(name.text);
    throw DocumentError(text, "required attribute \"" + text + "\" is missing");
  }
  return value;
}

std::optional<std::string_view> ElementAttributes::PopupName(std::size_t index) const {
  if (index >= popupNames_.size() || popupNames_[index].data() == nullptr) return std::nullopt;
  return popupNames_[index];
}

std::optional<std::string_view> ElementAttributes::PopupLink(std::size_t index) const {
  if (index >= popupLinks_.size() || popupLinks_[index].data() == nullptr) return std::nullopt;
  return popupLinks_[index];
}

namespace {

bool SameValue(std::string_view a, std::string_view b) {
  // string_view equality compares characters only, so an absent value would equal an empty one
  // without the pointer test.
  return (a.data() == nullptr) == (b.data() == nullptr) && a == b;
}

// Entries past the end of the shorter list count as absent.
bool SameEntries(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (!SameValue(i < a.size() ? a[i] : std::string_view(),
                   i < b.size() ? b[i] : std::string_view())) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool operator==(const ElementAttributes& a, const ElementAttributes& b) {
  for (std::size_t row = 0; row < a.values_.size(); ++row) {
    if (!SameValue(a.values_[row], b.values_[row])) return false;
  }
  return SameEntries(a.popupNames_, b.popupNames_) && SameEntries(a.popupLinks_, b.popupLinks_) &&
         a.others_ == b.others_;
}

}  // namespace OrvAdSdk
