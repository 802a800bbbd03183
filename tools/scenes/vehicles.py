"""The player's car (GameManager.cars[0]) with its celebration camera and fireworks. It
starts hidden: set-up shows it in the modes it drives (the race car is racing_levels')."""
import math

from scene_json import obj, shape

CAR_PREFAB = "car"
WHEELS = ["WheelFL", "WheelFR", "WheelRL", "WheelRR"]


def fireworks():
    """Bursts of bright shapes over the car, turning slowly while shown."""
    bursts = []
    spec = [((-3.2, 5.2, -1.5), (1.0, 0.3, 0.35)), ((3.0, 6.2, 1), (0.3, 0.8, 1.0)), ((0.4, 7.4, -3.5), (1.0, 0.85, 0.2)),
            ((-1.2, 6.0, 3.5), (0.55, 1.0, 0.4))]
    for n, (centre, colour) in enumerate(spec, start=1):
        sparks = [shape("Core", "sphere", [0, 0, 0], [0.9, 0.9, 0.9], (1, 1, 0.85))]
        for k in range(8):
            a = math.radians(k * 45)
            sparks.append(shape("Spark%d" % (k + 1), "sphere", [math.cos(a) * 1.8, math.sin(a) * 1.8, 0],
                                [0.45, 0.45, 0.45], colour))
        bursts.append(obj("Burst%d" % n, position=centre, rotation=[0, n * 40, 0], children=sparks,
                          components=[{"type": "camerarotator", "speed": 60 if n % 2 else -60}]))
    return obj("Fireworks", about="firework: shown when a level is won.", active=False, children=bursts)


def celebration_camera():
    """camcar: swings round the parked car for the five seconds before the win panel."""
    return obj("CelebrationCamera", about="camcar: orbits the car while the fireworks burst.", active=False,
               components=[{"type": "camerarotator", "speed": 36}],
               children=[obj("Camera", position=[0, 4.5, 11], rotation=[-18, 0, 0],
                             components=[{"type": "Camera", "fieldOfView": 55, "depth": 3}])])


def backdrop_camera():
    """A camera over the car below every other: what shows behind the panels once the
    rules have hidden the follow camera (the win panel)."""
    return obj("BackdropCamera", position=[5, 7, 11], rotation=[-24, 24, 0],
               components=[{"type": "Camera", "fieldOfView": 55, "depth": -5}])


def wheel_spinner(wheel):
    """A wheel of the car build, its tyre given the spinner that scripted drives switch on
    (off while the player drives: the wheel collider turns the tyre then)."""
    return obj(wheel, children=[obj("Tyre", components=[{"type": "Rotate", "enabled": False}])])


def player_car():
    """cars[0]: the shared car build with the player's rules on it. Its wheels are the
    build's WheelColliders, which also spin the tyres."""
    return obj("PlayerCar", prefab=CAR_PREFAB, tag="Player", active=False, position=[0, 0, 0], components=[
        {"type": "CarController", "playerControlled": True},
        {"type": "WaypointFollower", "enabled": False},
        {"type": "EngineSound"},
        {"type": "player", "playercar": ".", "camcar": "./CelebrationCamera", "firework": "./Fireworks",
         "failpanelpark": "/Canvas/failpanelpark", "WinPanelpark": "/Canvas/WinPanelpark",
         "PauseMenu": "/Canvas/PauseMenu", "FailPanel": "/Canvas/failPanel",
         "contolbutton": "/Canvas/Controls", "WHEELS": ["./" + w + "/Tyre" for w in WHEELS], "mnger": "/GameManager",
         "hitSound": "/Audio/ConeHit", "victorysound": "/Audio/Victory", "winpanel": "/Audio/WinSting", "i": 8,
         "Chance": "/Canvas/HUD/ChanceBar/Count"},
    ], children=[celebration_camera(), fireworks(), backdrop_camera()] + [wheel_spinner(w) for w in WHEELS])

