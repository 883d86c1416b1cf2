# Links a program with the engine and the game. Object libraries have to be named directly
# by every program that needs their objects, so this is the one place that does it.
function(dreadmoor_link_game target)
  target_link_libraries(${target} PRIVATE dreadmoor_game dreadmoor_engine ${ENGINE_SERVICE_LIBS}
    dreadmoor_server dreadmoor_protocol nlohmann_json::nlohmann_json Recast::Recast PkgConfig::IMGUI)
endfunction()

# Links a program with the real platform backends (window, input devices, sound, renderer).
function(dreadmoor_link_platform target)
  dreadmoor_link_game(${target})
  target_link_libraries(${target} PRIVATE dreadmoor_platform SDL2::SDL2 PkgConfig::STB)
endfunction()
