#pragma once
// How the navigation mesh is built: voxel size and the agent it is built for (every agent
// shares one mesh, so these are the largest agent's measures).

namespace dm {

struct NavBuildSettings {
  float cellSize = 0.4f;      // horizontal voxel size
  float cellHeight = 0.1f;    // vertical voxel size: agents stand within it of the ground
  float agentRadius = 0.4f;   // kept free next to walls
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.5f; // the highest step an agent walks up
  float agentMaxSlope = 45.0f;
  float maxEdgeLength = 12.0f;
  float maxSimplificationError = 1.3f;
  int minRegionSize = 8;      // cells per side of the smallest kept island
  int mergeRegionSize = 20;
};

}  // namespace dm
