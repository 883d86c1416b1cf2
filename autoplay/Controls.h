#pragma once
// The autoplay player's hands on the virtual input. Behaviours say what they want this frame
// (walk that way, look at that point, tap that button); the first behaviour to ask for a
// channel (movement, look) gets it, so the more urgent one wins. Apply() then turns the wishes
// into what a keyboard and a mouse would report: the "Horizontal" and "Vertical" axes relative
// to where the player faces, mouse motion toward the wanted view, and button presses.

#include <set>
#include <string>

#include <glm/vec3.hpp>

namespace dm {

class Input;

namespace autoplay {

struct Senses;

class Controls {
 public:
  // ----- For the behaviours (first come, first served) ----------------------------------------
  // Walk in a world direction (its length, up to 1, is the stick's deflection).
  bool Walk(const glm::vec3& direction);
  // Turn the view toward a point.
  bool LookAt(const glm::vec3& point);
  // A press of one frame (held buttons are released the next frame). A button pressed in the
  // frame before is released first, so that every tap is a fresh press.
  void Tap(const std::string& button) { taps_.insert(button); }
  void Hold(const std::string& button) { holds_.insert(button); }
  bool WalkClaimed() const { return walkClaimed_; }
  bool LookClaimed() const { return lookClaimed_; }
  bool Walking() const;  // a walk of some length was asked for this frame

  // ----- For the autoplay ---------------------------------------------------------------------
  void Apply(Input& input, const Senses& senses);
  // Lets go of everything (the autoplay is switched off).
  void Release(Input& input);
  // Degrees of turn per pixel of mouse motion, as last measured.
  float DegreesPerPixel() const { return degreesPerPixel_; }

 private:
  void Steer(Input& input, const Senses& senses);
  void Aim(Input& input, const Senses& senses);
  void Press(Input& input);

  glm::vec3 walk_{0.0f};
  glm::vec3 lookAt_{0.0f};
  bool walkClaimed_ = false, lookClaimed_ = false;
  std::set<std::string> taps_, holds_, down_;

  // Look calibration: how far the view turned for the mouse motion sent the frame before.
  float degreesPerPixel_ = 0.3f;
  float sentPixels_ = 0.0f;
  float yawBefore_ = 0.0f;
};

// The signed difference b - a of two headings in degrees, within (-180, 180].
float HeadingDelta(float a, float b);
// The heading in degrees of a horizontal direction (0 along +z, 90 along +x).
float Heading(const glm::vec3& direction);

}  // namespace autoplay
}  // namespace dm
