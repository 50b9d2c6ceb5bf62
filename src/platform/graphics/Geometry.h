// Plane geometry in points, y pointing down, as the phone's views use it:
// points, sizes, rects, edge insets and affine transforms.
//
// Plain values; any thread.
#pragma once

#include <algorithm>
#include <cmath>

using CGFloat = double;

struct CGPoint {
  CGFloat x = 0;
  CGFloat y = 0;
  friend bool operator==(const CGPoint&, const CGPoint&) = default;
};

struct CGSize {
  CGFloat width = 0;
  CGFloat height = 0;
  friend bool operator==(const CGSize&, const CGSize&) = default;
};

// A negative size is legal: origin is then the right or bottom corner. The edge methods, width()
// and height() normalise it, while equality compares the raw fields, so {{10, 0}, {-10, 5}} and
// {{0, 0}, {10, 5}} cover the same area but are not equal.
struct CGRect {
  CGPoint origin;
  CGSize size;
  friend bool operator==(const CGRect&, const CGRect&) = default;

  // Edges of the standardised rect (a negative size counts from the other edge).
  CGFloat minX() const { return std::min(origin.x, origin.x + size.width); }
  CGFloat maxX() const { return std::max(origin.x, origin.x + size.width); }
  CGFloat minY() const { return std::min(origin.y, origin.y + size.height); }
  CGFloat maxY() const { return std::max(origin.y, origin.y + size.height); }
  // Needs no min or max: half a negative size steps back to the same centre. Origin 10 with width
  // -4 spans 6 to 10 and gives 8.
  CGFloat midX() const { return origin.x + size.width / 2; }
  CGFloat midY() const { return origin.y + size.height / 2; }
  CGFloat width() const { return std::abs(size.width); }
  CGFloat height() const { return std::abs(size.height); }
  // Only an exact zero counts; a negative size still covers an area.
  bool isEmpty() const { return size.width == 0 || size.height == 0; }
  // Whether `p` lies inside: min edges included, max edges excluded.
  bool contains(CGPoint p) const {
    // Two rects sharing an edge never both claim a point on it: x = 10 belongs to the one spanning
    // 10 to 20, not to the one spanning 0 to 10.
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  // Max edges are inclusive here, unlike the point test, so a rect contains itself.
  bool contains(const CGRect& r) const {
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
  }
  // Strict comparisons: rects that merely touch along an edge do not intersect.
  bool intersects(const CGRect& r) const {
    return !isEmpty() && !r.isEmpty() && r.minX() < maxX() && r.maxX() > minX() &&
           r.minY() < maxY() && r.maxY() > minY();
  }
  // The overlap; CGRectNull-like zero rect when none.
  CGRect intersection(const CGRect& r) const {
    const CGFloat x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
    const CGFloat x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
    // Touching or separate rects both end here, and the position is dropped: 0 to 10 against 10 to
    // 20 gives x0 = x1 = 10.
    if (x1 <= x0 || y1 <= y0) return {};
    return {{x0, y0}, {x1 - x0, y1 - y0}};
  }
  CGRect unionWith(const CGRect& r) const {
    // An empty rect adds nothing, not even its position, so a zero rect can seed a running union.
    // The other rect comes back as it was, a negative size included.
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    const CGFloat x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
    const CGFloat x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
    return {{x0, y0}, {x1 - x0, y1 - y0}};
  }
  CGRect offsetBy(CGFloat dx, CGFloat dy) const { return {{origin.x + dx, origin.y + dy}, size}; }
  // Negative amounts grow the rect. Insetting by more than half a side leaves a negative size: 10
  // wide by 6 gives -2.
  CGRect insetBy(CGFloat dx, CGFloat dy) const {
    return {{minX() + dx, minY() + dy}, {width() - 2 * dx, height() - 2 * dy}};
  }
};

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) {
  return {x, y};
}
inline CGSize CGSizeMake(CGFloat w, CGFloat h) {
  return {w, h};
}
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  return {{x, y}, {w, h}};
}

struct UIEdgeInsets {
  CGFloat top = 0;
  CGFloat left = 0;
  CGFloat bottom = 0;
  CGFloat right = 0;
  friend bool operator==(const UIEdgeInsets&, const UIEdgeInsets&) = default;
};

inline constexpr UIEdgeInsets UIEdgeInsetsZero{};
inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
  return {top, left, bottom, right};
}
// Uses the raw origin and size. A 100 × 50 rect at the origin with insets 10, 20, 30, 5 (top,
// left, bottom, right) becomes 75 × 10 at (20, 10).
inline CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& i) {
  return {{r.origin.x + i.left, r.origin.y + i.top},
          {r.size.width - i.left - i.right, r.size.height - i.top - i.bottom}};
}

// x' = a·x + c·y + tx,  y' = b·x + d·y + ty
struct CGAffineTransform {
  CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const CGAffineTransform&, const CGAffineTransform&) = default;

  // Exact comparison: a rotation by a full turn can miss by a rounding error.
  bool isIdentity() const { return *this == CGAffineTransform{}; }
  CGPoint apply(CGPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Translation is left out, as a size has no position; a mirroring transform gives a negative
  // size.
  CGSize apply(CGSize s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // The bounding box of the transformed rect.
  CGRect apply(const CGRect& r) const {
    // All four corners are needed, since under rotation any of them can become an extreme.
    const CGPoint p[4] = {apply(CGPoint{r.minX(), r.minY()}), apply(CGPoint{r.maxX(), r.minY()}),
                          apply(CGPoint{r.minX(), r.maxY()}), apply(CGPoint{r.maxX(), r.maxY()})};
    CGFloat x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
  }
  // `*this` then `t` (the phone's CGAffineTransformConcat(*this, t)).
  CGAffineTransform concat(const CGAffineTransform& t) const {
    // Order matters: scaling by 2 then moving by 10 takes x = 1 to 12, the reverse to 22.
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
  }
  CGAffineTransform inverted() const {
    const CGFloat det = a * d - b * c;
    // A transform that flattens the plane has no inverse and comes back unchanged, so callers
    // cannot tell from the result alone.
    if (det == 0) return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
};

inline constexpr CGAffineTransform CGAffineTransformIdentity{};
inline CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) {
  return {sx, 0, 0, sy, 0, 0};
}
inline CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) {
  return {1, 0, 0, 1, tx, ty};
}
// Angle in radians; with y down, a positive one turns clockwise on screen, taking (1, 0) towards
// (0, 1).
inline CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle) {
  const CGFloat c = std::cos(angle), s = std::sin(angle);
  return {c, s, -s, c, 0, 0};
}
// Scale, rotate or translate first, then `t` (as the phone's functions of these names).
inline CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx,
                                                CGFloat sy) {
  return CGAffineTransformMakeScale(sx, sy).concat(t);
}
inline CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, CGFloat angle) {
  return CGAffineTransformMakeRotation(angle).concat(t);
}
inline CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx,
                                                    CGFloat ty) {
  // The offset passes through `t`: moving by 5 under a scale of 2 adds 10 to tx.
  return CGAffineTransformMakeTranslation(tx, ty).concat(t);
}
