// The sample data tree's asset table: every file the game loads, with the
// sizes of its placeholder, and the sample talk script.
#include "tools/sample_data.h"

// ---- the asset table ----------------------------------------------------------
//
// One row per asset (or numbered set), grouped by the part of the game that
// loads it. Picture sizes cover every rectangle the drawing code reads; where
// nothing draws a picture yet the size is a plain default, and the part that
// starts drawing it corrects its row.

#define PIC(group, path, w, h) {group, path, SamplePicture, w, h}
// A sheet row: its group, path, kind, full size and cell size, in that order. The trailing fields
// are left out.
#define SHEET(group, path, w, h, cw, ch) {group, path, SampleSheet, w, h, cw, ch}
// The two zeros fill the cell-size positions, so first and last land in the same places as in
// SHEETS.
#define PICS(group, path, w, h, first, last) {group, path, SamplePicture, w, h, 0, 0, first, last}
// The full form of a sheet row, with the cell size and the first and last numbers of a numbered
// set. A single picture gives the same number twice, as the e%d.bmp rows do.
#define SHEETS(group, path, w, h, cw, ch, first, last) {group, path, SampleSheet, w, h, cw, ch, first, last}
// A sound row with only its group, path and kind. Every later field is left out.
#define SOUND(group, path) {group, path, SampleSound}
// Zeros fill the four size positions ahead of the voices' first and last numbers.
#define VOICES(group, path, first, last) {group, path, SampleVoice, 0, 0, 0, 0, first, last}
// A music track with no numbers. The numbered stage%03d.ogg row is written out in full below,
// because this macro takes no range.
#define MUSIC(group, path) {group, path, SampleMusic}
// Writes 0 and -1 into the two number positions, then puts the file's text last.
#define TEXT(group, path, text) {group, path, SampleText, 0, 0, 0, 0, 0, -1, text}

// Each label is one array, so every row of a group holds the same pointer to it. These rows
// include the player sheets 0–9: 288 × 672 in 48 × 48 cells, which is 6 columns by 14 rows.
static const char Resident[] = "resident pictures";
// Covers the start-up sound rows and the voice sets 001_01 to 001_31 and vidir_01 to vidir_11.
static const char Sounds[] = "sound effects and voices";
// The numbered track row stage000 to stage017 and the named tracks, every one without a picture
// size.
static const char Music[] = "music";
// The mapchip001 to mapchip016 sheets are 640 × 512 in 32 × 32 cells, which gives 20 columns by 16
// rows. By the table's chip code, row 3, column 5 is 30005. The group also holds one sound.
static const char Sheets[] = "stage loading: chip sheets";
// Mixes sheets, full-screen pictures, sounds and the numbered backdrops bg095 to bg097.
static const char Extras[] = "stage loading: chip sheet extras";
// Every family sheet is 256 × 128 in 32 × 32 cells, which is 8 columns by 4 rows. The group also
// holds one sound.
static const char Families[] = "stage loading: chip families";
// Each e%d.bmp row names a single number, so each sheet can have its own size. e1000 is 672 × 512
// in 224 × 256 cells, which is 3 by 2. The shot ranges skip numbers (2, 5–6, 8–12, 19, 23–24,
// 28–29).
static const char Objects[] = "stage loading: object groups";
// Includes select.bmp at 327 × 318 in 109 × 106 cells, a 3 × 3 grid, and title_menu at 128 × 144
// in 128 × 24 cells, one column of 6. It also holds the single voice 006_35.
static const char Scenes[] = "scenes: logo, demo, title, stage select, boss intro";
// Nearly all of these are single pictures. The exceptions are get00 to get09, name01 to name10,
// and talkwin at its own 375 × 137.
static const char Menus[] = "scenes: menus, weapon get, game over, passwords, options, replay screen, talk";
// Has the numbered glass01 to glass08 sheets with their _d pair, and e11350 at 1260 × 840 in 420 ×
// 420 cells, which is 3 by 2.
static const char PlayScreen[] = "play screen: event pictures, castle bosses loaded ahead";
// dudiri.bmp is a plain picture rather than a sheet. Its voices run 006_11 to 006_34 and 006_36 to
// 006_41; 006_35 is listed under Scenes and 006_01 to 006_10 under Bosses.
static const char Characters[] = "the second character";
// All of its paths lie under data/extra/ex_redided/f_graphic.
static const char ExtraCharacter[] = "the extra character (its stage and boss play)";
// The map pictures are 648 wide, not the 640 of the full-screen rows.
static const char Opening[] = "opening, prologue, castle map";
// Holds the speaker table, two scripts that share the same SampleTalkScript text, and the sample
// portrait.
static const char Talk[] = "talk";
// The numbered voice sets here are split so that no number is repeated: dezev_01 to dezev_20, plus
// dezev_21 for the ice boss's defeat scene. The _g variants list only their own numbers.
static const char Bosses[] = "boss asset sets (loaded by key with the boss room)";
// The numbered pictures 002 to 009 and their text002 to text009 sheets, each 256 × 96 in 256 × 24
// cells, which is 4 rows.
static const char Ending[] = "ending: the castle's fall, the epilogue, the staff roll, the end result";

// The sample talk script: every label the game asks for, each a line of
// the sample speaker and "@end".
static const char SampleTalkScript[] =
    "*OPボス前\r\nsample \u300cOPボス前\u300d @p @end\r\n"
    "*フロイボス前\r\nsample \u300cフロイボス前\u300d @p @end\r\n"
    "*ツォルネボス前\r\nsample \u300cツォルネボス前\u300d @p @end\r\n"
    "*トラウボス前\r\nsample \u300cトラウボス前\u300d @p @end\r\n"
    "*ルステボス前\r\nsample \u300cルステボス前\u300d @p @end\r\n"
    "*グローラボス前\r\nsample \u300cグローラボス前\u300d @p @end\r\n"
    "*ズィヒテボス前\r\nsample \u300cズィヒテボス前\u300d @p @end\r\n"
    "*リーベアボス前\r\nsample \u300cリーベアボス前\u300d @p @end\r\n"
    "*シュヴェーアボス前\r\nsample \u300cシュヴェーアボス前\u300d @p @end\r\n"
    "*ゼッペリン1ボス前\r\nsample \u300cゼッペリン1ボス前\u300d @p @end\r\n"
    "*ゼッペリン2ボス前\r\nsample \u300cゼッペリン2ボス前\u300d @p @end\r\n"
    "*ゼッペリン3ボス前\r\nsample \u300cゼッペリン3ボス前\u300d @p @end\r\n"
    "*ゼッペリン4ボス前\r\nsample \u300cゼッペリン4ボス前\u300d @p @end\r\n"
    "*イーリス1ボス前\r\nsample \u300cイーリス1ボス前\u300d @p @end\r\n"
    "*イーリス2ボス前\r\nsample \u300cイーリス2ボス前\u300d @p @end\r\n"
    "*イーリス3ボス前\r\nsample \u300cイーリス3ボス前\u300d @p @end\r\n"
    "*イーリス4ボス前\r\nsample \u300cイーリス4ボス前\u300d @p @end\r\n"
    "*ツォルネBボス前\r\nsample \u300cツォルネBボス前\u300d @p @end\r\n"
    "*トラウBボス前\r\nsample \u300cトラウBボス前\u300d @p @end\r\n"
    "*グローラBボス前\r\nsample \u300cグローラBボス前\u300d @p @end\r\n"
    "*ズィヒテBボス前\r\nsample \u300cズィヒテBボス前\u300d @p @end\r\n"
    "*OP戦闘後\r\nsample \u300cOP戦闘後\u300d @p @end\r\n"
    "*OPリリィ\r\nsample \u300cOPリリィ\u300d @p @end\r\n"
    "*フロイ戦闘後\r\nsample \u300cフロイ戦闘後\u300d @p @end\r\n"
    "*ツォルネ戦闘後\r\nsample \u300cツォルネ戦闘後\u300d @p @end\r\n"
    "*トラウ戦闘後\r\nsample \u300cトラウ戦闘後\u300d @p @end\r\n"
    "*ルステ戦闘後\r\nsample \u300cルステ戦闘後\u300d @p @end\r\n"
    "*グローラ戦闘後\r\nsample \u300cグローラ戦闘後\u300d @p @end\r\n"
    "*ズィヒテ戦闘後\r\nsample \u300cズィヒテ戦闘後\u300d @p @end\r\n"
    "*リーベア戦闘後\r\nsample \u300cリーベア戦闘後\u300d @p @end\r\n"
    "*シュヴェーア戦闘後\r\nsample \u300cシュヴェーア戦闘後\u300d @p @end\r\n"
    "*ゼッペリン1戦闘後\r\nsample \u300cゼッペリン1戦闘後\u300d @p @end\r\n"
    "*ゼッペリン2戦闘後\r\nsample \u300cゼッペリン2戦闘後\u300d @p @end\r\n"
    "*ゼッペリン3戦闘後\r\nsample \u300cゼッペリン3戦闘後\u300d @p @end\r\n"
    "*イーリス1戦闘後\r\nsample \u300cイーリス1戦闘後\u300d @p @end\r\n"
    "*イーリス2戦闘後\r\nsample \u300cイーリス2戦闘後\u300d @p @end\r\n"
    "*イーリス3戦闘後\r\nsample \u300cイーリス3戦闘後\u300d @p @end\r\n"
    "*イーリス4戦闘後\r\nsample \u300cイーリス4戦闘後\u300d @p @end\r\n"
    "*ゼッペリン4戦闘後1\r\nsample \u300cゼッペリン4戦闘後1\u300d @p @end\r\n"
    "*ゼッペリン4戦闘後2\r\nsample \u300cゼッペリン4戦闘後2\u300d @p @end\r\n"
    "*ゼッペリン4戦闘後3\r\nsample \u300cゼッペリン4戦闘後3\u300d @p @end\r\n"
    "*ツォルネB戦闘後\r\nsample \u300cツォルネB戦闘後\u300d @p @end\r\n"
    "*トラウB戦闘後\r\nsample \u300cトラウB戦闘後\u300d @p @end\r\n"
    "*グローラB戦闘後\r\nsample \u300cグローラB戦闘後\u300d @p @end\r\n"
    "*ズィヒテB戦闘後\r\nsample \u300cズィヒテB戦闘後\u300d @p @end\r\n"
    "*OPゲームオーバー\r\nsample \u300cOPゲームオーバー\u300d @p @end\r\n"
    "*フロイゲームオーバー\r\nsample \u300cフロイゲームオーバー\u300d @p @end\r\n"
    "*ツォルネゲームオーバー\r\nsample \u300cツォルネゲームオーバー\u300d @p @end\r\n"
    "*トラウゲームオーバー\r\nsample \u300cトラウゲームオーバー\u300d @p @end\r\n"
    "*ルステゲームオーバー\r\nsample \u300cルステゲームオーバー\u300d @p @end\r\n"
    "*グローラゲームオーバー\r\nsample \u300cグローラゲームオーバー\u300d @p @end\r\n"
    "*ズィヒテゲームオーバー\r\nsample \u300cズィヒテゲームオーバー\u300d @p @end\r\n"
    "*リーベアゲームオーバー\r\nsample \u300cリーベアゲームオーバー\u300d @p @end\r\n"
    "*シュヴェーアゲームオーバー\r\nsample \u300cシュヴェーアゲームオーバー\u300d @p @end\r\n"
    "*ゼッペリン1ゲームオーバー\r\nsample \u300cゼッペリン1ゲームオーバー\u300d @p @end\r\n"
    "*ゼッペリン2ゲームオーバー\r\nsample \u300cゼッペリン2ゲームオーバー\u300d @p @end\r\n"
    "*ゼッペリン3ゲームオーバー1\r\nsample \u300cゼッペリン3ゲームオーバー1\u300d @p @end\r\n"
    "*ゼッペリン3ゲームオーバー2\r\nsample \u300cゼッペリン3ゲームオーバー2\u300d @p @end\r\n"
    "*ゼッペリン4ゲームオーバー1\r\nsample \u300cゼッペリン4ゲームオーバー1\u300d @p @end\r\n"
    "*ゼッペリン4ゲームオーバー2\r\nsample \u300cゼッペリン4ゲームオーバー2\u300d @p @end\r\n"
    "*イーリス1ゲームオーバー\r\nsample \u300cイーリス1ゲームオーバー\u300d @p @end\r\n"
    "*イーリス2ゲームオーバー\r\nsample \u300cイーリス2ゲームオーバー\u300d @p @end\r\n"
    "*イーリス3ゲームオーバー1\r\nsample \u300cイーリス3ゲームオーバー1\u300d @p @end\r\n"
    "*イーリス3ゲームオーバー2\r\nsample \u300cイーリス3ゲームオーバー2\u300d @p @end\r\n"
    "*イーリス4ゲームオーバー1\r\nsample \u300cイーリス4ゲームオーバー1\u300d @p @end\r\n"
    "*イーリス4ゲームオーバー2\r\nsample \u300cイーリス4ゲームオーバー2\u300d @p @end\r\n"
    "*ツォルネBゲームオーバー\r\nsample \u300cツォルネBゲームオーバー\u300d @p @end\r\n"
    "*トラウBゲームオーバー\r\nsample \u300cトラウBゲームオーバー\u300d @p @end\r\n"
    "*グローラBゲームオーバー\r\nsample \u300cグローラBゲームオーバー\u300d @p @end\r\n"
    "*ズィヒテBゲームオーバー\r\nsample \u300cズィヒテBゲームオーバー\u300d @p @end\r\n"
    "*プロローグ開始時\r\nsample \u300cプロローグ開始時\u300d @p @end\r\n"
    "*プロローグ開始時2\r\nsample \u300cプロローグ開始時2\u300d @p @end\r\n"
    "*プロローグ開始時3\r\nsample \u300cプロローグ開始時3\u300d @p @end\r\n"
    "*プロローグ開始時4\r\nsample \u300cプロローグ開始時4\u300d @p @end\r\n"
    "*エピローグ\r\nsample \u300cエピローグ\u300d @p @end\r\n"
    "*リリィ入手\r\nsample \u300cリリィ入手\u300d @p @end\r\n"
    "*ドラゴン1\r\nsample \u300cドラゴン1\u300d @p @end\r\n"
    "*ドラゴン2\r\nsample \u300cドラゴン2\u300d @p @end\r\n";

// The speaker table: name, side, shown name, portrait, outline colour, mirror.
static const char SampleSpeakerTable[] = "sample 0 サンプル sample 255 255 255 0\r\n";

// The table has static storage, so the pointer that SampleAssets returns stays valid for the whole
// run. Its length comes from the initializers alone: adding or removing a row changes the reported
// count with no other edit.
static const SampleAsset AssetTable[] = {
    // ---- resident pictures (graphic registry, loaded at start-up) ----
    SHEETS(Resident, "data/graphic/player/player%02d.bmp", 288, 672, 48, 48, 0, 9),
    SHEET(Resident, "data/graphic/player/player_bomb.bmp", 288, 288, 96, 96),
    SHEET(Resident, "data/graphic/system/number.bmp", 160, 16, 16, 16),
    PIC(Resident, "data/graphic/system/cursor.bmp", 160, 128),
    SHEET(Resident, "data/graphic/effect/damage_effect.bmp", 256, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/sliding_effect.bmp", 128, 32, 32, 32),
    SHEET(Resident, "data/graphic/effect/sweat.bmp", 64, 32, 32, 32),
    SHEETS(Resident, "data/graphic/effect/effect_dead_%03d.bmp", 256, 64, 64, 64, 1, 10),
    SHEET(Resident, "data/graphic/effect/smash.bmp", 1152, 288, 96, 96),
    SHEET(Resident, "data/graphic/effect/bubble.bmp", 64, 16, 16, 16),
    PIC(Resident, "data/graphic/system/bossgauge.bmp", 96, 160),
    PIC(Resident, "data/graphic/system/gauge.bmp", 360, 360),
    SHEET(Resident, "data/graphic/system/item_life.bmp", 64, 32, 32, 32),
    SHEET(Resident, "data/graphic/system/item_weapon.bmp", 64, 32, 32, 32),
    SHEET(Resident, "data/graphic/system/item_1up.bmp", 128, 64, 64, 64),
    SHEET(Resident, "data/graphic/system/item_eb.bmp", 64, 32, 32, 32),
    SHEET(Resident, "data/graphic/system/item_lb.bmp", 64, 32, 32, 32),
    SHEET(Resident, "data/graphic/mapchip/shutter.bmp", 128, 128, 32, 32),
    PIC(Resident, "data/graphic/system/bar.bmp", 640, 64),
    SHEET(Resident, "data/graphic/shot/weapon00.bmp", 192, 128, 48, 64),
    SHEET(Resident, "data/graphic/shot/weapon00_charge.bmp", 480, 64, 96, 64),
    SHEET(Resident, "data/graphic/shot/s200.bmp", 192, 64, 64, 32),
    SHEET(Resident, "data/graphic/shot/weapon11.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon11_2.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/s500.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon04.bmp", 256, 128, 128, 128),
    SHEET(Resident, "data/graphic/shot/weapon04_effect.bmp", 256, 256, 256, 256),
    SHEET(Resident, "data/graphic/shot/weapon06.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/s700.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon09.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon09_wing.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon10.bmp", 128, 64, 64, 16),
    SHEET(Resident, "data/graphic/shot/weapon10_wing.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/effect/sf_square.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/effect/cross_light.bmp", 128, 128, 64, 64),
    SHEET(Resident, "data/graphic/shot/s301.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/s310.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/s311.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/effect/zb_red.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon03a.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon03b.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/s901.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/s600.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/s620.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/s001.bmp", 128, 64, 32, 32),
    PICS(Resident, "data/graphic/system/menu_sel%02d.bmp", 256, 64, 1, 4),
    PICS(Resident, "data/graphic/system/menu_sel_normal%02d.bmp", 256, 64, 1, 4),
    PIC(Resident, "data/graphic/effect/fade.bmp", 640, 480),
    PIC(Resident, "data/graphic/effect/white.bmp", 640, 480),
    SHEET(Resident, "data/graphic/effect/explosion.bmp", 512, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/fire_effect.bmp", 256, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/fire_effect_2.bmp", 256, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/fire_effect_blue.bmp", 256, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/wind_effect.bmp", 256, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/shot_light.bmp", 128, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/charge_fire.bmp", 256, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/charge_light.bmp", 128, 128, 128, 128),
    SHEET(Resident, "data/graphic/effect/change_light.bmp", 128, 128, 128, 128),
    SHEET(Resident, "data/graphic/effect/cruel_light.bmp", 128, 128, 128, 128),
    SHEET(Resident, "data/graphic/effect/emerald.bmp", 128, 32, 32, 32),
    SHEET(Resident, "data/graphic/effect/wing.bmp", 128, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/rain_particle.bmp", 64, 16, 16, 16),
    SHEET(Resident, "data/graphic/effect/white_light.bmp", 128, 128, 128, 128),

    // ---- common sound effects and voices (loaded at start-up) ----
    SOUND(Sounds, "data/sound/pause.wav"),
    SOUND(Sounds, "data/sound/dec.wav"),
    SOUND(Sounds, "data/sound/jump.wav"),
    SOUND(Sounds, "data/sound/jumpend.wav"),
    SOUND(Sounds, "data/sound/dead.wav"),
    SOUND(Sounds, "data/sound/menu.wav"),
    SOUND(Sounds, "data/sound/warp.wav"),
    SOUND(Sounds, "data/sound/clear_warp.wav"),
    SOUND(Sounds, "data/sound/shot.wav"),
    SOUND(Sounds, "data/sound/charge.wav"),
    SOUND(Sounds, "data/sound/charge_max.wav"),
    SOUND(Sounds, "data/sound/chargeshot.wav"),
    SOUND(Sounds, "data/sound/button1.wav"),
    SOUND(Sounds, "data/sound/cursor.wav"),
    SOUND(Sounds, "data/sound/damage.wav"),
    SOUND(Sounds, "data/sound/break.wav"),
    SOUND(Sounds, "data/sound/nodamage.wav"),
    SOUND(Sounds, "data/sound/life.wav"),
    SOUND(Sounds, "data/sound/1up.wav"),
    SOUND(Sounds, "data/sound/item.wav"),
    SOUND(Sounds, "data/sound/shutter.wav"),
    SOUND(Sounds, "data/sound/s001.wav"),
    SOUND(Sounds, "data/sound/s003.wav"),
    SOUND(Sounds, "data/sound/burn.wav"),
    SOUND(Sounds, "data/sound/lustatem.wav"),
    SOUND(Sounds, "data/sound/don00.wav"),
    SOUND(Sounds, "data/sound/ken02.wav"),
    SOUND(Sounds, "data/sound/metal00.wav"),
    SOUND(Sounds, "data/sound/storm.wav"),
    SOUND(Sounds, "data/sound/icicle.wav"),
    SOUND(Sounds, "data/sound/bom_set.wav"),
    SOUND(Sounds, "data/sound/klage.wav"),
    SOUND(Sounds, "data/sound/klage_charge.wav"),
    SOUND(Sounds, "data/sound/schwert.wav"),
    SOUND(Sounds, "data/sound/s002.wav"),
    SOUND(Sounds, "data/sound/geister.wav"),
    SOUND(Sounds, "data/sound/geister_charge.wav"),
    SOUND(Sounds, "data/sound/vidir.wav"),
    VOICES(Sounds, "data/voice/001_%02d.wav", 1, 31),
    VOICES(Sounds, "data/voice/vidir_%02d.wav", 1, 11),

    // ---- music: every track of the track table ----
    {Music, "data/bgm/stage%03d.ogg", SampleMusic, 0, 0, 0, 0, 0, 17},
    MUSIC(Music, "data/bgm/title.ogg"),
    MUSIC(Music, "data/bgm/select.ogg"),
    MUSIC(Music, "data/bgm/decision.ogg"),
    MUSIC(Music, "data/bgm/talk002.ogg"),
    MUSIC(Music, "data/bgm/boss_normal.ogg"),
    MUSIC(Music, "data/bgm/boss_freu.ogg"),
    MUSIC(Music, "data/bgm/boss_dezev_n.ogg"),
    MUSIC(Music, "data/bgm/boss_ruze_n.ogg"),
    MUSIC(Music, "data/bgm/boss_machine.ogg"),
    MUSIC(Music, "data/bgm/boss_lastiris.ogg"),
    MUSIC(Music, "data/bgm/boss_rezovoza.ogg"),
    MUSIC(Music, "data/bgm/boss_duvezeda.ogg"),
    MUSIC(Music, "data/bgm/stage003_fc.ogg"),
    MUSIC(Music, "data/bgm/boss_fc.ogg"),
    MUSIC(Music, "data/bgm/replay.ogg"),
    MUSIC(Music, "data/bgm/clear.ogg"),
    MUSIC(Music, "data/bgm/gameover.ogg"),
    MUSIC(Music, "data/bgm/new_weapon.ogg"),
    MUSIC(Music, "data/bgm/pass_word.ogg"),
    MUSIC(Music, "data/bgm/new_item.ogg"),
    MUSIC(Music, "data/bgm/duvezeda_map.ogg"),
    MUSIC(Music, "data/bgm/ruze_map.ogg"),
    MUSIC(Music, "data/bgm/all_clear.ogg"),
    MUSIC(Music, "data/bgm/ending.ogg"),
    MUSIC(Music, "data/bgm/staffroll.ogg"),
    MUSIC(Music, "data/bgm/demo.ogg"),
    MUSIC(Music, "data/bgm/talk013.ogg"),
    MUSIC(Music, "data/bgm/talk_ruze.ogg"),
    MUSIC(Music, "data/bgm/talk_freu.ogg"),
    MUSIC(Music, "data/bgm/epilogue.ogg"),
    MUSIC(Music, "data/bgm/op.ogg"),
    MUSIC(Music, "data/bgm/staffroll_g.ogg"),
    MUSIC(Music, "data/bgm/replay_g.ogg"),

    // ---- chip sheets of the stages (32 x 32 cells; chip code = row x 10000 + column) ----
    SHEETS(Sheets, "data/graphic/mapchip/mapchip%03d.bmp", 640, 512, 32, 32, 1, 16),
    SHEET(Sheets, "data/graphic/mapchip/floor.bmp", 128, 128, 32, 32),
    SHEET(Sheets, "data/graphic/mapchip/floor_010_right.bmp", 128, 128, 32, 32),
    SHEET(Sheets, "data/graphic/mapchip/block.bmp", 128, 128, 32, 32),
    SOUND(Sheets, "data/sound/water.wav"),

    // ---- what a chip sheet brings with it ----
    SHEET(Extras, "data/graphic/effect/fire.bmp", 256, 448, 32, 64),
    SHEET(Extras, "data/graphic/effect/backfire.bmp", 320, 256, 32, 64),
    SHEET(Extras, "data/graphic/effect/spark.bmp", 128, 32, 32, 32),
    SHEET(Extras, "data/graphic/effect/spark_ice.bmp", 128, 32, 32, 32),
    PIC(Extras, "data/graphic/effect/gradation01.bmp", 640, 480),
    PIC(Extras, "data/graphic/effect/gradation02.bmp", 640, 480),
    SOUND(Extras, "data/sound/fire_loop.wav"),
    SHEET(Extras, "data/graphic/effect/snow.bmp", 64, 16, 16, 16),
    SOUND(Extras, "data/sound/snow_wind.wav"),
    PIC(Extras, "data/graphic/bg/bg230.bmp", 640, 480),
    SHEET(Extras, "data/graphic/system/item_vidir.bmp", 128, 64, 64, 64),
    PIC(Extras, "data/graphic/effect/clowd01.bmp", 640, 240),
    SHEET(Extras, "data/graphic/effect/light01.bmp", 128, 128, 64, 64),
    SHEET(Extras, "data/graphic/effect/light02.bmp", 128, 128, 128, 128),
    PIC(Extras, "data/graphic/effect/fog.bmp", 640, 480),
    PIC(Extras, "data/graphic/effect/fog_red.bmp", 640, 480),
    SHEET(Extras, "data/graphic/effect/rain.bmp", 128, 128, 64, 64),
    PIC(Extras, "data/graphic/effect/thunder.bmp", 640, 480),
    SOUND(Extras, "data/sound/rain_loop.wav"),
    SOUND(Extras, "data/sound/thunder.wav"),
    SHEET(Extras, "data/graphic/mapchip/shutter_up.bmp", 128, 128, 32, 32),
    PIC(Extras, "data/graphic/effect/high_clowd.bmp", 640, 240),
    SHEET(Extras, "data/graphic/mapchip/block_4x4.bmp", 128, 128, 128, 128),
    PICS(Extras, "data/graphic/bg/bg%03d.bmp", 640, 480, 95, 97),
    SHEET(Extras, "data/graphic/system/mario.bmp", 256, 64, 32, 32),
    SHEET(Extras, "data/graphic/system/mario_g.bmp", 256, 64, 32, 32),
    SHEET(Extras, "data/graphic/system/mario_coin.bmp", 128, 32, 32, 32),
    SHEET(Extras, "data/graphic/system/mario_point.bmp", 128, 64, 32, 32),
    SOUND(Extras, "data/sound/coin.wav"),
    SOUND(Extras, "data/sound/score.wav"),
    SOUND(Extras, "data/sound/time_up.wav"),
    SOUND(Extras, "data/sound/error.wav"),
    PIC(Extras, "data/graphic/bg/bg412.bmp", 640, 480),
    SHEET(Extras, "data/graphic/effect/star.bmp", 64, 16, 16, 16),
    PIC(Extras, "data/graphic/effect/clowd_triple.bmp", 640, 240),
    PIC(Extras, "data/graphic/effect/thunder_window.bmp", 640, 480),
    PIC(Extras, "data/graphic/effect/thunder_window_2.bmp", 640, 480),
    PIC(Extras, "data/graphic/effect/pink_light.bmp", 640, 480),
    SHEET(Extras, "data/graphic/effect/bat.bmp", 128, 32, 32, 32),
    SHEET(Extras, "data/graphic/effect/hurry_block.bmp", 128, 32, 32, 32),
    PIC(Extras, "data/graphic/effect/hurry_text.bmp", 256, 64),
    SOUND(Extras, "data/sound/hurry.wav"),
    SOUND(Extras, "data/sound/time.wav"),
    PIC(Extras, "data/graphic/effect/bombman_window.bmp", 416, 128),
    SHEET(Extras, "data/graphic/effect/bombman_number.bmp", 160, 32, 16, 32),
    PIC(Extras, "data/graphic/bg/bg458.bmp", 640, 480),
    PIC(Extras, "data/graphic/bg/bg450b.bmp", 640, 480),
    PIC(Extras, "data/graphic/bg/bg450c.bmp", 640, 480),
    PIC(Extras, "data/graphic/bg/bg365.bmp", 640, 480),
    SHEET(Extras, "data/graphic/mapchip/shutter_devil.bmp", 32, 256, 32, 32),
    SOUND(Extras, "data/sound/reverse.wav"),
    SOUND(Extras, "data/sound/block_fall.wav"),
    SHEET(Extras, "data/graphic/effect/robot.bmp", 256, 256, 128, 128),

    // ---- animated chip families (negative chip codes) ----
    SHEET(Families, "data/graphic/mapchip/clowd_chip.bmp", 256, 128, 32, 32),
    SHEET(Families, "data/graphic/mapchip/water_chip.bmp", 256, 128, 32, 32),
    SHEET(Families, "data/graphic/mapchip/water_blood.bmp", 256, 128, 32, 32),
    SHEET(Families, "data/graphic/mapchip/water_ruze.bmp", 256, 128, 32, 32),
    SOUND(Families, "data/sound/mizu.wav"),
    SHEET(Families, "data/graphic/mapchip/river_chip.bmp", 256, 128, 32, 32),
    SHEET(Families, "data/graphic/mapchip/magma_chip.bmp", 256, 128, 32, 32),
    SHEET(Families, "data/graphic/mapchip/belt_chip.bmp", 256, 128, 32, 32),
    SHEET(Families, "data/graphic/mapchip/crystal_chip.bmp", 256, 128, 32, 32),
    SHEET(Families, "data/graphic/mapchip/rain_chip.bmp", 256, 128, 32, 32),
    SHEET(Families, "data/graphic/mapchip/riddle.bmp", 256, 128, 32, 32),

    // ---- object groups of the object layer (enemy sheets, their shots and effects) ----
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 200, 200),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 384, 256, 96, 128, 210, 210),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 220, 220),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 230, 230),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 384, 128, 96, 64, 240, 240),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 384, 384, 96, 96, 250, 250),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 260, 260),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 576, 128, 64, 64, 270, 270),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 280, 280),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 290, 290),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 300, 300),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 310, 310),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 384, 384, 96, 192, 320, 320),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 330, 330),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 384, 384, 96, 96, 340, 340),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 384, 64, 96, 350, 350),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 360, 360),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 370, 370),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 380, 380),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 390, 390),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 410, 410),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 420, 420),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 384, 384, 96, 128, 430, 430),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 440, 440),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 384, 128, 96, 32, 450, 450),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 460, 460),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 470, 470),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 480, 480),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 490, 490),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 500, 500),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 510, 510),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 520, 520),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 530, 530),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 540, 540),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 384, 384, 96, 96, 550, 550),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 700, 700),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 890, 890),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 990, 990),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 672, 512, 224, 256, 1000, 1000),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 384, 448, 128, 224, 1010, 1010),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 768, 512, 256, 256, 1060, 1060),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 1070, 1070),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 2010, 2010),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 2600, 2600),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 2800, 2800),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 3100, 3100),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 3600, 3600),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 5100, 5100),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 8000, 8000),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 90000, 90000),
    SHEET(Objects, "data/graphic/enemy/e8000b.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e340_2.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e240_fragment.bmp", 128, 32, 32, 32),
    SHEET(Objects, "data/graphic/enemy/e250_fragment.bmp", 128, 32, 32, 32),
    SHEET(Objects, "data/graphic/enemy/e3600_fragment.bmp", 128, 32, 32, 32),
    SHEET(Objects, "data/graphic/enemy/e1000_d.bmp", 672, 512, 224, 256),
    SHEET(Objects, "data/graphic/enemy/e1000_2.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1000_2_d.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1010_d.bmp", 384, 448, 128, 224),
    SHEET(Objects, "data/graphic/enemy/e1010_2.bmp", 384, 448, 128, 224),
    SHEET(Objects, "data/graphic/enemy/e1010_body.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1010_body_d.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1010_head.bmp", 288, 256, 96, 64),
    SHEET(Objects, "data/graphic/enemy/e1010_head_d.bmp", 288, 256, 96, 64),
    SHEET(Objects, "data/graphic/enemy/e1060_d.bmp", 768, 512, 256, 256),
    SHEET(Objects, "data/graphic/enemy/e1070_d.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e2000_1.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e2000_2.bmp", 640, 960, 320, 320),
    SHEET(Objects, "data/graphic/enemy/e2000_2_over.bmp", 640, 960, 320, 320),
    SHEET(Objects, "data/graphic/enemy/e2010_d.bmp", 256, 256, 64, 64),
    SHEETS(Objects, "data/graphic/shot/s%03d.bmp", 128, 64, 32, 32, 2, 2),
    SHEETS(Objects, "data/graphic/shot/s%03d.bmp", 128, 64, 32, 32, 5, 6),
    SHEETS(Objects, "data/graphic/shot/s%03d.bmp", 128, 64, 32, 32, 8, 12),
    SHEETS(Objects, "data/graphic/shot/s%03d.bmp", 128, 64, 32, 32, 19, 19),
    SHEETS(Objects, "data/graphic/shot/s%03d.bmp", 128, 64, 32, 32, 23, 24),
    SHEETS(Objects, "data/graphic/shot/s%03d.bmp", 128, 64, 32, 32, 28, 29),
    SHEET(Objects, "data/graphic/effect/dirt.bmp", 128, 32, 32, 32),
    SHEET(Objects, "data/graphic/effect/red_light.bmp", 128, 128, 128, 128),
    SHEET(Objects, "data/graphic/effect/erec_spark.bmp", 128, 32, 32, 32),
    SHEET(Objects, "data/graphic/effect/ruze_machine_blood.bmp", 128, 32, 32, 32),
    SHEET(Objects, "data/graphic/effect/peye_body.bmp", 128, 128, 64, 64),
    SHEET(Objects, "data/graphic/effect/peye_eye.bmp", 64, 32, 32, 32),
    SHEET(Objects, "data/graphic/effect/peye_white.bmp", 64, 32, 32, 32),
    SHEET(Objects, "data/graphic/mapchip/water_erec.bmp", 256, 128, 32, 32),
    SHEET(Objects, "data/graphic/mapchip/block_016.bmp", 128, 128, 32, 32),
    SHEET(Objects, "data/graphic/mapchip/block_016_fragment.bmp", 128, 32, 32, 32),
    SHEET(Objects, "data/graphic/mapchip/block_012_fragment.bmp", 128, 32, 32, 32),
    SHEET(Objects, "data/graphic/mapchip/capsel.bmp", 128, 64, 32, 32),
    SOUND(Objects, "data/sound/bubble_crash.wav"),
    SOUND(Objects, "data/sound/sha.wav"),
    SOUND(Objects, "data/sound/snow.wav"),
    SOUND(Objects, "data/sound/shot_bis.wav"),
    SOUND(Objects, "data/sound/wing.wav"),
    SOUND(Objects, "data/sound/laser.wav"),
    SOUND(Objects, "data/sound/erec.wav"),
    SOUND(Objects, "data/sound/block01.wav"),
    SOUND(Objects, "data/sound/skull_crash.wav"),
    SOUND(Objects, "data/sound/mecha_crash.wav"),
    SOUND(Objects, "data/sound/g001.wav"),
    SOUND(Objects, "data/sound/j001.wav"),

    // ---- the scenes: logo, demo, title, stage select, boss intro ----
    PIC(Scenes, "data/graphic/title/logo.bmp", 640, 480),
    PIC(Scenes, "data/graphic/title/caution.bmp", 640, 480),
    PIC(Scenes, "data/graphic/demo/demotext.bmp", 512, 864),
    PIC(Scenes, "data/graphic/demo/demo01.bmp", 1024, 480),
    PIC(Scenes, "data/graphic/demo/demo02.bmp", 1024, 480),
    PIC(Scenes, "data/graphic/title/title_back.bmp", 640, 480),
    PIC(Scenes, "data/graphic/title/title_back_g.bmp", 640, 480),
    PIC(Scenes, "data/graphic/title/title_logo_under.bmp", 540, 240),
    PIC(Scenes, "data/graphic/title/title_logo_add.bmp", 540, 240),
    PIC(Scenes, "data/graphic/title/title_logo.bmp", 540, 240),
    SHEET(Scenes, "data/graphic/title/title_menu.bmp", 128, 144, 128, 24),
    SHEET(Scenes, "data/graphic/title/title_menu_g.bmp", 128, 144, 128, 24),
    SHEET(Scenes, "data/graphic/title/title_menu_2.bmp", 128, 48, 128, 24),
    SHEET(Scenes, "data/graphic/title/title_menu_2_g.bmp", 128, 48, 128, 24),
    SHEETS(Scenes, "data/graphic/title/flower%02d.bmp", 64, 64, 64, 64, 1, 14),
    PIC(Scenes, "data/graphic/system/select_bg.bmp", 640, 480),
    PIC(Scenes, "data/graphic/system/select_bg_g.bmp", 640, 480),
    SHEET(Scenes, "data/graphic/system/select.bmp", 327, 318, 109, 106),
    SHEET(Scenes, "data/graphic/system/select_g.bmp", 327, 318, 109, 106),
    PICS(Scenes, "data/graphic/select/chara%03d.bmp", 512, 512, 2, 10),
    PIC(Scenes, "data/graphic/select/chara006_g.bmp", 512, 512),
    PIC(Scenes, "data/graphic/decision/shadow.bmp", 640, 480),
    PICS(Scenes, "data/graphic/decision/decision%03d.bmp", 640, 480, 2, 9),
    PICS(Scenes, "data/graphic/decision/dec%03d.bmp", 256, 64, 1, 9),
    SHEET(Scenes, "data/graphic/decision/unbekannt.bmp", 384, 384, 96, 96),
    PIC(Scenes, "data/graphic/bg/bg029.bmp", 640, 480),
    PIC(Scenes, "data/graphic/bg/bg030.bmp", 640, 480),
    PIC(Scenes, "data/graphic/bg/bg069.bmp", 640, 480),
    PIC(Scenes, "data/graphic/bg/bg079.bmp", 640, 480),
    PIC(Scenes, "data/graphic/bg/bg082.bmp", 640, 480),
    PIC(Scenes, "data/graphic/bg/bg091.bmp", 640, 480),
    PIC(Scenes, "data/graphic/bg/bg141.bmp", 640, 480),
    PIC(Scenes, "data/graphic/bg/bg851.bmp", 640, 480),
    SHEETS(Scenes, "data/graphic/enemy/e%d.bmp", 576, 864, 96, 96, 10200, 10200),
    SHEETS(Scenes, "data/graphic/enemy/e%d.bmp", 576, 576, 96, 96, 10300, 10300),
    SHEETS(Scenes, "data/graphic/enemy/e%d.bmp", 576, 576, 96, 96, 10400, 10400),
    SHEETS(Scenes, "data/graphic/enemy/e%d.bmp", 576, 576, 96, 96, 10450, 10450),
    SHEETS(Scenes, "data/graphic/enemy/e%d.bmp", 576, 576, 96, 96, 10500, 10500),
    SHEETS(Scenes, "data/graphic/enemy/e%d.bmp", 576, 576, 96, 96, 10600, 10600),
    SHEETS(Scenes, "data/graphic/enemy/e%d.bmp", 576, 576, 96, 96, 10700, 10700),
    SHEETS(Scenes, "data/graphic/enemy/e%d.bmp", 576, 576, 96, 96, 10800, 10800),
    SHEETS(Scenes, "data/graphic/enemy/e%d.bmp", 576, 576, 96, 96, 10900, 10900),
    SHEET(Scenes, "data/graphic/effect/trau_effect.bmp", 256, 128, 64, 64),
    SHEET(Scenes, "data/graphic/effect/note.bmp", 128, 32, 32, 32),
    SHEET(Scenes, "data/graphic/effect/dudiri_effect.bmp", 256, 128, 64, 64),
    SHEET(Scenes, "data/graphic/effect/cross.bmp", 128, 64, 32, 32),
    SOUND(Scenes, "data/voice/006_35.wav"),

    // ---- menus, weapon get, game over, passwords, options, replay screen, talk ----
    PIC(Menus, "data/graphic/system/menu.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/menu_g.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/menugauge.bmp", 464, 904),
    PIC(Menus, "data/graphic/system/menugauge_g.bmp", 464, 904),
    PIC(Menus, "data/graphic/system/text.bmp", 196, 216),
    PIC(Menus, "data/graphic/get/get_bg.bmp", 640, 480),
    PICS(Menus, "data/graphic/get/get%02d.bmp", 443, 480, 0, 9),
    PICS(Menus, "data/graphic/get/name%02d.bmp", 624, 120, 1, 10),
    PIC(Menus, "data/graphic/system/pass.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/pass_g.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/pass_make.bmp", 313, 480),
    PIC(Menus, "data/graphic/gameover/gameover.bmp", 640, 480),
    PIC(Menus, "data/graphic/gameover/gameover_g.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/option.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/option_g.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/config.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/config_g.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/guide_black.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/replay01.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/replay01_g.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/replay02.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/replay02_g.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/replay_win.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/replay_black.bmp", 640, 480),
    PIC(Menus, "data/graphic/system/talkwin.bmp", 375, 137),
    PIC(Menus, "data/graphic/ready/ready.bmp", 320, 64),

    // ---- the play screen's event pictures and the castle bosses loaded ahead ----
    PIC(PlayScreen, "data/graphic/bg/bg069_cruel.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg099_after.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg099_cruel.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg307_cruel.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg372.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg429.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg467_cruel.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg919_cruel.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg926_cruel.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg934.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg934_cruel.bmp", 640, 480),
    PIC(PlayScreen, "data/graphic/bg/bg_dezev_1.bmp", 320, 240),
    PIC(PlayScreen, "data/graphic/bg/bg_ruze_2.bmp", 320, 240),
    PIC(PlayScreen, "data/graphic/bg/bg_ruze_2_over.bmp", 320, 240),
    PIC(PlayScreen, "data/graphic/bg/bg_ruze_3.bmp", 320, 240),
    PIC(PlayScreen, "data/graphic/bg/bg_ruze_3_del.bmp", 320, 240),
    SHEET(PlayScreen, "data/graphic/effect/short_ice.bmp", 128, 64, 64, 64),
    SHEET(PlayScreen, "data/graphic/effect/zb_black.bmp", 128, 64, 64, 64),
    SHEET(PlayScreen, "data/graphic/effect/dezev_shadow.bmp", 256, 128, 128, 64),
    SHEET(PlayScreen, "data/graphic/effect/ghost.bmp", 128, 128, 64, 128),
    SHEET(PlayScreen, "data/graphic/effect/ghost2.bmp", 128, 128, 64, 128),
    SHEET(PlayScreen, "data/graphic/effect/glass_black.bmp", 128, 128, 64, 64),
    SHEET(PlayScreen, "data/graphic/effect/glass_light.bmp", 640, 480, 160, 120),
    SHEET(PlayScreen, "data/graphic/effect/saver_light.bmp", 128, 128, 64, 64),
    SHEET(PlayScreen, "data/graphic/effect/vadaror_effect.bmp", 256, 128, 64, 64),
    SHEET(PlayScreen, "data/graphic/effect/ruze_erec_circle.bmp", 256, 128, 128, 128),
    SHEET(PlayScreen, "data/graphic/effect/ruze_laser_circle_1.bmp", 256, 128, 128, 128),
    SHEET(PlayScreen, "data/graphic/effect/ruze_laser_circle_2.bmp", 256, 128, 128, 128),
    SHEET(PlayScreen, "data/graphic/effect/ruze_shot_circle.bmp", 256, 128, 128, 128),
    SHEETS(PlayScreen, "data/graphic/enemy/glass%02d.bmp", 192, 192, 96, 96, 1, 8),
    SHEETS(PlayScreen, "data/graphic/enemy/glass%02d_d.bmp", 192, 192, 96, 96, 1, 8),
    SHEET(PlayScreen, "data/graphic/enemy/e11000_wall.bmp", 256, 512, 128, 128),
    SHEET(PlayScreen, "data/graphic/enemy/e11100.bmp", 576, 576, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e11100_d.bmp", 576, 576, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e11200.bmp", 576, 576, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e11200_d.bmp", 576, 576, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e11220.bmp", 384, 192, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e11230.bmp", 384, 192, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e11300.bmp", 576, 576, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e11350.bmp", 1260, 840, 420, 420),
    SHEET(PlayScreen, "data/graphic/enemy/e11350_2.bmp", 420, 420, 420, 420),
    SHEET(PlayScreen, "data/graphic/enemy/e11350_d.bmp", 1260, 840, 420, 420),
    SHEET(PlayScreen, "data/graphic/enemy/e11500.bmp", 256, 256, 32, 32),
    SHEET(PlayScreen, "data/graphic/enemy/e11500_d.bmp", 256, 256, 32, 32),
    SHEET(PlayScreen, "data/graphic/enemy/e11500_body.bmp", 256, 64, 64, 64),
    SHEET(PlayScreen, "data/graphic/enemy/e11500_hand.bmp", 256, 192, 32, 32),
    SHEET(PlayScreen, "data/graphic/enemy/e11500_hand_d.bmp", 256, 192, 32, 32),
    SHEET(PlayScreen, "data/graphic/enemy/e11500_leg.bmp", 256, 256, 32, 32),
    SHEET(PlayScreen, "data/graphic/enemy/e11500_leg_d.bmp", 256, 256, 32, 32),
    SHEET(PlayScreen, "data/graphic/enemy/e12000.bmp", 576, 576, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e12000_d.bmp", 576, 576, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e12110.bmp", 352, 404, 352, 404),
    SHEET(PlayScreen, "data/graphic/enemy/e12110_d.bmp", 352, 404, 352, 404),
    SHEET(PlayScreen, "data/graphic/enemy/e12120.bmp", 352, 352, 352, 352),
    SHEET(PlayScreen, "data/graphic/enemy/e12120_d.bmp", 352, 352, 352, 352),
    SHEET(PlayScreen, "data/graphic/enemy/e12500.bmp", 576, 576, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e12500_d.bmp", 576, 576, 96, 96),
    SHEET(PlayScreen, "data/graphic/enemy/e12500_wing.bmp", 384, 384, 192, 192),
    SHEET(PlayScreen, "data/graphic/enemy/e12500_wing_d.bmp", 384, 384, 192, 192),
    SHEETS(PlayScreen, "data/graphic/shot/s%d.bmp", 128, 64, 32, 32, 1200, 1200),
    SHEETS(PlayScreen, "data/graphic/shot/s%d.bmp", 128, 64, 32, 32, 1210, 1210),
    SHEETS(PlayScreen, "data/graphic/shot/s%d.bmp", 128, 64, 32, 32, 1220, 1220),
    SHEETS(PlayScreen, "data/graphic/shot/s%d.bmp", 128, 64, 32, 32, 1222, 1222),
    SHEETS(PlayScreen, "data/graphic/shot/s%d.bmp", 128, 64, 32, 32, 2150, 2150),
    SHEETS(PlayScreen, "data/graphic/shot/s%d.bmp", 128, 64, 32, 32, 2170, 2170),
    SHEET(PlayScreen, "data/graphic/shot/s300.bmp", 128, 64, 32, 32),
    SHEET(PlayScreen, "data/graphic/shot/weapon07.bmp", 128, 64, 32, 32),
    SOUND(PlayScreen, "data/sound/freeze.wav"),
    SOUND(PlayScreen, "data/sound/eleveter.wav"),
    SOUND(PlayScreen, "data/sound/eleveter_end.wav"),
    SOUND(PlayScreen, "data/sound/eleveter_loop.wav"),
    SOUND(PlayScreen, "data/sound/bom_last.wav"),
    SOUND(PlayScreen, "data/sound/candle.wav"),
    SOUND(PlayScreen, "data/sound/dezev_cry.wav"),
    SOUND(PlayScreen, "data/sound/glass_b.wav"),
    SOUND(PlayScreen, "data/sound/vadaror_dead.wav"),
    SOUND(PlayScreen, "data/sound/wind.wav"),

    // ---- the second character (mode 1) ----
    // Her sheet is one colour, so that wherever she stands the picture is a
    // count of that colour's pixels.
    PIC(Characters, "data/graphic/player/dudiri.bmp", 288, 960),
    SHEET(Characters, "data/graphic/effect/gslash.bmp", 384, 192, 192, 192),
    SHEET(Characters, "data/graphic/effect/charge_slash.bmp", 384, 384, 192, 192),
    SHEET(Characters, "data/graphic/effect/gdirt.bmp", 64, 16, 16, 16),
    SHEETS(Characters, "data/graphic/shot/gw%02d.bmp", 128, 64, 32, 32, 0, 5),
    PIC(Characters, "data/graphic/system/bar_g.bmp", 640, 64),
    PIC(Characters, "data/graphic/system/gauge_g.bmp", 360, 360),
    SHEET(Characters, "data/graphic/system/item_1up_g.bmp", 128, 64, 64, 64),
    SOUND(Characters, "data/sound/swing.wav"),
    SOUND(Characters, "data/sound/swing_charge.wav"),
    SOUND(Characters, "data/sound/swing_charge_s.wav"),
    SOUND(Characters, "data/sound/dash.wav"),
    SOUND(Characters, "data/sound/gjump.wav"),
    SOUND(Characters, "data/sound/gend.wav"),
    SOUND(Characters, "data/sound/slash_hit.wav"),
    VOICES(Characters, "data/voice/006_%02d.wav", 11, 34),
    VOICES(Characters, "data/voice/006_%02d.wav", 36, 41),

    // ---- the extra character (mode 2): what its stage and boss play load ----
    // (no logo voice: the title offers no extra mode on the sample tree)
    PIC(ExtraCharacter, "data/extra/ex_redided/f_graphic/player/player_redided.bmp", 288, 672),
    PIC(ExtraCharacter, "data/extra/ex_redided/f_graphic/system/weapon_gauge.bmp", 360, 360),
    PIC(ExtraCharacter, "data/extra/ex_redided/f_graphic/system/bar.bmp", 640, 64),
    SHEET(ExtraCharacter, "data/extra/ex_redided/f_graphic/system/item_1up.bmp", 128, 64, 64, 64),
    PIC(ExtraCharacter, "data/extra/ex_redided/f_graphic/system/gauge.bmp", 360, 360),

    // ---- the opening, the prologue, the castle map and its cut-scene ----
    PIC(Opening, "data/graphic/op/bridge_chip.bmp", 1280, 480),
    PIC(Opening, "data/graphic/op/room_chip.bmp", 1280, 480),
    PIC(Opening, "data/graphic/op/room_chip_g.bmp", 1280, 480),
    PIC(Opening, "data/graphic/op/bridge_long.bmp", 1280, 480),
    PIC(Opening, "data/graphic/op/room_long_g.bmp", 1280, 480),
    PIC(Opening, "data/graphic/op/bridge_middle.bmp", 640, 480),
    PIC(Opening, "data/graphic/op/bridge_short.bmp", 640, 480),
    PIC(Opening, "data/graphic/op/entrance_1.bmp", 640, 480),
    PIC(Opening, "data/graphic/op/entrance_2.bmp", 640, 480),
    PIC(Opening, "data/graphic/op/pendant.bmp", 16, 16),
    PIC(Opening, "data/graphic/op/dragon_eye.bmp", 128, 64),
    SHEET(Opening, "data/graphic/op/e990.bmp", 384, 384, 96, 96),
    PIC(Opening, "data/graphic/op/prologue.bmp", 640, 480),
    SHEET(Opening, "data/graphic/enemy/e12000_event.bmp", 384, 384, 96, 96),
    SHEET(Opening, "data/graphic/player/dudiri_ed.bmp", 384, 384, 96, 96),
    PIC(Opening, "data/graphic/map/duvezeda_map.bmp", 648, 480),
    PIC(Opening, "data/graphic/map/duvezeda_map2.bmp", 648, 480),
    SHEET(Opening, "data/graphic/map/duvezeda_line.bmp", 128, 16, 16, 16),
    SHEET(Opening, "data/graphic/map/duvezeda_point.bmp", 128, 128, 64, 64),
    PIC(Opening, "data/graphic/map/duvezeda_thunder.bmp", 640, 480),
    PIC(Opening, "data/graphic/map/ruze_map.bmp", 648, 480),
    PIC(Opening, "data/graphic/map/ruze_map2.bmp", 648, 480),
    SHEET(Opening, "data/graphic/map/ruze_line.bmp", 128, 16, 16, 16),
    SHEET(Opening, "data/graphic/map/ruze_point.bmp", 128, 128, 64, 64),
    PIC(Opening, "data/graphic/map/ufo_bg.bmp", 640, 480),
    PIC(Opening, "data/graphic/map/ufo_up.bmp", 128, 64),
    SHEET(Opening, "data/graphic/map/ufo_down.bmp", 384, 64, 96, 64),
    SHEET(Opening, "data/graphic/map/ruze_ufo.bmp", 192, 96, 96, 96),
    SOUND(Opening, "data/sound/pendant.wav"),
    SOUND(Opening, "data/sound/lightning.wav"),
    SOUND(Opening, "data/sound/map_thunder.wav"),
    SOUND(Opening, "data/sound/pi.wav"),
    SOUND(Opening, "data/sound/ufo.wav"),
    SOUND(Opening, "data/voice/ruze_47.wav"),

    // ---- the boss asset sets (the warp boss's sheets from its code; the others generous) ----
    SHEET(Bosses, "data/graphic/shot/s220.bmp", 480, 288, 96, 96),
    SHEET(Bosses, "data/graphic/shot/s250.bmp", 256, 128, 64, 32),
    SHEET(Bosses, "data/graphic/shot/s260.bmp", 128, 64, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s268.bmp", 128, 64, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s280.bmp", 256, 192, 64, 64),
    SOUND(Bosses, "data/sound/crystal.wav"),
    SOUND(Bosses, "data/sound/freu_laser.wav"),
    SOUND(Bosses, "data/sound/freu_warp.wav"),
    VOICES(Bosses, "data/voice/002_%02d.wav", 1, 31),
    VOICES(Bosses, "data/voice/002_%02d_g.wav", 2, 2),
    VOICES(Bosses, "data/voice/002_%02d_g.wav", 13, 15),
    SHEET(Bosses, "data/graphic/enemy/e10310.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e10900_2.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11000.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11000_d.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11110.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11120.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11210.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11210_d.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11260.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11310.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e12130.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e12150.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e12150_d.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e490b.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11200_long.bmp", 576, 576, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11000_eye.bmp", 384, 384, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11000_eye_d.bmp", 384, 384, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e11500_eye.bmp", 320, 64, 64, 64),
    SHEET(Bosses, "data/graphic/enemy/e11500_eye_d.bmp", 320, 64, 64, 64),
    SHEET(Bosses, "data/graphic/enemy/e12120_front.bmp", 384, 384, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e12120_front_d.bmp", 384, 384, 96, 96),
    SHEET(Bosses, "data/graphic/enemy/e12120_light.bmp", 512, 352, 64, 352),
    SHEET(Bosses, "data/graphic/enemy/e12120_light_d.bmp", 512, 352, 64, 352),
    SHEET(Bosses, "data/graphic/shot/s400.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s420.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s510.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s621.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s622.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s705.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s707.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s801.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s910.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s1002.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s1110.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s1110_device.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s1300.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s1310.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s2100.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s2110.bmp", 256, 128, 32, 32),
    SHEET(Bosses, "data/graphic/shot/s2110_effect.bmp", 256, 128, 32, 32),
    SHEETS(Bosses, "data/graphic/shot/s2160a_%d.bmp", 256, 128, 32, 32, 1, 4),
    SHEETS(Bosses, "data/graphic/shot/s2160b_%d.bmp", 256, 128, 32, 32, 1, 4),
    SHEET(Bosses, "data/graphic/effect/luste_effect.bmp", 256, 256, 64, 64),
    SHEET(Bosses, "data/graphic/effect/jump_effect.bmp", 256, 128, 64, 64),
    SHEET(Bosses, "data/graphic/effect/liebea_shot_effect.bmp", 64, 32, 16, 16),
    SHEET(Bosses, "data/graphic/effect/dirt_yellow.bmp", 64, 16, 16, 16),
    SHEET(Bosses, "data/graphic/effect/dezev_warp_light.bmp", 128, 512, 32, 64),
    SHEET(Bosses, "data/graphic/effect/warp_bat.bmp", 256, 64, 64, 64),
    PIC(Bosses, "data/graphic/effect/carten.bmp", 640, 400),
    SHEET(Bosses, "data/graphic/effect/rose.bmp", 256, 128, 64, 64),
    SHEET(Bosses, "data/graphic/effect/ruze_light.bmp", 256, 128, 64, 64),
    SHEET(Bosses, "data/graphic/effect/ruze_erec_spark.bmp", 256, 128, 64, 64),
    SHEET(Bosses, "data/graphic/effect/ruze_machine_stone.bmp", 256, 128, 64, 64),
    SHEETS(Bosses, "data/graphic/effect/ruze_machine_block%02d.bmp", 128, 64, 32, 32, 1, 4),
    SHEETS(Bosses, "data/graphic/effect/flower%02d.bmp", 64, 64, 64, 64, 1, 14),
    SOUND(Bosses, "data/sound/s004.wav"),
    SOUND(Bosses, "data/sound/liebea_shot.wav"),
    SOUND(Bosses, "data/sound/sumi.wav"),
    SOUND(Bosses, "data/sound/wall_shot_1.wav"),
    SOUND(Bosses, "data/sound/wall_shot_2.wav"),
    SOUND(Bosses, "data/sound/fall_stick.wav"),
    SOUND(Bosses, "data/sound/fire_arrow.wav"),
    SOUND(Bosses, "data/sound/neji.wav"),
    SOUND(Bosses, "data/sound/scythe_shock.wav"),
    SOUND(Bosses, "data/sound/scythe_swing.wav"),
    SOUND(Bosses, "data/sound/scythe_swing_light.wav"),
    SOUND(Bosses, "data/sound/zuva_ghost.wav"),
    SOUND(Bosses, "data/sound/zuva_big.wav"),
    SOUND(Bosses, "data/sound/dezev_ground.wav"),
    SOUND(Bosses, "data/sound/dezev_warp.wav"),
    SOUND(Bosses, "data/sound/dezev_fire.wav"),
    SOUND(Bosses, "data/sound/glass_a.wav"),
    SOUND(Bosses, "data/sound/heart.wav"),
    SOUND(Bosses, "data/sound/devil_shot.wav"),
    SOUND(Bosses, "data/sound/ruze_light.wav"),
    SOUND(Bosses, "data/sound/ruze_wing.wav"),
    SOUND(Bosses, "data/sound/ruze_spark.wav"),
    SOUND(Bosses, "data/sound/ruze_laser.wav"),
    VOICES(Bosses, "data/voice/003_%02d.wav", 1, 22),
    VOICES(Bosses, "data/voice/004_%02d.wav", 1, 26),
    VOICES(Bosses, "data/voice/005_%02d.wav", 1, 22),
    VOICES(Bosses, "data/voice/006_%02d.wav", 1, 10),
    VOICES(Bosses, "data/voice/007_%02d.wav", 1, 23),
    VOICES(Bosses, "data/voice/008_%02d.wav", 1, 30),
    VOICES(Bosses, "data/voice/009_%02d.wav", 1, 22),
    VOICES(Bosses, "data/voice/zuva_%02d.wav", 1, 25),
    VOICES(Bosses, "data/voice/dezev_%02d.wav", 1, 20),
    VOICES(Bosses, "data/voice/ruze_%02d.wav", 1, 46),
    VOICES(Bosses, "data/voice/005_%02d_g.wav", 2, 2),
    VOICES(Bosses, "data/voice/ruze_%02d_g.wav", 4, 4),
    VOICES(Bosses, "data/voice/ruze_%02d_g.wav", 12, 14),
    // the ice boss's defeat scene
    PIC(Bosses, "data/graphic/bg/bg342_2.bmp", 640, 480),
    PIC(Bosses, "data/graphic/bg/bg342_freeze.bmp", 640, 480),
    SHEET(Bosses, "data/graphic/mapchip/mapchip013_freeze.bmp", 640, 512, 32, 32),
    VOICES(Bosses, "data/voice/dezev_%02d.wav", 21, 21),

    // the last boss: its backdrops, its circlet and the farewell's bell
    PIC(Bosses, "data/graphic/bg/bg389.bmp", 640, 480),
    PIC(Bosses, "data/graphic/bg/bg_ruze_1.bmp", 640, 480),
    PIC(Bosses, "data/graphic/enemy/e12500_circlet.bmp", 32, 32),
    SOUND(Bosses, "data/sound/bell.wav"),

    // ---- the ending: castle, epilogue, staff roll, end result ----
    PIC(Ending, "data/graphic/ed/castle_bg.bmp", 688, 480),
    PIC(Ending, "data/graphic/ed/castle.bmp", 256, 160),
    PIC(Ending, "data/graphic/ed/ruin.bmp", 256, 160),
    PIC(Ending, "data/graphic/ed/cliff_g.bmp", 384, 160),
    SHEET(Ending, "data/graphic/ed/text.bmp", 512, 160, 512, 32),
    SHEET(Ending, "data/graphic/ed/name.bmp", 512, 64, 512, 32),
    PIC(Ending, "data/graphic/ed/cliff.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/sky1a.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/sky1b.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/sky2a.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/sky2b.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/sky3a.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/sky3b.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/sky4a.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/sky4b.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/clowd1a.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/clowd1b.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/clowd2a.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/clowd2b.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/clowd3a.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/clowd3b.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/clowd4a.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/clowd4b.bmp", 640, 480),
    SHEET(Ending, "data/graphic/player/player_ed.bmp", 384, 384, 96, 96),
    PIC(Ending, "data/graphic/ed/sepia.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/boss_bg.bmp", 640, 480),
    PICS(Ending, "data/graphic/ed/%03d.bmp", 512, 512, 2, 9),
    SHEETS(Ending, "data/graphic/ed/text%03d.bmp", 256, 96, 256, 24, 2, 9),
    PIC(Ending, "data/graphic/ed/staff.bmp", 256, 32),
    SHEET(Ending, "data/graphic/ed/text_st.bmp", 512, 160, 512, 32),
    SHEET(Ending, "data/graphic/ed/name_st.bmp", 512, 384, 512, 32),
    SHEET(Ending, "data/graphic/ed/name_graphic.bmp", 512, 224, 512, 32),
    SHEET(Ending, "data/graphic/ed/name_sound.bmp", 512, 224, 512, 32),
    SHEET(Ending, "data/graphic/ed/name_music.bmp", 512, 480, 512, 32),
    SHEET(Ending, "data/graphic/ed/name_cast.bmp", 512, 416, 512, 32),
    SHEET(Ending, "data/graphic/ed/name_you.bmp", 512, 64, 512, 32),
    SHEET(Ending, "data/graphic/ed/presented.bmp", 640, 64, 32, 32),
    PIC(Ending, "data/graphic/ed/bg_g.bmp", 640, 2048),
    SHEET(Ending, "data/graphic/ed/text_st_g.bmp", 512, 160, 512, 32),
    PIC(Ending, "data/graphic/ed/name_st_g.bmp", 512, 128),
    PIC(Ending, "data/graphic/ed/name_graphic_g.bmp", 512, 128),
    PIC(Ending, "data/graphic/ed/name_sound_g.bmp", 512, 128),
    PIC(Ending, "data/graphic/ed/name_music_1_g.bmp", 512, 128),
    PIC(Ending, "data/graphic/ed/name_music_2_g.bmp", 512, 128),
    PIC(Ending, "data/graphic/ed/name_cast_1_g.bmp", 512, 128),
    PIC(Ending, "data/graphic/ed/name_cast_2_g.bmp", 512, 128),
    PIC(Ending, "data/graphic/ed/name_and_g.bmp", 512, 128),
    PIC(Ending, "data/graphic/ed/name_you_g.bmp", 512, 128),
    PIC(Ending, "data/graphic/ed/end.bmp", 640, 480),
    PIC(Ending, "data/graphic/ed/end_g.bmp", 640, 480),

    // ---- talk: the speaker table is checked for at start-up ----
    TEXT(Talk, "data/scenario/talk.ini", SampleSpeakerTable),
    TEXT(Talk, "data/scenario/talk.txt", SampleTalkScript),
    TEXT(Talk, "data/scenario/talk_dudiri.txt", SampleTalkScript),
    PIC(Talk, "data/graphic/talk/sample.bmp", 512, 512),
};

#undef PIC
#undef SHEET
#undef PICS
#undef SHEETS
#undef SOUND
#undef VOICES
#undef MUSIC
#undef TEXT

// Returns the table and, when count is not null, its number of rows. A null count returns only the
// pointer.
const SampleAsset *SampleAssets(int *count) {
  // The sizeof division gives the row count at compile time, and it is cast to int for the caller.
  if (count != nullptr) *count = (int)(sizeof AssetTable / sizeof AssetTable[0]);
  return AssetTable;
}
