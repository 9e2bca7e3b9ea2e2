// The one box-against-world test of the game: a box at a trial position is
// classified against the map's attribute cells (a hazard pass over a slightly
// shrunk box, then a shape pass over the whole box), clipped to the view the
// way scrolling needs, and finally tested against solid-block enemies. For
// the player it also runs the ice-floor physics.
#pragma once

// Contact codes.
enum ContactCode : int {
  ContactNone = 0,
  ContactSolid = 1,
  ContactDeath = 2,
  ContactLadderSide = 3,
  ContactLadderTop = 4,
  ContactBody = 5,
  ContactDoor = 7,
  ContactEight = 8,
  ContactLadder = 10,
  ContactDamage = 21,
  ContactPassable22 = 22,
  ContactBodyUnder22 = 2022,
  ContactSolidStop = -1,
};

// Table of the actor passed to ClassifyMapContact.
enum ContactTable : int {
  ContactTableNone = -1,
  ContactTableEnemy = 0,
  ContactTablePlayerShot = 1,
  ContactTableEnemyShot = 2,
  ContactTableItem = 3,
};

// actor: -1 the player, else the slot index in its own table. x, y: trial
// top-left of the sprite; left, right, top, bottom: the box relative to it
// (right and bottom exclusive). mode: 0 normal; 1 and 3 treat cells off the
// view as empty; 2 and 3 skip the solid-enemy tests; 4 keeps the player from
// being carried by a block.
int ClassifyMapContact(int actor, int x, int y, int left, int right, int top, int bottom, int tableKind,
                       int mode);
int IsBlockingContact(int code);  // 1 for 1, 2, 6, 7, 16 and 21
double CalcDistance(double x1, double y1, double x2, double y2);
int TestPhaseBelow(int ignored, int value, int period, int length);  // value % period < length
