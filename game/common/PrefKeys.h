#pragma once
// Every key of the preference store, in one place. These strings are the stored format:
// changing one loses what players have saved.

#include <array>

#include <glm/vec3.hpp>

namespace dm::PrefKeys {

// ----- Settings -----
inline constexpr const char* LanguajeID = "LanguajeID";        // int: 0 Spanish, 1 English
inline constexpr const char* Difficulty = "Difficulty";        // int: 0, 1, 2
inline constexpr const char* AmbientType = "AmbientType";      // int: ambience 0..3
inline constexpr const char* GameMode = "gamemode";            // string: "Classic" or "Massacre"
inline constexpr const char* PlayerNameKey = "PlayerNameKey";  // string: nickname last typed
inline constexpr const char* WeaponType = "WeaponType";        // int: 0 pistol, 1 knife
inline constexpr const char* Sensitivity = "Sensitivity";      // float: look sensitivity
inline constexpr const char* QualitySettings = "QualitySettings";  // int: engine quality level
inline constexpr const char* Resolution = "Resolution";        // int: older files' index into a menu's list (read only)
inline constexpr const char* PPS = "PPS";                      // int: 0 full, 1 lite post-processing
inline constexpr const char* MaxOptimization = "MaxOptimization";  // int: 1 on, 0 off
inline constexpr const char* BasicOptions = "BasicOptions";    // int: present once first-run options were accepted
inline constexpr const char* ScreenWidth = "ScreenWidth";      // int: the chosen window size, in screen pixels
inline constexpr const char* ScreenHeight = "ScreenHeight";    // int
inline constexpr const char* WindowMode = "WindowMode";        // int: 0 windowed, 1 borderless, 2 full screen
inline constexpr const char* Vsync = "Vsync";                  // int: 1 waits for the screen's refresh
inline constexpr const char* FrameRateCap = "FrameRateCap";    // int: frames a second at most, 0 no cap
inline constexpr const char* FavouriteServers = "FavouriteServers";  // string: the lobby's favourites, "host:port" a line

// ----- Look, sound and comfort (each read by the system it tunes, within a frame of a change,
// so a settings page only writes the key) -----
inline constexpr const char* Brightness = "Brightness";        // float: display gamma, 1 neutral (0.5..2)
inline constexpr const char* MasterVolume = "MasterVolume";    // float: 0..1, default 1
inline constexpr const char* MusicVolume = "MusicVolume";      // float: 0..1, default 1
inline constexpr const char* EffectsVolume = "EffectsVolume";  // float: 0..1, default 1
inline constexpr const char* VoicesVolume = "VoicesVolume";    // float: 0..1, default 1
inline constexpr const char* Hrtf = "Hrtf";                    // int: 1 headphone (HRTF) sound, default 0
inline constexpr const char* FieldOfView = "FieldOfView";      // float: vertical degrees, 60..100, default 60
inline constexpr const char* InvertY = "InvertY";              // int: 1 inverts the mouse's vertical look
inline constexpr const char* HeadBob = "HeadBob";              // int: 0 turns the head bob off, default 1
inline constexpr const char* HurtEffect = "HurtEffect";        // float: 0..1 strength of the hurt blur and edge
inline constexpr const char* ScreenShake = "ScreenShake";      // float: 0..1 strength of recoil and shakes
inline constexpr const char* SubtitleSize = "SubtitleSize";    // float: dialogue text scale, 0.75..2, default 1
inline constexpr const char* PadSensitivity = "PadSensitivity";  // float: right-stick look speed, 0.25..3, default 1
inline constexpr const char* PadInvertY = "PadInvertY";        // int: 1 inverts the right stick's vertical look

// ----- The campaign checkpoint -----
inline constexpr const char* CurTrigger = "CurTrigger";        // int
inline constexpr const char* Minutes = "Minutes";              // float
inline constexpr const char* Degress = "Degress";              // float
inline constexpr const char* PlayerPosX = "PlayerPosX";        // float
inline constexpr const char* PlayerPosY = "PlayerPosY";
inline constexpr const char* PlayerPosZ = "PlayerPosZ";
inline constexpr const char* ZizedorPosX = "ZizedorPosX";      // float
inline constexpr const char* ZizedorPosY = "ZizedorPosY";
inline constexpr const char* ZizedorPosZ = "ZizedorPosZ";
inline constexpr const char* WeaponCharger = "WeaponCharger";  // int: campaign pistol reserve
inline constexpr const char* AllBatteries = "AllBatteries";    // int: spare batteries

// A save trigger writes the checkpoint in this order.
inline constexpr std::array<const char*, 11> kCampaignWriteOrder = {
    CurTrigger, Minutes, Degress, PlayerPosX, PlayerPosY, PlayerPosZ,
    ZizedorPosX, ZizedorPosY, ZizedorPosZ, WeaponCharger, AllBatteries};

// A new campaign or a level reset deletes it in this order (the last two swap places).
inline constexpr std::array<const char*, 11> kCampaignDeleteOrder = {
    CurTrigger, Minutes, Degress, PlayerPosX, PlayerPosY, PlayerPosZ,
    ZizedorPosX, ZizedorPosY, ZizedorPosZ, AllBatteries, WeaponCharger};

// Where the campaign places the player and the companion when no checkpoint is stored.
inline constexpr glm::vec3 kDefaultPlayerPosition{436.38f, 3.17f, 57.93f};
inline constexpr glm::vec3 kDefaultZizedorPosition{443.6963f, 4.06f, 68.5717f};

}  // namespace dm::PrefKeys
