"""The player's motorbike with its rider, its eleven skins and six trails, and the ragdolls."""
import math

from content import (INK, METAL, METAL_LIGHT, WHITE, LAYER_NO_DRAW, ORDER_BIKE, capsule, circle, comp, fill, node,
                     outline, pts, rect, rounded_rect, rotate, translate)

WHEEL_R = 0.27
REAR = (-0.48, -0.28)
FRONT = (0.50, -0.28)
TYRE = [0.16, 0.17, 0.20, 1]
RIDER_JACKET = [0.20, 0.24, 0.36, 1]
RIDER_HELMET = [0.97, 0.97, 0.95, 1]

# Tuning: motor speeds in degrees per second (negative drives toward +x), torques in N m.
SPEED_F = -950
SPEED_B = 500
TORQUE_F = 3.0
TORQUE_B = 3.0
CHASSIS_MASS = 2.0
WHEEL_MASS = 0.45
SUSPENSION = {"dampingRatio": 0.8, "frequency": 5.0, "angle": 90}

# (name, style, main colour, second colour, rider jacket, helmet)
SKINS = [
    ("Classic", "sport", [0.91, 0.30, 0.24, 1], [0.98, 0.96, 0.92, 1], [0.20, 0.22, 0.28, 1], [0.91, 0.30, 0.24, 1]),
    ("Ocean", "sport", [0.16, 0.45, 0.82, 1], [0.95, 0.97, 1.00, 1], [0.12, 0.20, 0.36, 1], [0.95, 0.97, 1.00, 1]),
    ("Lime", "dirt", [0.52, 0.80, 0.18, 1], [0.15, 0.16, 0.18, 1], [0.22, 0.30, 0.12, 1], [0.52, 0.80, 0.18, 1]),
    ("Sunset", "dirt", [0.98, 0.55, 0.16, 1], [0.50, 0.22, 0.58, 1], [0.36, 0.16, 0.42, 1], [0.98, 0.55, 0.16, 1]),
    ("Patrol", "sport", [0.96, 0.96, 0.98, 1], [0.18, 0.30, 0.70, 1], [0.18, 0.30, 0.70, 1], [0.96, 0.96, 0.98, 1]),
    ("Chopper", "chopper", [0.14, 0.14, 0.16, 1], [0.80, 0.82, 0.86, 1], [0.30, 0.18, 0.12, 1], [0.14, 0.14, 0.16, 1]),
    ("Candy", "scooter", [0.96, 0.52, 0.72, 1], [1.00, 0.94, 0.80, 1], [0.62, 0.30, 0.52, 1], [1.00, 0.94, 0.80, 1]),
    ("Gold", "chopper", [0.93, 0.73, 0.22, 1], [0.55, 0.36, 0.10, 1], [0.40, 0.26, 0.08, 1], [0.93, 0.73, 0.22, 1]),
    ("Ghost", "scooter", [0.86, 0.92, 0.98, 0.75], [0.55, 0.70, 0.90, 1], [0.70, 0.78, 0.90, 1], [0.86, 0.92, 0.98, 1]),
    ("Tiger", "dirt", [0.99, 0.76, 0.10, 1], [0.12, 0.12, 0.12, 1], [0.12, 0.12, 0.12, 1], [0.99, 0.76, 0.10, 1]),
    ("Rocket", "rocket", [0.74, 0.78, 0.84, 1], [0.90, 0.26, 0.22, 1], [0.26, 0.30, 0.40, 1], [0.90, 0.26, 0.22, 1]),
]

# (name, start colour, end colour, start size, end size, rate, speed, lifetime)
TRAILS = [
    ("Smoke", [0.75, 0.75, 0.78, 0.7], [0.9, 0.9, 0.92, 0], 0.16, 0.34, 26, 0.5, 0.7),
    ("Fire", [1.0, 0.78, 0.20, 0.95], [0.90, 0.18, 0.10, 0], 0.20, 0.05, 40, 0.9, 0.45),
    ("Neon", [0.20, 0.95, 0.95, 0.95], [0.95, 0.25, 0.95, 0], 0.12, 0.12, 34, 0.6, 0.6),
    ("Stars", [1.0, 0.92, 0.45, 1.0], [1.0, 1.0, 1.0, 0], 0.09, 0.02, 22, 1.2, 0.6),
    ("Bubbles", [0.55, 0.80, 1.0, 0.55], [0.80, 0.92, 1.0, 0], 0.12, 0.30, 16, 0.4, 0.9),
    ("Toxic", [0.45, 0.95, 0.25, 0.85], [0.15, 0.45, 0.10, 0], 0.18, 0.10, 30, 0.7, 0.55),
]


def darker(c, f=0.7):
    return [c[0] * f, c[1] * f, c[2] * f, c[3]]


def wheel(name, pos, front):
    spokes = []
    for i in range(3):
        spokes.append(fill(rotate(rect(-0.02, -0.19, 0.02, 0.19), 60 * i), METAL_LIGHT, ORDER_BIKE + 2))
    comps = [
        comp("Rigidbody2D", mass=WHEEL_MASS, gravityScale=2.0 if front else 1.0, collisionDetectionMode="Continuous",
             sharedMaterial="asset:Levels/Parts/TyreMaterial"),
        comp("CircleCollider2D", radius=WHEEL_R), comp("BikeWheel"),
        fill(circle(WHEEL_R, 24), TYRE, ORDER_BIKE + 1),
        fill(circle(WHEEL_R - 0.07, 20), [0.30, 0.31, 0.35, 1], ORDER_BIKE + 1),
    ] + spokes + [fill(circle(0.05, 10), METAL_LIGHT, ORDER_BIKE + 3)]
    return node(name, pos=pos, comps=comps, tag="Player")


def skin_model(index, style, main, second):
    """The bike's body drawn over the wheels; every style has its own outline."""
    o = ORDER_BIKE + 4
    parts = []

    def part(points, color, order=o, line=True):
        c = [fill(points, color, order)]
        if line:
            c.append(outline(points, INK, 0.025, order + 1))
        parts.append(node("Part%d" % len(parts), comps=c))

    # Rear arm and fork, the same for every style.
    part(capsule(REAR[0], REAR[1], -0.05, -0.12, 0.035), METAL, o - 1, False)
    if style == "chopper":
        part(capsule(FRONT[0] + 0.05, FRONT[1], 0.30, 0.34, 0.03), METAL_LIGHT, o - 1, False)
    else:
        part(capsule(FRONT[0], FRONT[1], 0.34, 0.22, 0.035), METAL_LIGHT, o - 1, False)
    if style == "sport":
        part([(-0.55, -0.02), (-0.20, -0.14), (0.28, -0.16), (0.52, 0.02), (0.40, 0.24), (0.05, 0.18),
              (-0.30, 0.14), (-0.60, 0.12)], main)
        part([(0.12, 0.06), (0.42, 0.04), (0.36, 0.16), (0.14, 0.14)], second)
        part([(-0.50, 0.12), (-0.18, 0.14), (-0.16, 0.20), (-0.52, 0.18)], INK, o + 2, False)
    elif style == "dirt":
        part([(-0.40, -0.04), (0.22, -0.10), (0.36, 0.10), (0.10, 0.20), (-0.34, 0.14)], main)
        part([(-0.78, 0.06), (-0.40, 0.10), (-0.36, 0.16), (-0.74, 0.14)], second)
        part([(0.30, 0.08), (0.62, -0.02), (0.64, 0.04), (0.34, 0.16)], second)
        part(rect(-0.06, -0.18, 0.14, -0.06), METAL)
    elif style == "chopper":
        part([(-0.62, 0.00), (-0.10, -0.12), (0.20, -0.10), (0.30, 0.14), (0.02, 0.22), (-0.40, 0.10)], main)
        part([(-0.50, 0.10), (-0.10, 0.14), (-0.12, 0.22), (-0.46, 0.24)], second)
        part(circle(0.08, 12, -0.10, -0.12), METAL_LIGHT)
        part(capsule(0.28, 0.34, 0.10, 0.42, 0.025), METAL_LIGHT, o + 2, False)
    elif style == "scooter":
        part(rounded_rect(-0.62, -0.16, 0.10, 0.12, 0.10), main)
        part([(0.10, -0.16), (0.40, -0.12), (0.46, 0.30), (0.32, 0.32), (0.20, 0.10), (0.10, 0.10)], main)
        part(rounded_rect(-0.50, 0.10, -0.08, 0.18, 0.04), second)
        part(circle(0.05, 10, 0.44, 0.24), [1.0, 0.95, 0.6, 1])
    else:  # rocket
        part([(-0.66, -0.10), (0.36, -0.12), (0.62, 0.00), (0.36, 0.14), (-0.66, 0.12)], main)
        part([(-0.66, 0.12), (-0.48, 0.12), (-0.70, 0.32)], second)
        part([(-0.66, -0.10), (-0.48, -0.10), (-0.70, -0.26)], second)
        part(circle(0.06, 12, 0.20, 0.02), [0.45, 0.75, 0.95, 1])
    # Handlebar and headlight.
    hb = (0.30, 0.36) if style == "chopper" else (0.34, 0.26)
    part(capsule(hb[0] - 0.08, hb[1], hb[0] + 0.02, hb[1] + 0.02, 0.02), INK, o + 3, False)
    if style in ("sport", "dirt", "chopper"):
        part(circle(0.045, 10, 0.52 if style != "chopper" else 0.36, 0.10 if style != "chopper" else 0.22),
             [1.0, 0.95, 0.6, 1], o + 3, False)
    return node("Skin%d" % index, comps=[], children=parts, active=index == 0)


def rider_parts(jacket, helmet, order):
    """The rider sitting on the bike, facing right: legs, torso, arm, helmet with visor."""
    skin_tone = [0.96, 0.80, 0.64, 1]
    pants = [0.22, 0.24, 0.30, 1]
    parts = [
        node("Leg", comps=[fill(capsule(-0.18, 0.10, 0.06, 0.02, 0.055), pants, order)]),
        node("Shin", comps=[fill(capsule(0.06, 0.02, 0.02, -0.14, 0.045), pants, order)]),
        node("Torso", comps=[fill(capsule(-0.20, 0.14, -0.06, 0.48, 0.085), jacket, order + 1),
                             outline(capsule(-0.20, 0.14, -0.06, 0.48, 0.085), INK, 0.02, order + 2)]),
        node("Arm", comps=[fill(capsule(-0.06, 0.42, 0.26, 0.30, 0.04), jacket, order + 3)]),
        node("Hand", comps=[fill(circle(0.045, 10, 0.28, 0.29), skin_tone, order + 4)]),
        node("Helmet", comps=[fill(circle(0.14, 18, -0.02, 0.64), helmet, order + 3),
                              outline(circle(0.14, 18, -0.02, 0.64), INK, 0.025, order + 4)]),
        node("Visor", comps=[fill([(0.02, 0.60), (0.13, 0.60), (0.12, 0.70), (0.00, 0.70)], INK, order + 5)]),
    ]
    return parts


def trail(index, look):
    name, c0, c1, s0, s1, rate, speed, life = look
    emitter = comp("ParticleEmitter", playOnAwake=True, looping=True, duration=1, burstCount=0, rate=rate,
                   lifetime=life, speed=speed, speedVariation=0.4, spreadAngle=40, direction=170,
                   gravity=[0, 0.4], startColor=c0, endColor=c1, startSize=s0, endSize=s1, maxParticles=200,
                   sortingOrder=ORDER_BIKE - 2)
    return node("Trail%d" % (11 + index), pos=(-0.72, -0.10), comps=[emitter], active=index == 0)


def bike_tree():
    """The bike as it sits in the game scene; paths in its fields are from the bike's own root."""
    skins = [skin_model(i, s[1], s[2], s[3]) for i, s in enumerate(SKINS)]
    trails = [trail(i, t) for i, t in enumerate(TRAILS)]
    rider = node("Rider", comps=[
        comp("Animator", defaultState="Player_Idle", states=[
            {"name": "Player_Idle", "localPosition": [0, 0, 0], "angle": 0, "bobHeight": 0.03, "bobPeriod": 1.2},
            {"name": "Player_Static", "localPosition": [0.04, -0.02, 0], "angle": -12, "bobHeight": 0,
             "bobPeriod": 1},
        ])], children=rider_parts(RIDER_JACKET, RIDER_HELMET, ORDER_BIKE + 6))
    # The frame reaches past the wheels at front and back, so a tall obstacle meets the bike itself.
    frame = [(-0.82, 0.0), (-0.62, -0.12), (0.60, -0.12), (0.84, 0.0), (0.80, 0.20), (0.10, 0.26), (-0.80, 0.20)]
    # The engine block, inside the frame: its weight keeps the bike's centre low.
    engine = [(-0.35, -0.22), (0.30, -0.22), (0.30, 0.0), (-0.35, 0.0)]
    joints = []
    for wheel_name, pos in (("WheelFront", FRONT), ("WheelBack", REAR)):
        joints.append(comp("WheelJoint2D", connectedBody=wheel_name + ":Rigidbody2D", anchor=list(pos),
                           suspension=SUSPENSION, useMotor=False, motor={"motorSpeed": 0, "maxMotorTorque": 0}))
    fields = dict(
        speedF=SPEED_F, speedB=SPEED_B, torqueF=TORQUE_F, torqueB=TORQUE_B, TractionFont=True, TractionBack=True,
        animator="Rider:Animator", boxCantDraw="NoDraw:BoxCollider2D", tire_front="WheelFront",
        tire_back="WheelBack", motorList=["Models/Skin%d" % i for i in range(len(SKINS))],
        trailList=["Trails/Trail%d" % (11 + i) for i in range(len(TRAILS))], camShopTranform="ShopCamera")
    comps = [
        comp("Rigidbody2D", mass=CHASSIS_MASS, collisionDetectionMode="Continuous",
             sharedMaterial="asset:Levels/Parts/BodyMaterial"),
        comp("PolygonCollider2D", paths=[pts(frame), pts(engine)]),
        comp("CircleCollider2D", radius=0.14, offset=[-0.02, 0.64]),
    ] + joints + [comp("MotoController", **fields)]
    children = [
        wheel("WheelFront", FRONT, True),
        wheel("WheelBack", REAR, False),
        node("Models", children=skins),
        node("Trails", children=trails),
        rider,
        node("NoDraw", layer=LAYER_NO_DRAW, comps=[comp("BoxCollider2D", size=[2.0, 1.9], offset=[0, 0.2])]),
        # The showroom pose: the bike sits in the upper part of the screen, above the shop's sheet.
        node("ShopCamera", pos=(0.0, -5.2, -10)),
    ]
    return node("Bike", tag="Player", comps=comps, children=children)


def ragdoll(index):
    """The rider thrown off the bike: the same figure in the skin's colours, curled, on a 3D body."""
    main = SKINS[index][2]
    parts = rider_parts(RIDER_JACKET, RIDER_HELMET, ORDER_BIKE + 6)
    # The helmet's stripe in the colour of the bike it came off.
    parts.append(node("Stripe", comps=[fill(capsule(-0.14, 0.70, 0.08, 0.72, 0.025), main, ORDER_BIKE + 10)]))
    figure = node("Figure", rot=35, comps=[], children=parts)
    return node("Ragdoll%d" % index, comps=[comp("Rigidbody", mass=3.5, useGravity=True)], children=[figure])
