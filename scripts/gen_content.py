#!/usr/bin/env python3
"""Writes the level content of Plumvale: levels 11 to 168, their orders, the day milestones,
the furniture table, the daily orders, their English texts and the hub's furniture places.

The opening (levels 1 to 10, their orders and days 1 to 7) is hand-written in the data files
and read back as it is; everything after it is generated here, deterministically.

  python3 scripts/gen_content.py          rewrite the files
  python3 scripts/gen_content.py --check  exit 1 when a committed file differs from the output
"""
import json
import os
import random
import re
import sys
from collections import OrderedDict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")

LAST_LEVEL = 168
OPENING_LEVELS = 10
OPENING_DAYS = 7
ROOM_STRIDE = 10  # world units between the restaurants' rooms (DecorationScene::kRoomStride)

# The first levels build the pieces the hub's first tutorials and funnel steps name.
OPENING_FURNITURE = {1: 112, 2: 115, 3: 113, 4: 117, 5: 114, 6: 106, 7: 107, 8: 108, 9: 109, 10: 110}
# The rest of the first room's hand-placed pieces, then the generated ones.
ROOM1_REST = [101, 102, 103, 104, 105, 111, 116]

GOLD = 1000000

# ---- furniture names and places ----

ROOM1_EXTRA = [  # (name, x, y, w, h, sorting order); ids 118 and up
    ("teapot", 1.2, 0.4, 0.8, 0.7, 5), ("menu board", -3.9, 6.3, 0.9, 0.8, -4), ("wall clock", -1.6, 6.3, 0.8, 0.8, -4),
    ("coat rack", 3.9, -3.2, 0.8, 1.4, 6), ("bench", -2.3, -4.4, 1.3, 0.8, 8), ("fruit bowl", 2.5, 0.4, 0.8, 0.7, 5),
    ("bread basket", -3.8, 0.2, 0.8, 0.7, 5), ("bar stool", -2.6, 0.2, 0.7, 0.9, 5), ("candle set", -1.4, 0.2, 0.7, 0.7, 5),
    ("napkin holder", -0.2, 0.2, 0.6, 0.6, 5), ("bookshelf", 3.8, 0.4, 1.0, 1.2, 5), ("chalkboard", 1.6, 6.3, 0.9, 0.8, -4),
    ("hanging plant", -3.9, -3.2, 0.8, 1.2, 6), ("record player", 1.2, 1.6, 0.8, 0.7, 3), ("fish tank", 2.5, 1.6, 1.0, 0.8, 3),
    ("umbrella stand", 3.8, 1.6, 0.6, 0.9, 3), ("floor lamp", -0.8, -4.4, 0.6, 1.3, 8), ("sugar bowls", 0.7, -4.4, 0.8, 0.7, 8),
    ("toy box", 2.2, -4.4, 1.0, 0.8, 8),
]
KITCHEN = ["pan", "pot", "kettle", "ladle rack", "spice rack", "knife block", "cutting board", "mixing bowl",
           "rolling pin", "sieve", "whisk jar", "scale", "mortar", "jam shelf", "dish rack", "sink", "tap",
           "fridge magnet", "oven mitt", "apron hook", "pepper mill", "salt cellar", "oil bottle", "cake stand",
           "tea tin", "coffee grinder", "blender", "toaster", "waffle iron", "bread bin", "egg basket", "herb pot"]
TERRACE = ["lantern", "parasol", "deck chair", "bistro table", "flower box", "bird bath", "fountain", "arch",
           "bench", "hammock", "swing", "planter", "trellis", "bird house", "wind chime", "sun lounger", "picnic rug",
           "garden gnome", "watering can", "wheelbarrow", "fence", "lamp post", "rose bush", "hedge", "pond",
           "stepping stones", "wood stove", "log pile", "bell", "weather vane", "signpost", "herb garden"]
ROOMS = {2: ("kitchen", ["copper", "steel"], KITCHEN), 3: ("terrace", ["garden", "patio"], TERRACE)}


def room_pieces(room):
    """The generated pieces of room 2 or 3: floor, wall, then an 8 x 8 grid, back rows first."""
    what, materials, things = ROOMS[room]
    base = room * 100
    ox = (room - 1) * ROOM_STRIDE
    pieces = [(base + 1, what + " floor", ox, -1.5, 9, 8, -21), (base + 2, what + " wall", ox, 4.6, 9, 4.4, -20)]
    names = [m + " " + t for t in things for m in materials]
    for i, name in enumerate(names):
        r, c = divmod(i, 8)
        x = round(ox - 3.85 + c * 1.1, 2)
        y = round(6.0 - r * 1.5, 2)
        order = -8 if r < 2 else r
        pieces.append((base + 3 + i, name, x, y, 1.0, 1.0, order))
    return pieces


def all_generated_pieces():
    pieces = []
    for i, (name, x, y, w, h, order) in enumerate(ROOM1_EXTRA):
        pieces.append((118 + i, name, x, y, w, h, order))
    for room in (2, 3):
        pieces.extend(room_pieces(room))
    return pieces


def level_furniture():
    order = [OPENING_FURNITURE[l] for l in range(1, OPENING_LEVELS + 1)] + ROOM1_REST
    order += [p[0] for p in all_generated_pieces()]
    assert len(order) == LAST_LEVEL, len(order)
    return {level: fid for level, fid in enumerate(order, start=1)}


# ---- file helpers ----

def load(name):
    with open(os.path.join(DATA, name), encoding="utf-8") as f:
        return json.load(f, object_pairs_hook=OrderedDict)


def dumps(v):
    return json.dumps(v, ensure_ascii=False)


def rows_text(rows, compact=False):
    sep = (",", ":") if compact else None
    return "[\n" + ",\n".join("  " + json.dumps(r, ensure_ascii=False, separators=sep) for r in rows) + "\n]\n"


def kv(key, value):
    return OrderedDict([("Key", key), ("Value", str(value))])


# ---- items ----

ITEMS = {r["ID"]: r for r in load("Item_Data.json")}
CHAIN_MAX = {}
for _r in ITEMS.values():
    if _r["ItemType"] == 1 and 101 <= _r["ItemTypeID"] <= 107:
        CHAIN_MAX[_r["ItemTypeID"]] = max(CHAIN_MAX.get(_r["ItemTypeID"], 0), _r["ItemLevel"])
# First level whose orders may want a chain: its producer has been paid out by a level before.
CHAIN_FROM = {101: 1, 102: 1, 105: 1, 106: 1, 107: 6, 103: 12, 104: 14}


def item(chain, level):
    return "%d_1_%d" % (chain, level)


# Producers and chests paid with levels, so that the board keeps up with the orders.
LEVEL_EXTRAS = {
    11: ["22_2_1"], 16: ["23_2_1"], 22: ["21_2_1"], 28: ["22_2_1"], 35: ["31_3_1"], 45: ["51_5_1"],
    55: ["91_9_1"], 65: ["23_2_1"], 75: ["31_3_1"], 85: ["21_2_1"], 100: ["210_4_3"], 110: ["22_2_1"],
    125: ["23_2_1"], 140: ["31_3_1"], 155: ["21_2_1"],
}
CHESTS = ["201_7_1", "203_7_1", "205_7_1"]


def level_rewards(level):
    coin = min(6, 4 + level // 50)
    gem = min(4, 2 + level // 60)
    energy = min(5, 3 + level // 50)
    rewards = [kv("204_4_%d" % coin, 1 + (level % 3 == 0)), kv("206_4_%d" % gem, 1)]
    if level in LEVEL_EXTRAS:
        rewards = [kv(i, 1) for i in LEVEL_EXTRAS[level]] + rewards
    elif level % 10 == 0:
        rewards.append(kv(CHESTS[(level // 10) % 3], 1))
    else:
        rewards.append(kv("202_4_%d" % energy, 1))
    return rewards


# ---- orders ----

def item_cap(level, chain):
    cap = 6 + (level - OPENING_LEVELS) * 3 // (LAST_LEVEL - OPENING_LEVELS)
    cap = min(cap, 3 + (level - CHAIN_FROM[chain]) // 3)
    return max(1, min(cap, CHAIN_MAX[chain] - 1))


def task_titles_from(names, conds):
    parts = [names.get("name_" + c["Key"], c["Key"]) for c in conds]
    if len(parts) == 1:
        return parts[0]
    return ", ".join(parts[:-1]) + " and " + parts[-1]


def make_level_tasks(level, rng):
    """The orders of one level: item orders, and every tenth level (from 14) a level-condition task."""
    chains = sorted(c for c, f in CHAIN_FROM.items() if f <= level)
    count = 3 if level < 60 else 4 if level < 120 else 5
    tasks = []
    for n in range(1, count + 1):
        most = 1 if level < 20 else 2 if level < 60 else 3
        entries = rng.randint(1, most)
        picked = rng.sample(chains, entries)
        conds = []
        for chain in picked:
            cap = item_cap(level, chain)
            lv = rng.randint(max(1, cap - 3), cap)
            amount = 2 if lv <= cap - 2 and rng.random() < 0.5 else 1
            conds.append(kv(item(chain, lv), amount))
        weight = sum(ITEMS[c["Key"]]["ItemLevel"] * int(c["Value"]) for c in conds)
        rewards = [kv("Coin", 20 + level * 3 + weight * 4)]
        extra = rng.randrange(4)
        if extra == 0:
            rewards.append(kv("Gem", 1 + level // 40))
        elif extra == 1:
            rewards.append(kv("Energy", 10 + 5 * (level // 50)))
        elif extra == 2:
            rewards.append(kv("204_4_%d" % min(6, 3 + level // 60), 1))
        tasks.append(task_row("1_%d_%d" % (level, n), 1, [], conds, rewards))
    if level % 10 == 4:
        n = count + 1
        unlock = [kv("1", "1_%d_1" % level), kv("2", level)]
        rewards = [kv("204_4_%d" % min(6, 3 + level // 50), 1), kv("202_4_%d" % min(5, 2 + level // 50), 1)]
        tasks.append(task_row("1_%d_%d" % (level, n), 4, unlock, [], rewards))
    return tasks


def task_row(tid, ttype, unlock, conds, rewards):
    return OrderedDict([("TaskID", tid), ("TaskType", ttype), ("UnlockRequirements", unlock),
                        ("CompleteCondition", conds), ("FunitureID", ""), ("Rewards", rewards),
                        ("BoardConfig", -1)])


# ---- daily orders ----

# Kinds beyond the shipped first three: (chains, first item level, level the kind opens at).
DAILY_KINDS = {
    4: ([101], 1, 2), 5: ([106, 102], 1, 8), 6: ([104, 107], 2, 30), 7: ([101, 105], 3, 95),
    8: ([103, 106], 3, 100), 9: ([102, 104], 3, 110), 10: ([105, 107], 4, 120), 11: ([101, 103, 106], 4, 130),
    12: ([104, 105, 107], 4, 140),
}
# The shipped kinds open once the producers of their chains have been paid out.
DAILY_OPEN = {1: 12, 2: 14, 3: 6}


def daily_rows(shipped):
    rows = []
    for r in shipped:
        if r["ItemType"] in DAILY_OPEN:
            r["LevelUnlock"] = DAILY_OPEN[r["ItemType"]]
            rows.append(r)
    for kind, (chains, first, opens) in sorted(DAILY_KINDS.items()):
        for step in range(1, 13):
            lv = first + (step - 1) // 2
            conds = [kv(item(chains[0], min(lv, CHAIN_MAX[chains[0]] - 1)), 1 + (step - 1) % 2)]
            for i, chain in enumerate(chains[1:]):
                if step >= 3 + 2 * i:
                    conds.append(kv(item(chain, min(max(1, lv - 1 - i), CHAIN_MAX[chain] - 1)), 1))
            rewards = [kv("Coin", 10 + opens // 2 + step * 5)]
            if step % 3 == 0:
                rewards.append(kv("206_4_1", 1))
            if step == 12:
                rewards.append(kv("204_4_3", 1))
            task = task_row("90_%d_%d" % (kind, step), 1, [], conds, rewards)
            rows.append(OrderedDict([("GameTask", task), ("ItemType", kind), ("LevelUnlock", opens),
                                     ("SetNo", step), ("TimeLimit", 1800 + 300 * step)]))
    return rows


# ---- milestones ----

DAY_WORDS_A = ["Busy", "Quiet", "Sunny", "Rainy", "Cosy", "Lively", "Golden", "Happy", "Lucky", "Bright",
               "Sweet", "Merry", "Crisp", "Gentle", "Grand"]
DAY_WORDS_B = ["Morning", "Lunch Rush", "Afternoon", "Evening", "Weekend", "Market Day", "Tea Time", "Feast",
               "Harvest", "Gathering", "Celebration"]


def milestone_rows(opening):
    rows = list(opening)
    last = max(rows[-1]["LevelRequire"])
    day = rows[-1]["ID"]
    while last < LAST_LEVEL - 1:
        day += 1
        top = min(last + 2, LAST_LEVEL - 1)
        levels = list(range(last, top + 1))
        last = top
        gem = min(4, 1 + day // 25)
        rewards = [kv("206_4_%d" % gem, 1)]
        if day % 4 == 0:
            rewards.append(kv(CHESTS[(day // 4) % 3], 1))
        elif day % 4 == 2:
            rewards.append(kv("209_4_%d" % min(5, 1 + day // 20), 1))
        else:
            rewards.append(kv("204_4_%d" % min(6, 3 + day // 25), 1))
        if day % 5 == 0:
            rewards.append(kv("202_4_%d" % min(5, 2 + day // 25), 1))
        rows.append(OrderedDict([("ID", day), ("Exp", 0), ("Rewards", rewards), ("LevelRequire", levels),
                                 ("IconID", "milestone_%d" % day)]))
    return rows


def day_name(day):
    i = day - OPENING_DAYS - 1
    return "A %s %s" % (DAY_WORDS_A[i % len(DAY_WORDS_A)], DAY_WORDS_B[(i // len(DAY_WORDS_A) + i) % len(DAY_WORDS_B)])


# ---- furniture table ----

def decoration_rows(shipped, level_of):
    kept = {r["id"]: r for r in shipped}
    rows = []
    for fid in sorted(set(kept) | set(level_of)):
        if fid in kept:
            rows.append(kept[fid])
            continue
        level = level_of[fid]
        price = 50 * ((150 + level * 8) // 50)
        skins = fid % 3
        prices = [0, 0] + [price * (i + 1) for i in range(skins)]
        rows.append(OrderedDict([("id", fid), ("skinPrices", prices), ("currencies", [GOLD] * len(prices))]))
    return rows


def decoration_text(rows):
    return '{"decorationsCollection": [\n' + ",\n".join("  " + dumps(r) for r in rows) + "\n]}\n"


def layout_text(pieces):
    lines = ["// Generated by scripts/gen_content.py: the furniture places after the first room's own.",
             "// id, what, place, size, sorting order"]
    for fid, name, x, y, w, h, order in pieces:
        lines.append('{%d, "%s", {%sf, %sf}, {%sf, %sf}, %d},' % (fid, name, num(x), num(y), num(w), num(h), order))
    return "\n".join(lines) + "\n"


def num(v):
    s = ("%.2f" % v).rstrip("0")
    return s + "0" if s.endswith(".") else s


# ---- texts ----

def update_names(names, levels, tasks, days, furniture_level, pieces_by_id):
    """Drops the generated keys and puts them back after the opening's own, in order."""
    generated_tasks = [t for t in tasks if int(t["TaskID"].split("_")[1]) > OPENING_LEVELS]
    gen = {}
    for t in generated_tasks:
        if t["TaskType"] in (4, 5):
            gen[t["TaskID"] + "_title"] = "Level %s Milestone" % t["TaskID"].split("_")[1]
        else:
            gen[t["TaskID"] + "_title"] = task_titles_from(names, t["CompleteCondition"])
    for l in levels:
        if l["Level"] > OPENING_LEVELS:
            fid = furniture_level[l["Level"]]
            gen["name_level_%d" % l["Level"]] = pieces_by_id[fid].title() if fid in pieces_by_id else "Level %d" % l["Level"]
    for d in days:
        if d["ID"] > OPENING_DAYS:
            gen["name_day_%d" % d["ID"]] = day_name(d["ID"])
    out = OrderedDict()
    last_title = [k for k in names if re.fullmatch(r"\d+_\d+_\d+_title", k) and k not in gen][-1]
    anchors = {
        last_title: [k for k in gen if k.endswith("_title")],
        "name_level_%d" % OPENING_LEVELS: [k for k in gen if k.startswith("name_level_")],
        "name_day_%d" % OPENING_DAYS: [k for k in gen if k.startswith("name_day_")],
    }
    for k, v in names.items():
        if k in gen:
            continue
        out[k] = v
        for g in anchors.get(k, []):
            out[g] = gen[g]
    missing = [k for k in gen if k not in out]
    assert not missing, missing[:3]
    return out


def names_text(names):
    return json.dumps(names, ensure_ascii=False, indent=1) + "\n"


# ---- the whole ----

def build():
    rng = random.Random(168)
    furniture_level = level_furniture()
    pieces = all_generated_pieces()
    pieces_by_id = {p[0]: p[1] for p in pieces}
    for fid, name in [(101, "floor tiles"), (102, "wallpaper"), (103, "door"), (104, "window"), (105, "counter"),
                      (111, "wall shelf"), (116, "rug")]:
        pieces_by_id[fid] = name

    shipped_levels = [l for l in load("Level_Data.json") if l["Level"] <= OPENING_LEVELS]
    opening_ids = {t for l in shipped_levels for t in l["TaskRequire"]}
    shipped_tasks = [t for t in load("task_data.json") if t["TaskID"] in opening_ids]
    levels, tasks = [], list(shipped_tasks)
    for l in shipped_levels:
        l["FunitureID"] = "%d_%d_1" % (furniture_level[l["Level"]] // 100, furniture_level[l["Level"]])
        levels.append(l)
    for level in range(OPENING_LEVELS + 1, LAST_LEVEL + 1):
        lt = make_level_tasks(level, rng)
        tasks.extend(lt)
        fid = furniture_level[level]
        levels.append(OrderedDict([("Level", level), ("Exp", level + 3), ("Rewards", level_rewards(level)),
                                   ("TaskRequire", [t["TaskID"] for t in lt]),
                                   ("FunitureID", "%d_%d_1" % (fid // 100, fid)), ("StoryID", ""),
                                   ("IconID", "level_%d" % level)]))
    days = milestone_rows([m for m in load("Milestones_Data.json") if m["ID"] <= OPENING_DAYS])
    deco = decoration_rows(load("decoration_data.json")["decorationsCollection"],
                           {f: l for l, f in furniture_level.items()})
    daily = daily_rows(load("DailyTask.json"))
    names = update_names(load(os.path.join("locale", "en.json")), levels, tasks, days, furniture_level, pieces_by_id)
    return {
        "data/Level_Data.json": rows_text(levels),
        # The biggest table is read at every start: written without blanks.
        "data/task_data.json": rows_text(tasks, compact=True),
        "data/Milestones_Data.json": rows_text(days),
        "data/decoration_data.json": decoration_text(deco),
        "data/DailyTask.json": rows_text(daily),
        "data/locale/en.json": names_text(names),
        "progression/DecorationLayoutRows.inc": layout_text(pieces),
    }


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for rel, text in build().items():
        path = os.path.join(ROOT, rel)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(rel)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print("wrote " + rel)
    if stale:
        print("out of date (run scripts/gen_content.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
