"""What the pack holds: one table per atlas mapping each frame name the game
asks for to the painter that draws it, and one table of plain files.

Names with "%s" are drawn twice, with "EN_" (English lettering) and "CN_"
(Chinese lettering). Numbered series start at 1, because the game builds
its animations by counting from 1 until the first missing frame.
"""

import functools

import aircraft
import army
import bosses
import effects
import fonts
import frontend
import hud
import pickups
import projectiles
import recommend
import sounds
import terrain

LANGS = ("EN", "CN")


@functools.lru_cache(maxsize=None)
def _series_pictures(paint, args):
    return paint(*args)


def one(name, paint, *args):
    """A single frame."""
    return [(name, functools.partial(paint, *args))]


def each_lang(fmt, paint, *args):
    """A frame with lettering, once per language: paint(lang, *args)."""
    return [(fmt % (lang + "_"), functools.partial(paint, lang, *args)) for lang in LANGS]


def series(fmt, count, paint, *args):
    """Frames fmt % 1 .. fmt % count from one painter that returns them all."""
    def pick(i):
        pictures = _series_pictures(paint, args)
        if len(pictures) != count:
            raise ValueError("%s: painter gave %d frames, table says %d" % (fmt, len(pictures), count))
        return pictures[i]
    return [(fmt % (i + 1), functools.partial(pick, i)) for i in range(count)]


def numbered(fmt, numbers, paint, *args):
    """Frames fmt % n for the given numbers: paint(n, *args)."""
    return [(fmt % n, functools.partial(paint, n, *args)) for n in numbers]


# ------------------------------------------------------------ player/Player.plist
# Nine bank frames per fighter: the fifth flies level, lower numbers roll
# left, higher numbers roll right.
PLAYER = [
    *series("PC_Plane01_%04d.png", aircraft.FIGHTER_FRAMES, aircraft.fighter_frames, 1),
    *series("PC_Plane02_%04d.png", aircraft.FIGHTER_FRAMES, aircraft.fighter_frames, 2),
    *series("PC_Plane03_%04d.png", aircraft.FIGHTER_FRAMES, aircraft.fighter_frames, 3),
    *series("PC_Plane04_%04d.png", aircraft.FIGHTER_FRAMES, aircraft.fighter_frames, 4),
    *series("PC_Plane05_%04d.png", aircraft.FIGHTER_FRAMES, aircraft.fighter_frames, 5),
    *series("PC_Plane06_%04d.png", aircraft.FIGHTER_FRAMES, aircraft.fighter_frames, 6),
]

# ------------------------------------------------------------ enemy/NPC_Plane.plist
# Pictures 1 to 4 are the light aircraft, 5 the mine layer, 6 the heavy
# aircraft, 7 and 8 the helicopter bodies, 9 the mine.
ENEMY = [
    *series("NPC_Plane01_%04d.png", aircraft.ENEMY_FRAMES, aircraft.enemy_frames, 1),
    *series("NPC_Plane02_%04d.png", aircraft.ENEMY_FRAMES, aircraft.enemy_frames, 2),
    *series("NPC_Plane03_%04d.png", aircraft.ENEMY_FRAMES, aircraft.enemy_frames, 3),
    *series("NPC_Plane04_%04d.png", aircraft.ENEMY_FRAMES, aircraft.enemy_frames, 4),
    *series("NPC_Plane05_%04d.png", aircraft.ENEMY_FRAMES, aircraft.enemy_frames, 5),
    *series("NPC_Plane06_%04d.png", aircraft.ENEMY_FRAMES, aircraft.enemy_frames, 6),
    *one("NPC_Plane07.png", aircraft.heli_body, 7),
    *one("NPC_Plane08.png", aircraft.heli_body, 8),
    *series("NPC_Plane09_%04d.png", aircraft.MINE_FRAMES, aircraft.mine_frames),
    *one("Propeller.png", aircraft.rotor),
    *one("Shadow.png", aircraft.shadow_plane),
    *one("Shadow_H.png", aircraft.shadow_heli),
    *one("Shadow_Mine.png", aircraft.shadow_mine),
]

# ------------------------------------------------------------ army/Army.plist
# Frame numbers: 01 body, 02 second paint scheme, 03 turret, 04 wreck,
# 05 wreck of the second scheme, 10 to 16 the hatch opening (16 open).
ARMY = [
    *numbered("NPC_Tank01_%02d.png", (1, 2, 3, 4, 5), army.picture, 1),          # battle tank, two schemes
    *numbered("NPC_Tank02_%02d.png", (1, 2, 3, 4, 5), army.picture, 2),          # rocket carrier
    *numbered("NPC_Tank03_%02d.png", (1, 3, 4, *army.HATCH_FRAMES), army.picture, 3),  # hatch bunker
    *numbered("NPC_Tank04_%02d.png", (1, 3, 4, *army.HATCH_FRAMES), army.picture, 4),  # hatch emplacement
    *numbered("NPC_Tank05_%02d.png", (1, 3, 4), army.picture, 5),                # heavy tank
    *numbered("NPC_Tank06_%02d.png", (1, 3, 4), army.picture, 6),                # self-propelled gun
    *numbered("NPC_Tank07_%02d.png", (1, 3, 4), army.picture, 7),                # fixed gun fort
    *numbered("NPC_Tank08_%02d.png", (1, 3, 4), army.picture, 8),                # fixed twin gun
]

# ------------------------------------------------------------ effect/Effect.plist
EFFECT = [
    *series("Explode01_%02d.png", effects.EXPLOSIONS["Explode01"][0], effects.explosion_frames, "Explode01"),
    *series("Explode02_%02d.png", effects.EXPLOSIONS["Explode02"][0], effects.explosion_frames, "Explode02"),
    *series("Explode03_%02d.png", effects.EXPLOSIONS["Explode03"][0], effects.explosion_frames, "Explode03"),
    *series("Flash01_%02d.png", effects.FLASH_FRAMES, effects.flash_frames),
    *one("Bomb01.png", effects.bomb),
    *one("Halo01_01.png", effects.halo),
    *one("ShieldTaken_01.png", pickups.shield),
]

# ------------------------------------------------------------ item/Item.plist
ITEM = [
    entry
    for kind in pickups.ITEMS
    for entry in series("Item_%s_%%02d.png" % kind, pickups.ITEM_FRAMES, pickups.item_frames, kind)
]

# ------------------------------------------------------------ bullet/Bullet.plist
# Plain pictures "Bullet_NN" are the projectile kind + 1; series "BulletNN_"
# loop while the projectile flies.
BULLET = [
    *one("Bullet_01.png", projectiles.plain, "Bullet_01"),
    *one("Bullet_02.png", projectiles.plain, "Bullet_02"),
    *one("Bullet_03.png", projectiles.plain, "Bullet_03"),
    *one("Bullet_04.png", projectiles.plain, "Bullet_04"),
    *one("Bullet_10.png", projectiles.plain, "Bullet_10"),
    *series("Bullet05_%02d.png", projectiles.SERIES_FRAMES, projectiles.fire_ball_frames),
    *series("Bullet06_%02d.png", projectiles.SERIES_FRAMES, projectiles.rocket_frames),
    *one("Bullet06_EX.png", projectiles.rocket, 0, True),
    *series("Bullet07_%02d.png", projectiles.SERIES_FRAMES, projectiles.super_gun_frames),
    *series("Bullet08_%02d.png", projectiles.SERIES_FRAMES, projectiles.laser_frames),
    *series("Bullet09_%02d.png", projectiles.SERIES_FRAMES, projectiles.thunder_ball_frames),
    *one("Bullet11_01.png", projectiles.sin_ball),
    *one("Bullet13_01.png", projectiles.crescent),
]

# ------------------------------------------------------------ cloud/Cloud.plist
# The clouds and the landing strip: the scenery every battle shows.
CLOUD = [
    *numbered("Cloud_%02d.png", range(1, terrain.CLOUD_COUNT + 1), terrain.cloud),
    *one("Airport.png", terrain.airport),
]

# ------------------------------------------------------------ level/LevelNN.plist
# Each holds one map tile (480 x 800, seamless top to bottom) and the parts
# of the bosses of the missions flown over it (mission n flies over map
# (n - 1) mod 4 + 1 and meets boss n), so a battle loads one of them.
LEVEL01 = [
    *one("LevelMap01.png", terrain.map_tile, 1),
    *bosses.table(5),
]
LEVEL02 = [
    *one("LevelMap02.png", terrain.map_tile, 2),
    *bosses.table(2),
    *bosses.table(6),
]
LEVEL03 = [
    *one("LevelMap03.png", terrain.map_tile, 3),
    *bosses.table(3),
    *bosses.table(7),
]
LEVEL04 = [
    *one("LevelMap04.png", terrain.map_tile, 4),
    *bosses.table(4),
]

# ------------------------------------------------------------ UI/UI.plist
# Main menu: title, carousel, pages, option controls; the briefings of
# missions 7 and 8 (the 2048-pixel side does not take all eight in one atlas).
UI = [
    *[e for n in range(7, 9) for e in each_lang("%%sMission%02d.png" % n, frontend.mission_picture, n)],
    *each_lang("%sTitle.png", frontend.title),
    *each_lang("%sTitle0.png", frontend.subtitle),
    *each_lang("%sNewGame.png", frontend.big_button, "new_game"),
    *each_lang("%sHighScores.png", frontend.big_button, "high_scores"),
    *each_lang("%sOptions.png", frontend.big_button, "options"),
    *each_lang("%sHelps.png", frontend.big_button, "help"),
    *each_lang("%sExit.png", frontend.big_button, "exit"),
    *one("LeftArrow.png", frontend.arrow, -1),
    *one("RightArrow.png", frontend.arrow, 1),
    *each_lang("%sGameMute.png", frontend.small_button, "rate"),
    *each_lang("%sMoreGame.png", frontend.small_button, "more_games"),
    *each_lang("%sISExit.png", frontend.exit_frame),
    *each_lang("%sYes.png", frontend.small_button, "yes"),
    *each_lang("%sNo.png", frontend.small_button, "no"),
    *each_lang("%sHighScore.png", frontend.high_score_page),
    *one("HighScoreBG.png", frontend.high_score_backing),
    *each_lang("%sHelp.png", frontend.help_page),
    *each_lang("%sHelpDesktop.png", frontend.help_page, True),
    *each_lang("%sOption.png", frontend.option_page),
    *one("Select.png", frontend.tick),
    *one("Volume_BG.png", frontend.slider_track),
    *one("Volume_bar.png", frontend.slider_fill, "volume"),
    *one("Difficulty_bar.png", frontend.slider_fill, "difficulty"),
    *one("Volume_Thumb.png", frontend.slider_thumb),
]

# ------------------------------------------------------------ UI/UI_2.plist
# Fighter selection, mission selection, the briefings of missions 1 to 6
# and the fighter configuration.
UI_2 = [
    *[e for n in range(1, 7) for e in each_lang("%%sMission%02d.png" % n, frontend.mission_picture, n)],
    *[e for n in range(1, 7) for e in each_lang("%%sPlane%02d.png" % n, frontend.fighter_button, n)],
    *one("Lock.png", frontend.lock),
    *each_lang("%sBack.png", frontend.small_button, "back"),
    *[e for n in range(1, 9) for e in each_lang("%%sLevel%02d.png" % n, frontend.mission_button, n)],
    *each_lang("%sStartGame.png", frontend.small_button, "start"),
    *each_lang("%sAdjustFighter.png", frontend.small_button, "adjust"),
    *each_lang("%sConfigBG.png", frontend.config_bg),
    *each_lang("%sSave.png", frontend.small_button, "save"),
    *one("Property_BG.png", frontend.property_bar, False),
    *one("Property_Top.png", frontend.property_bar, True),
    *one("Reduce.png", frontend.round_button, -1),
    *one("Add.png", frontend.round_button, 1),
]

# ------------------------------------------------------------ UI/UI_3.plist
# Everything the battle shows of the interface (so a battle needs no other
# interface atlas): the top bar, the background and the keyboard highlight,
# which every screen shares, the heads-up display, pause and result panels
# with their back button, and the badges that pop up over kills and pickups.
UI_3 = [
    *one("Bannerbar.png", frontend.banner_bar),
    *one("MainBG.png", frontend.main_bg),
    *one("FocusBar.png", frontend.focus_bar),
    *each_lang("%sTouchBack.png", frontend.small_button, "back"),
    *one("GameBG.png", hud.game_bg),
    *one("HP.png", hud.bar),
    *one("Pause.png", hud.pause_button),
    *one("PauseBG.png", hud.pause_bg),
    *each_lang("%sPaused.png", hud.paused_title),
    *each_lang("%sBackMain.png", frontend.small_button, "main_menu"),
    *each_lang("%sContinue.png", frontend.small_button, "continue"),
    *one("SupperBomb.png", hud.bomb_button),
    *each_lang("%sScoreTitle.png", hud.result_title, True),
    *each_lang("%sFailScoreTitle.png", hud.result_title, False),
    *each_lang("%sLevelStar.png", hud.result_plate),
    *one("ScoreStar.png", hud.star),
    *one("NPCScore.png", hud.kill_table),
    *[e for n in range(1, hud.BADGE_COUNT + 1) for e in each_lang("%%sAssess%02d.png" % n, hud.badge, n)],
]

ATLASES = {
    "player/Player.plist": PLAYER,
    "enemy/NPC_Plane.plist": ENEMY,
    "army/Army.plist": ARMY,
    "effect/Effect.plist": EFFECT,
    "item/Item.plist": ITEM,
    "bullet/Bullet.plist": BULLET,
    "cloud/Cloud.plist": CLOUD,
    "level/Level01.plist": LEVEL01,
    "level/Level02.plist": LEVEL02,
    "level/Level03.plist": LEVEL03,
    "level/Level04.plist": LEVEL04,
    "UI/UI.plist": UI,
    "UI/UI_2.plist": UI_2,
    "UI/UI_3.plist": UI_3,
}

# ------------------------------------------------------------ plain files
# path: writer(absolute path, path)
FILES = {
    "font/Number_20.png": fonts.writer(fonts.SMALL),
    "font/Number_32.png": fonts.writer(fonts.LARGE),
}
FILES.update(sounds.FILES)
FILES.update(recommend.FILES)

# Rough build times, so the slow jobs start first.
_COST = {
    "UI/UI_3.plist": 9, "UI/UI.plist": 8, "UI/UI_2.plist": 7,
    "level/Level01.plist": 6, "level/Level02.plist": 6, "level/Level03.plist": 6, "level/Level04.plist": 5,
    "sounds/Level01.ogg": 9, "sounds/MainUI.ogg": 9, "sounds/Boss01.ogg": 9,
    "enemy/NPC_Plane.plist": 5, "player/Player.plist": 4,
}


def cost(key):
    return _COST.get(key, 1)
