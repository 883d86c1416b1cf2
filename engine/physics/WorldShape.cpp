#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

namespace dm {

namespace {

constexpr float kTiny = 1e-6f;

glm::vec3 ToLocal(const WorldShape& box, const glm::vec3& p) { return glm::inverse(box.rotation) * (p - box.center); }
glm::vec3 ToWorld(const WorldShape& box, const glm::vec3& p) { return box.center + box.rotation * p; }

// Any unit vector at right angles to v, for degenerate cases (centres on top of each other).
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
  const glm::vec3 axis = std::fabs(v.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(glm::cross(v, axis));
}

std::optional<ShapeRayHit> RaySphere(const glm::vec3& c, float r, const glm::vec3& o, const glm::vec3& d, float maxD) {
  const glm::vec3 m = o - c;
  const float bq = glm::dot(m, d);
  const float cq = glm::dot(m, m) - r * r;
  if (cq <= 0.0f) return std::nullopt;  // starts inside
  if (bq > 0.0f) return std::nullopt;   // points away
  const float disc = bq * bq - cq;
  if (disc < 0.0f) return std::nullopt;
  const float t = -bq - std::sqrt(disc);
  if (t > maxD) return std::nullopt;
  return ShapeRayHit{t, glm::normalize(o + d * t - c)};
}

std::optional<ShapeRayHit> RayRound(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float maxD) {
  if (glm::distance(geom::ClosestOnSegment(o, s.a, s.b), o) <= s.radius) return std::nullopt;
  std::optional<ShapeRayHit> best = RaySphere(s.a, s.radius, o, d, maxD);
  auto keep = [&](std::optional<ShapeRayHit> h) {
    if (h && (!best || h->distance < best->distance)) best = h;
  };
  keep(RaySphere(s.b, s.radius, o, d, maxD));
  const glm::vec3 axis = s.b - s.a;
  const float len = glm::length(axis);
  if (len < kTiny) return best;
  const glm::vec3 u = axis / len;
  // The cylinder between the caps: solve |(o + d t - a) x u| = r.
  const glm::vec3 m = o - s.a;
  const glm::vec3 dp = d - u * glm::dot(d, u);
  const glm::vec3 mp = m - u * glm::dot(m, u);
  const float qa = glm::dot(dp, dp);
  if (qa > kTiny) {
    const float qb = 2.0f * glm::dot(dp, mp);
    const float qc = glm::dot(mp, mp) - s.radius * s.radius;
    const float disc = qb * qb - 4.0f * qa * qc;
    if (disc >= 0.0f) {
      const float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
      const glm::vec3 p = o + d * t;
      const float along = glm::dot(p - s.a, u);
      if (t >= 0.0f && t <= maxD && along >= 0.0f && along <= len) {
        const glm::vec3 n = glm::normalize(p - (s.a + u * along));
        keep(ShapeRayHit{t, n});
      }
    }
  }
  return best;
}

std::optional<ShapeRayHit> RayBox(const WorldShape& box, const glm::vec3& o, const glm::vec3& d, float maxD) {
  const glm::vec3 lo = ToLocal(box, o);
  const glm::vec3 ld = glm::inverse(box.rotation) * d;
  const glm::vec3& h = box.halfExtents;
  if (std::fabs(lo.x) <= h.x && std::fabs(lo.y) <= h.y && std::fabs(lo.z) <= h.z) return std::nullopt;
  float tEnter = -std::numeric_limits<float>::max();
  float tExit = maxD;
  int enterAxis = -1;
  float enterSign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(ld[i]) < kTiny) {
      if (lo[i] < -h[i] || lo[i] > h[i]) return std::nullopt;
      continue;
    }
    float t1 = (-h[i] - lo[i]) / ld[i];
    float t2 = (h[i] - lo[i]) / ld[i];
    float sign = -1.0f;  // moving toward +axis, the ray enters through the -axis face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1.0f;
    }
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    tExit = std::min(tExit, t2);
  }
  if (enterAxis < 0 || tEnter > tExit || tEnter < 0.0f || tEnter > maxD) return std::nullopt;
  glm::vec3 n(0.0f);
  n[enterAxis] = enterSign;
  return ShapeRayHit{tEnter, glm::normalize(box.rotation * n)};
}

// Whether the segment p-q (in a box's own space) meets the box of half extents h: the segment
// is clipped against each pair of faces in turn. A segment almost parallel to a pair of faces
// is decided by its two ends; `unsure` is the answer where they lie on both sides of a face.
bool SegmentMeetsBox(const glm::vec3& p, const glm::vec3& q, const glm::vec3& h, bool unsure) {
  const glm::vec3 d = q - p;
  float t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < kTiny) {
      const float lo = std::min(p[i], q[i]), hi = std::max(p[i], q[i]);
      if (hi < -h[i] || lo > h[i]) return false;
      if ((lo < -h[i] || hi > h[i]) && !unsure) return false;
      continue;
    }
    float ta = (-h[i] - p[i]) / d[i], tb = (h[i] - p[i]) / d[i];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// Separating-axis test of two oriented boxes.
bool BoxBox(const WorldShape& s, const WorldShape& t) {
  const glm::mat3 ra = glm::mat3_cast(s.rotation);
  const glm::mat3 rb = glm::mat3_cast(t.rotation);
  const glm::vec3 d = t.center - s.center;
  glm::vec3 axes[15];
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = ra[i];
  for (int i = 0; i < 3; ++i) axes[n++] = rb[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const glm::vec3 c = glm::cross(ra[i], rb[j]);
      if (glm::dot(c, c) > kTiny) axes[n++] = glm::normalize(c);
    }
  for (int k = 0; k < n; ++k) {
    const glm::vec3& ax = axes[k];
    float pa = 0.0f, pb = 0.0f;
    for (int i = 0; i < 3; ++i) {
      pa += s.halfExtents[i] * std::fabs(glm::dot(ra[i], ax));
      pb += t.halfExtents[i] * std::fabs(glm::dot(rb[i], ax));
    }
    if (std::fabs(glm::dot(d, ax)) > pa + pb) return false;
  }
  return true;
}

}  // namespace

WorldShape WorldShape::Box(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents) {
  WorldShape s;
  s.kind = Kind::Box;
  s.center = center;
  s.rotation = rotation;
  s.halfExtents = glm::abs(halfExtents);
  return s;
}

WorldShape WorldShape::Round(const glm::vec3& a, const glm::vec3& b, float radius) {
  WorldShape s;
  s.kind = Kind::Round;
  s.a = a;
  s.b = b;
  s.center = (a + b) * 0.5f;
  s.radius = std::fabs(radius);
  return s;
}

Aabb WorldShape::Bounds() const {
  if (kind == Kind::Round) {
    const glm::vec3 r(radius);
    return {glm::min(a, b) - r, glm::max(a, b) + r};
  }
  const glm::mat3 m = glm::mat3_cast(rotation);
  glm::vec3 extent(0.0f);
  for (int i = 0; i < 3; ++i) extent += glm::abs(m[i]) * halfExtents[i];
  return {center - extent, center + extent};
}

namespace geom {

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 < kTiny) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                           glm::vec3& c1, glm::vec3& c2) {
  const glm::vec3 d1 = q1 - p1;
  const glm::vec3 d2 = q2 - p2;
  const glm::vec3 r = p1 - p2;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  float s = 0.0f;
  float t = 0.0f;
  if (a < kTiny && e < kTiny) {
    c1 = p1;
    c2 = p2;
    return;
  }
  if (a < kTiny) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e < kTiny) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

glm::vec3 ClosestOnBox(const WorldShape& box, const glm::vec3& p) {
  const glm::vec3 l = glm::clamp(ToLocal(box, p), -box.halfExtents, box.halfExtents);
  return ToWorld(box, l);
}

void ClosestSegmentBox(const WorldShape& box, const glm::vec3& a, const glm::vec3& b, glm::vec3& onSegment,
                       glm::vec3& onBox) {
  const glm::vec3 la = ToLocal(box, a);
  const glm::vec3 lb = ToLocal(box, b);
  const glm::vec3& h = box.halfExtents;
  // A sphere (or a very short capsule) is one point: the box point nearest it is a clamp.
  if (glm::dot(lb - la, lb - la) < kTiny * kTiny) {
    onSegment = a;
    onBox = ToWorld(box, glm::clamp(la, -h, h));
    return;
  }
  auto dist2 = [&](float t) {
    const glm::vec3 p = la + (lb - la) * t;
    const glm::vec3 q = glm::clamp(p, -h, h);
    return glm::dot(p - q, p - q);
  };
  // The distance from a convex set is convex along a line, so a ternary search finds the
  // nearest point of the segment.
  float lo = 0.0f, hi = 1.0f;
  for (int i = 0; i < 40 && hi - lo > 1e-5f; ++i) {
    const float m1 = lo + (hi - lo) / 3.0f;
    const float m2 = hi - (hi - lo) / 3.0f;
    if (dist2(m1) <= dist2(m2))
      hi = m2;
    else
      lo = m1;
  }
  float t = (lo + hi) * 0.5f;
  // Inside the box the distance is flat (zero); prefer the deepest point so a push out of the
  // box moves the whole segment clear.
  if (dist2(t) == 0.0f) {
    auto depth = [&](float u) {
      const glm::vec3 p = la + (lb - la) * u;
      return std::min({h.x - std::fabs(p.x), h.y - std::fabs(p.y), h.z - std::fabs(p.z)});
    };
    float bestU = t, best = depth(t);
    for (int i = 0; i <= 8; ++i) {
      const float u = static_cast<float>(i) / 8.0f;
      if (dist2(u) == 0.0f && depth(u) > best) {
        best = depth(u);
        bestU = u;
      }
    }
    t = bestU;
  }
  const glm::vec3 p = la + (lb - la) * t;
  onSegment = ToWorld(box, p);
  onBox = ToWorld(box, glm::clamp(p, -h, h));
}

bool Overlap(const WorldShape& s, const WorldShape& t) {
  if (s.kind == WorldShape::Kind::Box && t.kind == WorldShape::Kind::Box)
    return s.Bounds().Overlaps(t.Bounds()) && BoxBox(s, t);
  if (s.kind == WorldShape::Kind::Round && t.kind == WorldShape::Kind::Round) {
    if (!s.Bounds().Overlaps(t.Bounds())) return false;
    glm::vec3 c1, c2;
    ClosestSegmentSegment(s.a, s.b, t.a, t.b, c1, c2);
    const float r = s.radius + t.radius;
    return glm::dot(c1 - c2, c1 - c2) <= r * r;
  }
  const WorldShape& box = s.kind == WorldShape::Kind::Box ? s : t;
  const WorldShape& round = s.kind == WorldShape::Kind::Box ? t : s;
  // In the box's own space: a segment that misses the box grown by the radius on every side
  // is further than the radius from it; one that enters the box itself touches it. Only a
  // segment that passes near an edge or a corner needs the search for the nearest points.
  const glm::vec3 la = ToLocal(box, round.a), lb = ToLocal(box, round.b);
  if (!SegmentMeetsBox(la, lb, box.halfExtents + glm::vec3(round.radius), true)) return false;
  if (SegmentMeetsBox(la, lb, box.halfExtents, false)) return true;
  glm::vec3 onSeg, onBox;
  ClosestSegmentBox(box, round.a, round.b, onSeg, onBox);
  return glm::dot(onSeg - onBox, onSeg - onBox) <= round.radius * round.radius;
}

std::optional<ShapeRayHit> Raycast(const WorldShape& s, const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDistance) {
  return s.kind == WorldShape::Kind::Box ? RayBox(s, origin, direction, maxDistance)
                                         : RayRound(s, origin, direction, maxDistance);
}

std::optional<Penetration> Penetrate(const WorldShape& round, const WorldShape& other) {
  if (other.kind == WorldShape::Kind::Round) {
    if (!round.Bounds().Overlaps(other.Bounds())) return std::nullopt;
    glm::vec3 c1, c2;
    ClosestSegmentSegment(round.a, round.b, other.a, other.b, c1, c2);
    const glm::vec3 d = c1 - c2;
    const float dist = glm::length(d);
    const float r = round.radius + other.radius;
    if (dist >= r) return std::nullopt;
    // Axes that cross exactly: push sideways from the other axis, or up from a point.
    glm::vec3 n(0.0f, 1.0f, 0.0f);
    if (dist > kTiny)
      n = d / dist;
    else if (glm::length(other.b - other.a) > kTiny)
      n = AnyPerpendicular(glm::normalize(other.b - other.a));
    return Penetration{n, r - dist};
  }
  // Further than the radius from the box (see Overlap): nothing to push out of.
  if (!SegmentMeetsBox(ToLocal(other, round.a), ToLocal(other, round.b), other.halfExtents + glm::vec3(round.radius), true))
    return std::nullopt;
  glm::vec3 onSeg, onBox;
  ClosestSegmentBox(other, round.a, round.b, onSeg, onBox);
  const glm::vec3 d = onSeg - onBox;
  const float dist = glm::length(d);
  if (dist > kTiny) {
    if (dist >= round.radius) return std::nullopt;
    return Penetration{d / dist, round.radius - dist};
  }
  // The segment itself is inside the box: leave through the nearest face.
  const glm::vec3 l = ToLocal(other, onSeg);
  const glm::vec3& h = other.halfExtents;
  int axis = 0;
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    const float gap = h[i] - std::fabs(l[i]);
    if (gap < best) {
      best = gap;
      axis = i;
    }
  }
  glm::vec3 n(0.0f);
  n[axis] = l[axis] >= 0.0f ? 1.0f : -1.0f;
  return Penetration{glm::normalize(other.rotation * n), best + round.radius};
}

}  // namespace geom
}  // namespace dm
