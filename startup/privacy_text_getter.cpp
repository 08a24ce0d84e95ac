/*
 * Loads the privacy text into shared state and the splash picture into a panel; the paths are set
 * first because the loaders read them from the members.
 */
#include "startup/privacy_text_getter.hpp"

#include <utility>

#include "engine/core/registry.hpp"
#include "engine/platform/application.hpp"
#include "startup/local_content.hpp"

ROBOCITY_REGISTER(PrivacyTextGetter, t) {
  t.Field("filePath", &PrivacyTextGetter::filePath);
  t.Field("imagePath", &PrivacyTextGetter::imagePath);
  t.Field("G_loadingsplash", &PrivacyTextGetter::G_loadingsplash);
  t.Method("onloadprivacycontent", &PrivacyTextGetter::onloadprivacycontent);
}

void PrivacyTextGetter::onloadprivacycontent() {
  filePath = LocalContent::PrefixedPath("UserContent.txt");
  imagePath = LocalContent::PrefixedPath("UserSplash.jpg");
  if (LocalContent::IsAndroid()) {
    StartCoroutine(privacytext_Path1(), "privacytext_Path1");
  } else {
    privacytext_Path();
    // Added after the direct read, which needs a plain path, and before the picture coroutine
    // starts, which needs a link.
    imagePath = LocalContent::kFileScheme + imagePath;
  }
  StartCoroutine(loadsplash_Image(), "loadsplash_Image");
}

void PrivacyTextGetter::privacytext_Path() {
  // A read or decryption error leaves before the assignment, so the former text stays and the
  // caller does not go on to the picture.
  state.privacy_Content = LocalContent::ReadEncryptedFile(filePath);
}

engine::Routine PrivacyTextGetter::privacytext_Path1() {
  co_await LocalContent::FetchEncryptedText(
      filePath, false, [](std::string text) { state.privacy_Content = std::move(text); });
}

engine::Routine PrivacyTextGetter::loadsplash_Image() {
  co_await LocalContent::LoadPicture(imagePath, G_loadingsplash);
}
