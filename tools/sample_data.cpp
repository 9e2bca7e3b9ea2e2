// The sample data tree: the asset table, the placeholder pictures, tones,
// music and stages, and the writer of the loose tree or its archives.
#include "tools/sample_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "tools/archive_writer.h"
#include "tools/bmp_writer.h"
#include "tools/sound_fixtures.h"

// ---- the asset table ----------------------------------------------------------
//
// One row per asset (or numbered set), grouped by the part of the game that
// loads it. Picture sizes cover every rectangle the drawing code reads; where
// nothing draws a picture yet the size is a plain default, and the part that
// starts drawing it corrects its row.

#define PIC(group, path, w, h) {group, path, SamplePicture, w, h}
#define SHEET(group, path, w, h, cw, ch) {group, path, SampleSheet, w, h, cw, ch}
#define PICS(group, path, w, h, first, last) {group, path, SamplePicture, w, h, 0, 0, first, last}
#define SHEETS(group, path, w, h, cw, ch, first, last) {group, path, SampleSheet, w, h, cw, ch, first, last}
#define SOUND(group, path) {group, path, SampleSound}
#define VOICES(group, path, first, last) {group, path, SampleVoice, 0, 0, 0, 0, first, last}
#define MUSIC(group, path) {group, path, SampleMusic}
#define TEXT(group, path, text) {group, path, SampleText, 0, 0, 0, 0, 0, -1, text}

static const char Resident[] = "resident pictures";
static const char Sounds[] = "sound effects and voices";
static const char Music[] = "music";
static const char Sheets[] = "stage loading: chip sheets";
static const char Extras[] = "stage loading: chip sheet extras";
static const char Families[] = "stage loading: chip families";
static const char Objects[] = "stage loading: object groups";
static const char Talk[] = "talk";

static const SampleAsset AssetTable[] = {
    // ---- resident pictures (graphic registry, loaded at start-up) ----
    SHEETS(Resident, "data/graphic/player/player%02d.bmp", 288, 672, 48, 48, 0, 9),
    SHEET(Resident, "data/graphic/player/player_bomb.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/system/number.bmp", 160, 16, 16, 16),
    SHEET(Resident, "data/graphic/system/cursor.bmp", 64, 32, 32, 32),
    SHEET(Resident, "data/graphic/effect/damage_effect.bmp", 256, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/sliding_effect.bmp", 128, 32, 32, 32),
    SHEET(Resident, "data/graphic/effect/sweat.bmp", 64, 32, 32, 32),
    SHEETS(Resident, "data/graphic/effect/effect_dead_%03d.bmp", 256, 64, 64, 64, 1, 10),
    SHEET(Resident, "data/graphic/effect/smash.bmp", 256, 64, 64, 64),
    SHEET(Resident, "data/graphic/effect/bubble.bmp", 64, 16, 16, 16),
    PIC(Resident, "data/graphic/system/bossgauge.bmp", 64, 256),
    PIC(Resident, "data/graphic/system/gauge.bmp", 64, 256),
    SHEET(Resident, "data/graphic/system/item_life.bmp", 64, 32, 32, 32),
    SHEET(Resident, "data/graphic/system/item_weapon.bmp", 64, 32, 32, 32),
    SHEET(Resident, "data/graphic/system/item_1up.bmp", 64, 32, 32, 32),
    SHEET(Resident, "data/graphic/system/item_eb.bmp", 64, 32, 32, 32),
    SHEET(Resident, "data/graphic/system/item_lb.bmp", 64, 32, 32, 32),
    SHEET(Resident, "data/graphic/mapchip/shutter.bmp", 128, 128, 32, 32),
    PIC(Resident, "data/graphic/system/bar.bmp", 640, 64),
    SHEET(Resident, "data/graphic/shot/weapon00.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon00_charge.bmp", 256, 64, 64, 64),
    SHEET(Resident, "data/graphic/shot/s200.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon11.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon11_2.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/s500.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon04.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon04_effect.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon06.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/s700.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon09.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon09_wing.bmp", 128, 64, 32, 32),
    SHEET(Resident, "data/graphic/shot/weapon10.bmp", 128, 64, 32, 32),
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
    VOICES(Sounds, "data/voice/001_%02d.wav", 1, 30),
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
    SHEET(Extras, "data/graphic/effect/fire.bmp", 256, 64, 32, 64),
    SHEET(Extras, "data/graphic/effect/backfire.bmp", 256, 64, 32, 64),
    SHEET(Extras, "data/graphic/effect/spark.bmp", 128, 32, 32, 32),
    SHEET(Extras, "data/graphic/effect/spark_ice.bmp", 128, 32, 32, 32),
    PIC(Extras, "data/graphic/effect/gradation01.bmp", 640, 480),
    PIC(Extras, "data/graphic/effect/gradation02.bmp", 640, 480),
    SOUND(Extras, "data/sound/fire_loop.wav"),
    SHEET(Extras, "data/graphic/effect/snow.bmp", 64, 16, 16, 16),
    SOUND(Extras, "data/sound/snow_wind.wav"),
    PIC(Extras, "data/graphic/bg/bg230.bmp", 640, 480),
    SHEET(Extras, "data/graphic/system/item_vidir.bmp", 64, 32, 32, 32),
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
    SHEET(Extras, "data/graphic/system/mario_point.bmp", 128, 32, 32, 32),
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
    PIC(Extras, "data/graphic/effect/bombman_window.bmp", 256, 128),
    SHEET(Extras, "data/graphic/effect/bombman_number.bmp", 160, 32, 16, 32),
    PIC(Extras, "data/graphic/bg/bg458.bmp", 640, 480),
    PIC(Extras, "data/graphic/bg/bg450b.bmp", 640, 480),
    PIC(Extras, "data/graphic/bg/bg450c.bmp", 640, 480),
    PIC(Extras, "data/graphic/bg/bg365.bmp", 640, 480),
    SHEET(Extras, "data/graphic/mapchip/shutter_devil.bmp", 128, 128, 32, 32),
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
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 210, 210),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 220, 220),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 230, 230),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 240, 240),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 250, 250),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 260, 260),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 270, 270),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 280, 280),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 290, 290),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 300, 300),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 310, 310),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 320, 320),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 330, 330),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 340, 340),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 350, 350),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 360, 360),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 370, 370),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 380, 380),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 390, 390),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 410, 410),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 420, 420),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 430, 430),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 440, 440),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 450, 450),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 460, 460),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 470, 470),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 480, 480),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 490, 490),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 500, 500),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 510, 510),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 520, 520),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 530, 530),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 540, 540),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 550, 550),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 700, 700),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 890, 890),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 990, 990),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 1000, 1000),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 1010, 1010),
    SHEETS(Objects, "data/graphic/enemy/e%d.bmp", 256, 256, 64, 64, 1060, 1060),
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
    SHEET(Objects, "data/graphic/enemy/e1000_d.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1000_2.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1000_2_d.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1010_d.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1010_2.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1010_body.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1010_body_d.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1010_head.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1010_head_d.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1060_d.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e1070_d.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e2000_1.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e2000_2.bmp", 256, 256, 64, 64),
    SHEET(Objects, "data/graphic/enemy/e2000_2_over.bmp", 256, 256, 64, 64),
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

    // ---- talk: the speaker table is checked for at start-up ----
    TEXT(Talk, "data/scenario/talk.ini", "; sample speaker table\r\n"),
};

#undef PIC
#undef SHEET
#undef PICS
#undef SHEETS
#undef SOUND
#undef VOICES
#undef MUSIC
#undef TEXT

const SampleAsset *SampleAssets(int *count) {
  if (count != nullptr) *count = (int)(sizeof AssetTable / sizeof AssetTable[0]);
  return AssetTable;
}

// ---- placeholder pictures ---------------------------------------------------------

// 3 x 5 glyphs, rows top to bottom, '1' lit.
struct Glyph {
  char Letter;
  const char *Rows;
};
static const Glyph Glyphs[] = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
    {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001001010010"},
    {'8', "111101111101111"}, {'9', "111101111001111"}, {'a', "010101111101101"}, {'b', "110101110101110"},
    {'c', "011100100100011"}, {'d', "110101101101110"}, {'e', "111100110100111"}, {'f', "111100110100100"},
    {'g', "011100101101011"}, {'h', "101101111101101"}, {'i', "111010010010111"}, {'j', "001001001101010"},
    {'k', "101101110101101"}, {'l', "100100100100111"}, {'m', "101111111101101"}, {'n', "110101101101101"},
    {'o', "010101101101010"}, {'p', "110101110100100"}, {'q', "010101101110011"}, {'r', "110101110101101"},
    {'s', "011100010001110"}, {'t', "111010010010010"}, {'u', "101101101101111"}, {'v', "101101101101010"},
    {'w', "101101111111101"}, {'x', "101101010101101"}, {'y', "101101010010010"}, {'z', "111001010100111"},
    {'_', "000000000000111"}, {'.', "000000000000010"}, {'-', "000000111000000"},
};

static const char *GlyphRows(char c) {
  if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  for (const Glyph &g : Glyphs)
    if (g.Letter == c) return g.Rows;
  return "000000000000000";
}

static void WriteName(BmpPicture &picture, const std::string &name, int x, int y, uint32_t colour) {
  int scale = picture.Width >= (int)name.size() * 8 + 8 ? 2 : 1;
  for (char c : name) {
    const char *rows = GlyphRows(c);
    for (int r = 0; r < 5; r++)
      for (int k = 0; k < 3; k++)
        if (rows[r * 3 + k] == '1') FillPictureRect(picture, x + k * scale, y + r * scale, scale, scale, colour);
    x += 4 * scale;
  }
}

uint32_t SamplePictureColour(const std::string &path) {
  uint32_t h = 2166136261u;
  for (char c : path) h = (h ^ (uint8_t)c) * 16777619u;
  uint32_t r = 0x40 + (h & 0xFF) % 0xA0, g = 0x40 + ((h >> 8) & 0xFF) % 0xA0, b = 0x40 + ((h >> 16) & 0xFF) % 0xA0;
  return r << 16 | g << 8 | b;
}

static std::string FileNameOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Each cell keeps its own colour and the white marker column on its left;
// its three other corners are black, so that the transparent colour shows.
static void CutSheetCorners(BmpPicture &p, int cw, int ch) {
  int corner = (cw < ch ? cw : ch) / 4;
  if (corner <= 0) return;
  for (int y = 0; y + ch <= p.Height; y += ch)
    for (int x = 0; x + cw <= p.Width; x += cw) {
      FillPictureRect(p, x + cw - corner, y, corner, corner, 0);
      FillPictureRect(p, x + cw - corner, y + ch - corner, corner, corner, 0);
      FillPictureRect(p, x + 1, y + ch - corner, corner, corner, 0);
    }
}

BmpPicture MakeSamplePicture(const SampleAsset &row, const std::string &path) {
  BmpPicture p;
  if (row.Kind == SampleSheet && row.CellWidth > 0 && row.CellHeight > 0) {
    p = MakeCellSheet(row.Width, row.Height, row.CellWidth, row.CellHeight);
    CutSheetCorners(p, row.CellWidth, row.CellHeight);
  } else {
    uint32_t colour = SamplePictureColour(path);
    p = MakePicture(row.Width, row.Height, colour);
    uint32_t line = (colour >> 1) & 0x7F7F7F;
    for (int x = 0; x < p.Width; x += 32) FillPictureRect(p, x, 0, 1, p.Height, line);
    for (int y = 0; y < p.Height; y += 32) FillPictureRect(p, 0, y, p.Width, 1, line);
  }
  WriteName(p, FileNameOf(path), 3, 3, 0xFFFFFF);
  return p;
}

// ---- tones and music ----------------------------------------------------------------

static const int ToneRate = 22050;

static std::vector<uint8_t> MakeTone(int id, double seconds, bool falling) {
  int frames = (int)(ToneRate * seconds);
  double hz = 220.0 * std::pow(2.0, (id % 36) / 12.0);
  std::vector<float> samples(frames);
  double phase = 0;
  for (int i = 0; i < frames; i++) {
    double f = falling ? hz * (1.0 - 0.5 * i / frames) : hz;
    phase += 2.0 * M_PI * f / ToneRate;
    float envelope = (float)(1.0 - (double)i / frames);
    samples[i] = 0.4f * envelope * (float)std::sin(phase);
  }
  return MakeWavBytes(ToneRate, 1, 16, samples);
}

static std::vector<uint8_t> MakeMusic(int id) {
  int frames = ToneRate * 3;
  double root = 110.0 * std::pow(2.0, (id % 12) / 12.0);
  std::vector<float> samples(frames);
  for (int i = 0; i < frames; i++) {
    double t = (double)i / ToneRate;
    int step = (int)(t * 4) % 4;
    double hz = root * (step == 1 ? 1.25 : step == 2 ? 1.5 : step == 3 ? 2.0 : 1.0);
    samples[i] = 0.3f * (float)std::sin(2.0 * M_PI * hz * t);
  }
  return MakeOggBytes(ToneRate, 1, samples);
}

// ---- stages ---------------------------------------------------------------------------

int SampleStageSheet(int stageNumber) { return 1 + (stageNumber % 16 + 16) % 16; }

enum : int { StageWidth = 80, StageHeight = 16, FloorRow = 12 };
enum : int { ChipFloor = 1, ChipPlatform = 2, ChipLadder = 3, ChipSpikes = 4, ChipWater = -90000 };

static void Fill(StageDescription &s, int row, int first, int last, char c) {
  for (int column = first; column <= last; column++) s.Rows[row][column] = c;
}

StageDescription SampleStage(int stageNumber) {
  StageDescription s;
  for (int r = 0; r < StageHeight; r++) s.Rows.push_back(std::string(StageWidth, r >= FloorRow ? '#' : '.'));
  Fill(s, 8, 12, 16, '#');                      // a platform to jump on
  for (int r = 5; r < FloorRow; r++) s.Rows[r][24] = 'H';  // a ladder up to a ledge
  s.Rows[4][24] = 'T';
  Fill(s, 4, 20, 23, '#');
  Fill(s, 4, 25, 28, '#');
  for (int r = FloorRow; r < StageHeight; r++) Fill(s, r, 33, 35, '.');  // a pit
  Fill(s, 11, 41, 42, 'X');                     // spikes
  for (int r = FloorRow; r < 14; r++) Fill(s, r, 48, 57, '.');  // a pool two cells deep
  Fill(s, 12, 48, 57, '~');
  Fill(s, 13, 48, 57, 'W');
  Fill(s, 6, 62, 66, '#');                      // a last platform
  s.Rows[0][0] = '+';                           // camera stops at both ends
  s.Rows[0][StageWidth - 1] = '+';
  s.ViewX = 0;
  s.ViewY = 32;
  s.ChipSheet = SampleStageSheet(stageNumber);
  for (int r = 0; r < StageHeight; r++)
    for (int c = 0; c < StageWidth; c++) {
      char a = s.Rows[r][c];
      int chip = a == '#' ? (r >= FloorRow ? ChipFloor : ChipPlatform)
                 : a == 'H' || a == 'T' ? ChipLadder
                 : a == 'X' ? ChipSpikes
                 : a == 'W' || a == '~' ? ChipWater
                 : 0;
      if (chip != 0) s.ChipsBack.push_back({r, c, chip});
    }
  return s;
}

std::string SampleCapselText(int stageNumber) {
  char text[256];
  std::snprintf(text, sizeof text,
                "[capsel0]\r\nshift_x = 0\r\nshift_y = 0\r\ncell_x = %d\r\ncell_y = 11\r\nkind = %d\r\n",
                4 + stageNumber % 8, stageNumber % 3);
  return text;
}

enum : int { SheetColumns = 20, SheetRows = 16 };

// Every chip of a sample sheet is drawn with transparency except the floor row.
static std::vector<uint8_t> TransparencyBytes() {
  std::vector<int32_t> values = {SheetColumns, SheetRows};
  for (int r = 0; r < SheetRows; r++)
    for (int c = 0; c < SheetColumns; c++) values.push_back(r == 0 ? 0 : 1);
  std::vector<uint8_t> out;
  for (int32_t v : values)
    for (int i = 0; i < 4; i++) out.push_back((uint8_t)((uint32_t)v >> (8 * i)));
  return out;
}

// ---- the whole tree --------------------------------------------------------------------

static std::string Numbered(const char *format, int n) {
  char path[256];
  std::snprintf(path, sizeof path, format, n);
  return path;
}

static void AddRowFiles(std::vector<SampleFile> &files, const SampleAsset &row, int rowIndex) {
  bool numbered = row.Last >= row.First;
  for (int n = numbered ? row.First : 0; n <= (numbered ? row.Last : 0); n++) {
    std::string path = numbered ? Numbered(row.Path, n) : row.Path;
    int id = rowIndex + n;
    switch (row.Kind) {
      case SamplePicture:
      case SampleSheet: files.push_back({path, EncodeBmpPicture(MakeSamplePicture(row, path))}); break;
      case SampleSound: files.push_back({path, MakeTone(id, 0.12, false)}); break;
      case SampleVoice: files.push_back({path, MakeTone(id, 0.3, true)}); break;
      case SampleMusic: {
        files.push_back({path, MakeMusic(id)});
        std::string ini = path.substr(0, path.size() - 4) + ".ini";
        files.push_back({ini, BytesOf("500\r\n3000\r\n")});  // loop start (ms), and a second line
        break;
      }
      case SampleText: files.push_back({path, BytesOf(row.Text != nullptr ? row.Text : "")}); break;
      default: break;
    }
  }
}

std::vector<SampleFile> BuildSampleFiles() {
  std::vector<SampleFile> files;
  int count = 0;
  const SampleAsset *rows = SampleAssets(&count);
  for (int i = 0; i < count; i++) AddRowFiles(files, rows[i], i);
  for (int sheet = 1; sheet <= 16; sheet++)
    files.push_back({Numbered("data/graphic/mapchip/transchip%03d.dat", sheet), TransparencyBytes()});
  for (int stage = SampleFirstStage; stage <= SampleLastStage; stage++) {
    files.push_back({StageFilePath(stage), BuildStageBytes(SampleStage(stage))});
    files.push_back({CapselFilePath(stage), BytesOf(SampleCapselText(stage))});
  }
  return files;
}

// ---- writing ------------------------------------------------------------------------------

static bool WriteOneFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return WriteBytesFile(path, bytes);
}

int WriteSampleTree(const std::string &folder, bool archives, std::string *message) {
  std::string base = folder.empty() ? std::string(".") : folder;
  std::vector<SampleFile> files = BuildSampleFiles();
  if (!archives) {
    for (const SampleFile &file : files) {
      if (!WriteOneFile(base + "/" + file.Path, file.Bytes)) {
        if (message != nullptr) *message = "cannot write " + base + "/" + file.Path;
        return -1;
      }
    }
    return 0;
  }
  // "data/<top>/<rest>" goes into "data/<top>.dat" as "<rest>".
  std::map<std::string, std::vector<ArchiveWriterEntry>> byTop;
  for (SampleFile &file : files) {
    std::string inside = file.Path.substr(5);
    size_t slash = inside.find('/');
    std::string top = inside.substr(0, slash);
    ArchiveWriterEntry entry;
    entry.Path = inside.substr(slash + 1);
    entry.Data = std::move(file.Bytes);
    entry.Compress = entry.Path.size() < 4 || entry.Path.compare(entry.Path.size() - 4, 4, ".ogg") != 0;
    byTop[top].push_back(std::move(entry));
  }
  for (const auto &[top, entries] : byTop) {
    std::string path = base + "/data/" + top + ".dat";
    std::error_code ec;
    std::filesystem::create_directories(base + "/data", ec);
    if (!WriteArchiveFile(path, entries)) {
      if (message != nullptr) *message = "cannot write " + path;
      return -1;
    }
  }
  return 0;
}
