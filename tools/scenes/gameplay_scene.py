"""Writes assets/scenes/gameplay.json and its prefabs (city_*, level_*, hud_*, panel_*).

    python3 tools/scenes/gameplay_scene.py

The scene is shared by the four modes; GameManager sets it up for the one being played
and only ever shows what that mode needs, so every level root and every car starts
hidden here. Run it again after changing any of the modules beside it and commit the
files it writes (CI does not run it).
"""
import career_levels
import city
import hud
import parking_levels
import proparking_levels
import racing_hud
import racing_levels
import traffic
import vehicles
from scene_json import obj, remove_stale_prefabs, write_prefab, write_scene

GM = "/GameManager"


def level_roots():
    parking = []
    for n, build in enumerate(parking_levels.LEVELS, start=1):
        prefab = write_prefab("level_parking_%02d" % n, build().build())
        lot = city.LOT_A if parking_levels.LOT_OF_LEVEL[n - 1] == "A" else city.LOT_B
        parking.append(obj("Parking%02d" % n, prefab=prefab, active=False, position=[lot[0], 0, lot[1]]))
    pro = []
    for n, build in enumerate(proparking_levels.LEVELS, start=1):
        prefab = write_prefab("level_proparking_%02d" % n, build().build())
        pro.append(obj("ProParking%02d" % n, prefab=prefab, active=False,
                       position=[proparking_levels.YARD[0], 0, proparking_levels.YARD[1]]))
    return (obj("ParkingLevels", about="GameManager.ParkingLevels: one hidden root per level.", children=parking),
            obj("ProParkingLevels", about="GameManager.ProparkingLevels: one hidden root per level.", children=pro))


def sounds():
    spec = [("Alarm", "alarm", False), ("PoliceSiren", "siren", True), ("RaceMusic", "race_bg", True),
            ("Countdown", "countdown", False), ("Buzzer", "buzzer", False), ("ParkingMusic", "parking_bg", True),
            ("SeatBelt", "seatbelt", False), ("ConeHit", "cone_hit", False), ("Victory", "victory", False),
            ("WinSting", "win_sting", False)]
    kids = []
    for name, clip, loop in spec:
        c = {"type": "SoundSource", "clip": clip}
        if loop:
            c["loop"] = True
            c["volume"] = 0.6
        kids.append(obj(name, components=[c]))
    return obj("Audio", children=kids)


def cameras():
    main = obj("MainCamera", about="kivcam: follows the player's car.", position=[0, 8, 20], rotation=[-20, 0, 0],
               components=[{"type": "Camera", "fieldOfView": 60, "depth": 0, "farClip": 520},
                           {"type": "FollowCamera", "target": "/PlayerCar", "height": 6, "distance": 10}])
    # The map stops short of the top edge: the top-right banner lies above it, clear of it.
    minimap = obj("MinimapCamera", about="minimap: a top-down map in the corner, over the main picture.",
                  position=[0, 260, 0], rotation=[-90, 0, 0],
                  components=[{"type": "Camera", "orthographic": True, "orthographicSize": 140, "depth": 5,
                               "overlay": True, "viewportOrigin": [0.77, 0.55, 0], "viewportSize": [0.21, 0.36, 0],
                               "farClip": 400}])
    return [main, minimap]


def environment():
    return obj("Sky", components=[{"type": "Environment", "skyTop": [0.32, 0.58, 0.95, 1],
                                   "skyHorizon": [0.80, 0.90, 0.99, 1], "sunDirection": [-0.45, -1.0, -0.35],
                                   "sunColor": [1, 0.96, 0.88, 1], "ambient": [0.46, 0.50, 0.58, 1],
                                   "fogStart": 140, "fogEnd": 480}])


def manager(racing_fields):
    park = ["/ParkingLevels/Parking%02d" % n for n in range(1, 11)]
    pro = ["/ProParkingLevels/ProParking%02d" % n for n in range(1, 11)]
    return obj("GameManager", components=[{"type": "SceneLoader"}, {
        "type": "GameManager",
        "loadpane": "/Canvas/LoadingPanel",
        "failPanel": "/Canvas/failPanel",
        "pausebtan": "/Canvas/HUD/PauseButton",
        "timebar": "/Canvas/HUD/TimeBar",
        "chancebar": "/Canvas/HUD/ChanceBar",
        "siren": "/Canvas/HUD/Siren",
        "minimap": "/MinimapCamera",
        "proparkingObstacles": "/ProParkingYard",
        "enviroment": "/City",
        "AIcars": "/City/AIcars",
        "kivcam": "/MainCamera",
        "controllerBtns": "/Canvas/Controls",
        "BELT": "/Canvas/HUD/BeltOn",
        "cars": ["/PlayerCar", "/RaceCar"],
        "startPointParking": [p + "/StartPoint" for p in park],
        "ParkingLevels": park,
        "startingpointProparking": [p + "/StartPoint" for p in pro],
        "ProparkingLevels": pro,
        "Alarm": "/Audio/Alarm",
        "policesiren": "/Audio/PoliceSiren",
        "BGRaceSound": "/Audio/RaceMusic",
        "countdown": "/Audio/Countdown",
        "buzzer": "/Audio/Buzzer",
        "BGparking": "/Audio/ParkingMusic",
        "seatbelt": "/Audio/SeatBelt",
        "kivcamera": "/MainCamera",
        "levelno": "/Canvas/HUD/LevelBox/Number",
        "playe": "/PlayerCar",
        **racing_fields,
    }])


def main():
    parking, pro = level_roots()
    races, racing_fields = racing_levels.racing_levels()
    gm, police_car, canvas = manager(racing_fields), vehicles.player_car(), racing_hud.add_to(hud.canvas())
    career = career_levels.dress(gm, police_car, canvas)
    objects = [gm, environment(), sounds()] + cameras() + [
        city.city(traffic.ai_cars()),
        proparking_levels.yard(),
        parking, pro, races, career,
        police_car,
        racing_levels.race_car(),
        canvas,
    ]
    write_scene("gameplay", {
        "name": "gameplay",
        "about": "The level scene of every mode: the city with its traffic and two parking lots, the pro parking "
                 "yard, ten parking and ten pro parking levels, the player's car, the cameras, the HUD and the "
                 "panels. Written by tools/scenes/gameplay_scene.py.",
        "objects": objects,
    })
    remove_stale_prefabs()


if __name__ == "__main__":
    main()
