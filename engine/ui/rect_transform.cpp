/*
 * Registers the layout fields by name and computes a rectangle from them, relative to the parent's
 * pivot.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/core/registry.hpp"

namespace engine {

ROBOCITY_REGISTER(RectTransform, t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

// In an 800 x 600 parent with centred pivots, anchors 0..1 and sizeDelta (-20, -20) give size 780
// x 580 at (-390, -290). With equal anchors the span is zero and sizeDelta alone is the size.
Rect RectTransform::RectIn(Vector2 parentSize, Vector2 parentPivot) const {
  // Anchor corners in the parent's space, measured from the parent's pivot.
  Vector2 origin{-parentPivot.x * parentSize.x, -parentPivot.y * parentSize.y};
  Vector2 low = origin + Vector2{anchorMin.x * parentSize.x, anchorMin.y * parentSize.y};
  Vector2 high = origin + Vector2{anchorMax.x * parentSize.x, anchorMax.y * parentSize.y};
  Vector2 size = (high - low) + sizeDelta;
  // The element's own pivot picks the point between the anchors that anchoredPosition is measured
  // from.
  Vector2 anchorPoint{low.x + (high.x - low.x) * pivot.x, low.y + (high.y - low.y) * pivot.y};
  Vector2 pivotPoint = anchorPoint + anchoredPosition;
  return {pivotPoint.x - pivot.x * size.x, pivotPoint.y - pivot.y * size.y, size.x, size.y};
}

}  // namespace engine
