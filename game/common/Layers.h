#pragma once

namespace GameData::MyScripts::Layers {

// The physics layers of the ball modes' courses. Data files use the numbers; the names are given to
// LayerMask so masks can also be written by name.
//
//   8  Player   the player ball's own solid collider
//   9  Ball     free balls (root and collider child)
//  10  Obstacle obstacle trigger volumes
//  11  Wall     box walls, glass walls, blocks and pins
//  12  Ground   ground tiles and both slopes
//  13  Trigger  every other zone: hole, revive point, lifter, level end, fail zone, event, coins, pick-ups
//  14  Magnet   the magnet's reach; it meets free balls only, so the player never sees a zone
//               through it (its trigger would otherwise report zones to the player's components)
//  15  Debris   the boxes of box walls: they never meet the player ball, so a broken wall's boxes
//               cannot wedge it
inline constexpr int Player = 8;
inline constexpr int Ball = 9;
inline constexpr int Obstacle = 10;
inline constexpr int Wall = 11;
inline constexpr int Ground = 12;
inline constexpr int Trigger = 13;
inline constexpr int Magnet = 14;
inline constexpr int Debris = 15;

constexpr int Bit(int layer) { return 1 << layer; }

// Names the layers and sets the magnet's row of the collision matrix (idempotent).
void ConfigureLayers();

}  // namespace GameData::MyScripts::Layers
