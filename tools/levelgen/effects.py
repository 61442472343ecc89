"""The level's audio player (the music playlist, the interface sounds and the sound sets) and the
post-processing and render-feature controllers. gen.py puts them where the music object was."""


def obj(name, comps=None, children=None):
    o = {"name": name}
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o


def sound(name):
    return {"asset": "sounds/%s.wav" % name}


def source(volume, group=None, clip=None, loop=False):
    c = {"type": "AudioSource", "_volume": volume, "_spatial": False, "_playOnAwake": False}
    if group: c["_group"] = group
    if clip: c["_clip"] = sound(clip)
    if loop: c["_loop"] = True
    return c


MUSIC = ["music_groove", "music_builder", "music_arena"]


def level_objects(root):
    del root  # nothing to write besides the level's objects
    player = {"type": "AudioPlayer",
              "_musicSource": {"ref": "Audio/Music"},
              "_sfxSource": {"ref": "Audio/Sfx"},
              "_musicLoop": {"_clips": [sound(m) for m in MUSIC]},
              "ToolGun": {"_source": {"ref": "Audio/Sfx"}, "_loopSource": {"ref": "Audio/ToolGunLoop"},
                          "_startShoot": sound("toolgun_start"), "_impact": sound("toolgun_impact")},
              "Weapons": {"_source": {"ref": "Audio/Sfx"}, "_switchWeaponSimple": sound("weapon_switch"),
                          "_switchWeaponToolgun": sound("toolgun_start")},
              "Props": {"_source": {"ref": "Audio/Sfx"}, "_createProp": sound("prop_create")}}
    # Index 1 is what the catalogue's icon camera switches off while it photographs.
    toggler = {"type": "RenderFeatureToggler",
               "renderFeatures": [{"feature": "Decals"}, {"feature": "ScreenEffects"}, {"feature": "Outline"}]}
    return [obj("Audio", comps=[player, {"type": "PPController"}, toggler, {"type": "DisableSleep"}], children=[
        obj("Music", comps=[source(0.25, group="Music")]),
        obj("Sfx", comps=[source(0.7)]),
        obj("ToolGunLoop", comps=[source(0.35, clip="toolgun_beam_loop", loop=True)]),
    ])]
