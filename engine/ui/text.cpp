/*
 * Registers Text on top of its base Graphic, binding its text, layout and scrolling fields and
 * SetText to the string names the registry knows them by.
 */
#include "engine/ui/text.hpp"

#include "engine/core/registry.hpp"

namespace engine {

ROBOCITY_REGISTER(Text, t) {
  t.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("richText", &Text::richText)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("scrollable", &Text::scrollable)
      .Field("firstLine", &Text::firstLine)
      .Method("SetText", &Text::SetText);
}

}  // namespace engine
