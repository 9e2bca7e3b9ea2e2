// A player who dodges: the keys of a pass changed so that the player keeps
// clear of the enemy shots and the boss. Each pass on the floor he looks
// ahead at where every harmful enemy shot and the boss will be over the next
// frames (moving as they move now) and where he would be under each of a few
// moves: stand where he is (or walk to his spot), jump, walk, or slide. He
// keeps to the first move that meets nothing, or else the one that meets
// something last; a jump or a slide, once begun, runs its course (a jump
// until he is down again, the way held). Like the route script it holds
// keys only and reads what a player sees.
//
// Some attacks are looked at more closely than by their motion: the warp
// boss's rematch's laser, which grows from its end once it is charged, and
// its warp strike, whose icicles keep to the same places in front of it; the
// bomb boss's bombs, which burst into crosses where they lie, and its
// charge, which ends once it has passed the player.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "enemy/enemy_slot.h"
#include "sample_game.h"
#include "shots/shot_slot.h"

namespace dodge {

struct Box {
  double Left, Right, Top, Bottom;
};

inline bool Overlap(const Box &a, const Box &b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Frames looked ahead.
enum : int { Horizon = 26 };

// A jump or a slide is begun only when the first hit is this close: sooner,
// it would be over before the danger is.
enum : int { JumpLead = 8, SlideLead = 5 };

// The rematch's laser: harmless up to its timer 32, drifting up a quarter
// pixel a frame; then it grows 64 pixels a frame from its end to 640 pixels
// and flies on at 64 pixels a frame.
inline Box LaserAhead(const ShotSlot &s, int frames) {
  double x = s.X, width = s.Width, y = s.Y, speed = s.SpeedX;
  for (int step = 0; step < frames; step++) {
    int t = s.Timer + step;
    if (t < 32) y -= 0.25;
    if (t == 32 && s.Direction == 0) speed = -64;
    if (t >= 32) width += 64;
    if (width > 640) {
      width = 640;
      speed = s.Direction == 1 ? 64 : -64;
    }
    x += speed;
  }
  return {x + 2, x + width - 2, y + 2, y + 30};
}

// The bomb boss's bombs (302 to 305) burst when their timer passes 144 into
// a cross of two blasts centred on them: 288 pixels long for a small bomb
// (even kinds) and 608 for a large one, 24 thick. A blast (310, 311, 320,
// 321) hurts from its timer 2 until it has faded below half, some 14 frames
// later; its first frames still read no damage. A bomb set off sooner
// (touched by a blast or a player's shot) is seen by its blasts once they
// are there.
inline bool IsBomb(int kind) { return kind >= 302 && kind <= 305; }
inline bool IsBlast(int kind) { return kind == 310 || kind == 311 || kind == 320 || kind == 321; }

// The two arms of a bomb's blast some frames on (false: none that hurts
// then), with the margin of the shots.
inline bool BlastAhead(const ShotSlot &s, int frames, Box arms[2]) {
  if (!IsBomb(s.Kind) && !IsBlast(s.Kind)) return false;
  int timer = s.Timer + frames - (IsBomb(s.Kind) ? 145 : 0);
  if (timer < 2 || timer > 15) return false;
  double cx = s.X + s.Width / 2 + (IsBomb(s.Kind) ? s.SpeedX * frames : 0), cy = s.Y + s.Height / 2;
  bool large = IsBomb(s.Kind) ? s.Kind % 2 == 1 : s.Kind >= 320;
  double half = large ? 304 : 144;
  arms[0] = {cx - half - 2, cx + half + 2, cy - 14, cy + 14};
  arms[1] = {cx - 14, cx + 14, cy - half - 2, cy + half + 2};
  return true;
}

// Where a harmful enemy shot will be some frames on (false: harmless then);
// two pixels of margin all round.
inline bool ShotAhead(const ShotSlot &s, int frames, Box *box) {
  if (IsBomb(s.Kind) || IsBlast(s.Kind)) return false;  // BlastAhead
  if (s.Kind == 250) {
    if (s.Timer + frames <= 32) return false;
    *box = LaserAhead(s, frames);
    return true;
  }
  if (s.Damage <= 0 || s.BoxRight <= s.BoxLeft || s.BoxBottom <= s.BoxTop) return false;
  double x = s.X + s.SpeedX * frames, y = s.Y + s.SpeedY * frames;
  *box = {x + s.BoxLeft - 2, x + s.BoxRight + 2, y + s.BoxTop - 2, y + s.BoxBottom + 2};
  return true;
}

enum Move { Stand, Walk, Jump, Slide };

// A move and its way (-1 left, 1 right, 0 none).
struct Plan {
  Move Kind;
  int Way;
};

// How far a jump held for 20 frames has risen after some frames: speed 12
// upwards, 0.65 less each frame, each step truncated; let go, it falls from
// speed 0.
inline double JumpRise(int frames) {
  double speed = -12, rise = 0;
  for (int i = 0; i < frames; i++) {
    if (i >= 20 && speed < 0) speed = 0;
    rise += (int)speed;
    speed += 0.65;
    if (rise > 0) return 0;
  }
  return rise;
}

// The sample's boss room, by the player's box: from the door's column 60 to
// short of the map's right edge, past which nothing holds him up.
constexpr double RoomLeft = 60 * 32, RoomRight = 98 * 32;

// The player's box some frames into a move begun on the floor: a walk at 3
// pixels a frame, a slide at 6 for 21 frames with the box's top at 66 (one
// frame first to turn round when he faces the other way).
inline Box PlayerAhead(const Plan &plan, int frames) {
  const PlayerRecordData &p = PlayerRecord;
  double x = p.X, y = p.Y, top = p.BoxTop;
  int facing = p.Facing == 1 ? 1 : -1;
  if (plan.Kind == Walk || plan.Kind == Jump) x += 3 * plan.Way * frames;
  if (plan.Kind == Jump) y += JumpRise(frames);
  if (plan.Kind == Slide) {
    int turn = facing != plan.Way ? 1 : 0;
    int sliding = std::max(0, std::min(frames - turn, 21));
    x += 3 * plan.Way * std::min(frames, turn) + 6 * plan.Way * sliding;
    if (frames > turn && frames - turn <= 21) top = 66;
  }
  return {x + p.BoxLeft, x + p.BoxRight, y + top, y + p.BoxBottom};
}

// Where the boss's box will be some frames into the move (false: it does
// not hurt then), with four pixels of margin at its sides. It moves as it
// moves now, except that the bomb boss's charge (its state 5) ends once it
// has passed the player, under a player who jumps straight up; it stands
// there for a while.
struct BossAhead {
  const EnemySlot &Boss;
  bool Touches, Charging, Stopped = false;
  int ChargeFrames = 0;  // frames it still charges

  explicit BossAhead(const EnemySlot &boss)
      : Boss(boss),
        // A rematch that is reappearing hurts from its next state on.
        Touches(boss.Hidden == 0 && (boss.NoContactDamage == 0 || (boss.TypeId == 10210 && boss.State == 11))),
        Charging(boss.TypeId == 10300 && boss.State == 5 && boss.SpeedX != 0) {}

  // Called for frames 1, 2, ... in turn, with the player's box then.
  bool At(int frames, const Box &me, Box *box) {
    if (Charging && !Stopped) {
      double centre = Boss.X + Boss.SpeedX * frames + Boss.Width / 2, mine = (me.Left + me.Right) / 2;
      Stopped = Boss.SpeedX < 0 ? centre < mine : centre > mine;
      if (!Stopped) ChargeFrames = frames;
    }
    double x = Boss.X + Boss.SpeedX * (Charging ? ChargeFrames : frames), y = Boss.Y + Boss.SpeedY * frames;
    *box = {x + Boss.BoxLeft - 4, x + Boss.BoxRight + 4, y + Boss.BoxTop, y + Boss.BoxBottom};
    return Touches;
  }
};

// The frames a jump lasts, at most.
enum : int { JumpFrames = 40 };

// The first frame on which the move meets a harmful shot or the boss, or
// Horizon + 1; 0 for a move that would take him further out of the room.
// The rematch in its warp strike comes back at either edge of the view on
// its timer 50: both places count as taken around then. A charge is looked
// at until a jump is over: a player who would come down on it is taken as
// hit at the horizon.
inline int FirstHit(const Plan &plan, const EnemySlot &boss) {
  bool rematch = boss.TypeId == 10210;
  BossAhead ahead(boss);
  Box arms[2];
  std::vector<const ShotSlot *> live;
  for (const ShotSlot &s : EnemyShotTable)
    if (s.FreeFlag == 0) live.push_back(&s);
  for (int f = 1; f <= Horizon; f++) {
    Box me = PlayerAhead(plan, f), it;
    if ((me.Left < RoomLeft && plan.Way < 0) || (me.Right > RoomRight && plan.Way > 0)) return 0;
    for (const ShotSlot *s : live) {
      if (ShotAhead(*s, f, &it) && Overlap(me, it)) return f;
      if (BlastAhead(*s, f, arms) && (Overlap(me, arms[0]) || Overlap(me, arms[1]))) return f;
    }
    if (ahead.At(f, me, &it) && Overlap(me, it)) return f;
    int t = boss.StateTimer + f;
    if (rematch && boss.State == 19 && boss.StateTimer <= 50 && t >= 48 && t <= 56)
      for (int screenX : {8, 640 - boss.Width - 8}) {
        double x = screenX - (int)Camera.X;
        if (Overlap(me, {x + boss.BoxLeft - 8, x + boss.BoxRight + 8, boss.Y - 400.0, boss.Y + 400.0})) return f;
      }
  }
  if (ahead.Charging)
    for (int f = Horizon + 1; f <= JumpFrames; f++) {
      Box me = PlayerAhead(plan, f), it;
      if (ahead.At(f, me, &it) && Overlap(me, it)) return Horizon;
    }
  return Horizon + 1;
}

// Whether a jump may be begun: not while the rematch is vanishing, away or
// reappearing, since it may come back just above the player.
inline bool MayJump(const EnemySlot &boss) {
  return !(boss.TypeId == 10210 && (boss.State == 10 || boss.State == 5 || boss.State == 11));
}

// What the player does when nothing is in the way: stand, or, while the
// rematch's warp strike stands at the edge of the view, walk to his spot in
// front of it. Its copies stand 134, 270 and 400 pixels in front of it and
// bring their icicles down between them, one high above drops them both
// ways, and the last, 528 pixels in front, sends its icicles back along the
// floor from timer 250 on: the spot is 430 pixels in front, beyond the
// copies' icicles and short of where the high one's reach the floor, and
// from timer 200 on 380, where the last copy's icicles come late enough to
// be jumped. Against the bomb boss he keeps 160 pixels from it and 208
// from the room's walls, where its rolling bombs burst.
constexpr double BombBossGap = 160, BombBossWallGap = 208;
inline Plan PreferredPlan(const EnemySlot &boss) {
  const PlayerRecordData &p = PlayerRecord;
  // Knocked back to the room's end, he walks back in.
  if (p.X + p.BoxRight > RoomRight - 32) return {Walk, -1};
  if (p.X + p.BoxLeft < RoomLeft + 32) return {Walk, 1};
  if (boss.TypeId == 10300) {
    double me = p.X + p.Width / 2, it = boss.X + boss.Width / 2, spot = me;
    double lo = RoomLeft + BombBossWallGap, hi = RoomRight - BombBossWallGap;
    if (spot < lo) spot = lo;
    if (spot > hi) spot = hi;
    if (std::abs(spot - it) < BombBossGap) {
      spot = me < it ? it - BombBossGap : it + BombBossGap;
      if (spot < lo || spot > hi) spot = me < it ? it + BombBossGap : it - BombBossGap;
    }
    if (me < spot - 6) return {Walk, 1};
    if (me > spot + 6) return {Walk, -1};
  }
  if (boss.TypeId == 10210 && boss.State == 19 && boss.Hidden == 0 && boss.StateTimer >= 50) {
    double away = boss.StateTimer < 200 ? 430 : 380;
    double spot = boss.X + (boss.Facing == 1 ? away : -away);
    if (p.X < spot - 6) return {Walk, 1};
    if (p.X > spot + 6) return {Walk, -1};
  }
  return {Stand, 0};
}

struct Dodger {
  Plan Current = {Stand, 0};
  int FramesLeft = 0;     // of a jump or a slide begun
  bool JumpHeld = false;  // on the last pass: a jump needs a fresh press

  // The move for this pass, chosen on the floor when no jump or slide runs.
  void Choose(const EnemySlot &boss) {
    const PlayerRecordData &p = PlayerRecord;
    Plan best = PreferredPlan(boss);
    int hit = FirstHit(best, boss), bestHit = hit;
    if (hit <= Horizon) {
      // Ways towards the middle of the view first: walking into its edge
      // carries the view along.
      int inward = p.X + p.Width / 2 < -Camera.X + 320 ? 1 : -1;
      const Plan plans[] = {{Stand, 0},       {Jump, 0},         {Walk, inward},   {Walk, -inward},
                            {Jump, inward},   {Jump, -inward},   {Slide, inward},  {Slide, -inward}};
      for (const Plan &plan : plans) {
        if (plan.Kind == Jump && (JumpHeld || hit > JumpLead || !MayJump(boss))) continue;
        if (plan.Kind == Slide && (JumpHeld || hit > SlideLead)) continue;
        int h = FirstHit(plan, boss);
        if (h > bestHit) {
          best = plan;
          bestHit = h;
        }
      }
    }
    Current = best;
    int facing = p.Facing == 1 ? 1 : -1;
    FramesLeft = best.Kind == Jump ? JumpFrames
                 : best.Kind == Slide ? 21 + (facing != best.Way)
                 : best.Kind == Walk  ? 1
                                      : 0;
  }

  // The pass's keys: the move's in place of the route script's walking and
  // jumping keys.
  void Steer(const EnemySlot &boss, std::vector<int> &keys) {
    const PlayerRecordData &p = PlayerRecord;
    // A jump ends when he is down again.
    if (Current.Kind == Jump && FramesLeft > 0 && FramesLeft < JumpFrames - 1 && p.Airborne == 0 && p.MoveMode == 0)
      FramesLeft = 0;
    if (FramesLeft == 0 && p.Airborne == 0 && p.MoveMode == 0) Choose(boss);
    if (FramesLeft > 0) {
      FramesLeft--;
      for (int key : {KEY_LEFT, KEY_RIGHT, KEY_Z}) keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
      int way = Current.Way == 0 ? 0 : Current.Way > 0 ? KEY_RIGHT : KEY_LEFT;
      if (Current.Kind == Slide) {
        bool facingWay = (p.Facing == 1 ? 1 : -1) == Current.Way;
        if (p.MoveMode == 0 && !facingWay) keys.push_back(way);
        if (p.MoveMode == 0 && facingWay) {
          keys.push_back(KEY_DOWN);
          keys.push_back(KEY_Z);
        }
      } else {
        if (way != 0) keys.push_back(way);
        // The jump key is held for 20 frames; the way until he lands.
        if (Current.Kind == Jump && FramesLeft >= JumpFrames - 20) keys.push_back(KEY_Z);
      }
    }
    JumpHeld = std::find(keys.begin(), keys.end(), KEY_Z) != keys.end();
  }
};

}  // namespace dodge
