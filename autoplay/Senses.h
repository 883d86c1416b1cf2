#pragma once
// What the autoplay player sees this frame, read the way a person at the screen would: his own
// avatar and view, the zombies, bananas and pickups around him, and the HUD's labels and bars.
// Nothing here is a game field a player could not see.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace dm {

class World;
class SceneObject;

namespace autoplay {

struct Sighting {
  glm::vec3 position{0.0f};
  const SceneObject* object = nullptr;  // valid for this frame only
};

struct Senses {
  bool inMatch = false;     // a map with this client's avatar in it
  glm::vec3 position{0.0f};  // the avatar's feet
  glm::vec3 eye{0.0f};
  float yaw = 0.0f;          // degrees, turning right is positive
  float pitch = 0.0f;        // degrees, looking up is positive
  double time = 0.0;         // seconds of game time

  std::vector<Sighting> zombies, bananas, batteries, magazines;
  std::vector<Sighting> hunters;  // the regenerated pogrels of the map ("NPC"): not to be fought
                                  // (in the campaign the "NPC"s are the player's companions)

  // In a Massacre room, this player may be the creature: his avatar is the "NPC" he steers.
  // Then the other players are his prey, and the run button shows red while he runs.
  bool creature = false;
  bool running = false;
  std::vector<Sighting> prey;

  // The HUD. Rounds in the clip and left over; both -1 when the label shows no firearm.
  int clip = -1, reserve = -1;
  float battery = 100.0f;  // the flashlight's bar, 0..100
  int spareBatteries = 0;
  bool lightOn = true;     // the flashlight button is lit (yellow)
  bool won = false;        // the victory text is up

  // The campaign's objective marker as drawn: x and y in pixels, z its distance in front of the
  // view (negative behind it, when it sits on the screen edge toward which to turn).
  bool campaign = false;
  bool marker = false;
  glm::vec3 markerScreen{0.0f};
  float screenWidth = 1280.0f, screenHeight = 720.0f;
  float fieldOfView = 60.0f;  // the view's vertical angle, degrees
  bool getPrompt = false;     // an on-screen "get" prompt (an item's or a switch's) is up
  bool companionFar = false;  // an escort bar is most of the way full: wait for the companion

  bool HasFirearm() const { return clip >= 0; }

  // Reads the world as this client's player sees it (through `avatar`, when given, instead of
  // this client's first own avatar).
  static Senses Read(World& world, const SceneObject* avatar = nullptr);
};

// The two numbers of an ammunition label ("Ammo: 12 / 120"); false when it has none.
bool ReadAmmoLabel(const std::string& text, int& clip, int& reserve);

}  // namespace autoplay
}  // namespace dm
