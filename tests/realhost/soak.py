#!/usr/bin/env python3
"""A long session in the real 3.0 host (x64): thousands of mixed mouse
gestures over a 1,000-line file, Marquee's scheme changed through its
configuration dialog as it goes, and beside it a session of the host's own
keyboard commands (Ctrl+Ins, Shift+Del, Shift+Ins, Shift+arrows,
Alt+Shift+arrows) doing the same kinds of edits with no plug-in loaded.

    soak.py --root DIR --tree x64=DIR --dist x64=DIR --work DIR
            [--gestures N] [--baseline-gestures N] [--seed N] [--hosts NAME]
            [--sides marquee,keys] [--one-by-one]

The runner keeps the file's text and the clipboard in a model: each gesture
is chosen on the lines the view shows, its result predicted, the clipboard
read back after every copy, cut or selection, the view compared with the
model after every change (so every paste is judged where it lands), and the
saved file compared with the whole model every SAVE_EVERY gestures. Every
BLOCK gestures it records the host process's working set, private bytes,
handle count and processor time (drive.exe's usage, from the system's
process list) and the time the block's gestures took, from each gesture's
first input to the host's having handled its last (drive.exe's sync).

The verdict: after the last block, memory and handles within 5% of their
figures after the first block (where they grow more, Marquee's growth no
more than the host's own commands show over the same run beside it: Wine's
clipboard keeps memory on some reads); the host's processor time over the
last block at most SLOWER times that over the first (processor time: other
programs on a shared machine stretch the wall time); every paste and every
copy as the model says. It is a benchmark, not a test: `./run soak` runs it.
"""
import argparse
import os
import random
import shutil
import sys
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import realhost  # noqa: E402
from realhost import COLS, DOUBLE, LEFT, MIDDLE, RIGHT, ROWS, Failure, Tier, wait_for  # noqa: E402
from scenarios import clip_text, find_text, messages, open_plugin, unicode_clip  # noqa: E402

LINES = 1000
MIN_LINES, MAX_LINES = 900, 1100  # the file stays about its size
MAX_LEN = 80  # no line grows wider than the view shows
TEXT_ROWS = ROWS - 2  # rows 1..28 show text; row 0 the status line, the last the key bar
BLOCK = 1000
SAVE_EVERY = 100
SEGMENT = 100  # gestures between changes of Marquee's scheme
SCHEMES = [1, 2, 4]
DOUBLE_CLICK_MS = 400  # the system's double-click time for the run
SLOWER = 1.10  # the last block may take this much of the first's time (noise)
GROWTH = 0.05  # memory and handles: the last block's figures within 5% of the first's
WORD_CHARS = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")

WORDS = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa",
         "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "tau", "upsilon"]
MARKS = [" ", " ", " ", ", ", "; ", " - ", ": ", ". "]


def initial_lines(rng):
    """Lines of 20 to 60 characters: words of letters and digits between
    blanks and punctuation, the line's number first."""
    out = []
    for i in range(LINES):
        line = "%04d" % i
        width = rng.randint(20, 60)
        while len(line) < width:
            line += rng.choice(MARKS) + rng.choice(WORDS) + (str(rng.randint(0, 99)) if rng.random() < 0.2 else "")
        out.append(line[:width].rstrip())
    return out


def rows_text(rows):
    return "".join(r + "\r\n" for r in rows)


class Model:
    """The file's lines (the last, empty one after the last break
    included) and what the clipboard holds: ("stream", text) or
    ("column", rows)."""

    def __init__(self, lines, clip):
        self.lines = list(lines) + [""]
        self.clip = clip

    def text(self):
        return "\r\n".join(self.lines)

    def clip_text(self):
        kind, data = self.clip
        return data if kind == "stream" else rows_text(data)

    def span(self, l0, p0, l1, p1):
        if l0 == l1:
            return self.lines[l0][p0:p1]
        return "\r\n".join([self.lines[l0][p0:]] + self.lines[l0 + 1:l1] + [self.lines[l1][:p1]])

    def cut(self, l0, p0, l1, p1):
        self.lines[l0:l1 + 1] = [self.lines[l0][:p0] + self.lines[l1][p1:]]

    def column(self, l0, l1, x0, x1):
        return [self.lines[l][x0:x1] for l in range(l0, l1 + 1)]

    def cut_column(self, l0, l1, x0, x1):
        for l in range(l0, l1 + 1):
            self.lines[l] = self.lines[l][:x0] + self.lines[l][x1:]

    def pasted(self, l, p):
        """The lines from l on after pasting the clipboard at (l, p), and
        how many lines they replace."""
        kind, data = self.clip
        if kind == "stream":
            line = self.lines[l]
            return (line[:p] + data + line[p:]).split("\r\n"), 1
        out = []
        for i, row in enumerate(data):
            line = self.lines[l + i]
            out.append(line[:p].ljust(p) + row + line[p:])
        return out, len(data)

    def paste(self, l, p):
        new, old = self.pasted(l, p)
        self.lines[l:l + old] = new

    def word(self, l, x):
        line = self.lines[l]
        s = x
        while s > 0 and line[s - 1] in WORD_CHARS:
            s -= 1
        e = x
        while e < len(line) and line[e] in WORD_CHARS:
            e += 1
        return s, e


# ---------------------------------------------------------------------------
# What a gesture is, chosen on the lines in view: (kind, arguments). Lines
# are the model's indexes; every position lies within its line.

KINDS = [("copy", 10), ("cut", 10), ("column-copy", 8), ("column-cut", 7), ("word", 10),
         ("line", 6), ("column-word", 4), ("column-line", 2), ("paste", 35)]


def choose(rng, model, top, scheme):
    visible = [l for l in range(top, min(top + TEXT_ROWS, len(model.lines) - 1))]
    if not visible:
        return None
    kinds = [(k, w) for k, w in KINDS if scheme != 2 or not k.startswith("column-") or
             k in ("column-copy", "column-cut")]
    for _ in range(50):
        kind = rng.choices([k for k, _ in kinds], [w for _, w in kinds])[0]
        op = build(rng, model, visible, kind)
        if op:
            return op
    return None


def word_spot(rng, model, l):
    spots = [x for x, c in enumerate(model.lines[l]) if c in WORD_CHARS]
    return rng.choice(spots) if spots else None


def build(rng, model, visible, kind):
    lines = model.lines
    l0 = rng.choice(visible)
    if kind in ("copy", "cut"):
        l1 = min(l0 + rng.choice([0, 0, 0, 1, 2, 5]), visible[-1])
        if l0 == l1:
            if len(lines[l0]) < 1:
                return None
            p0 = rng.randrange(len(lines[l0]))
            p1 = rng.randint(p0 + 1, len(lines[l0]))
        else:
            p0, p1 = rng.randint(0, len(lines[l0])), rng.randint(0, len(lines[l1]))
            if kind == "cut" and (len(lines) - (l1 - l0) < MIN_LINES or
                                  p0 + len(lines[l1]) - p1 > MAX_LEN):
                return None
        return (kind, l0, p0, l1, p1, rng.random() < 0.3)  # last: dragged backwards
    if kind in ("column-copy", "column-cut"):
        l1 = min(l0 + rng.choice([0, 1, 2, 3, 5]), visible[-1])
        width = min(len(lines[l]) for l in range(l0, l1 + 1))
        if width < 1:
            return None
        x0 = rng.randrange(width)
        x1 = rng.randint(x0 + 1, min(width, x0 + 12))
        return (kind, l0, l1, x0, x1, rng.choice([RIGHT, MIDDLE]))
    if kind in ("word", "line", "column-word", "column-line"):
        x = word_spot(rng, model, l0)
        return None if x is None else (kind, l0, x)
    if kind == "paste":
        p = rng.randint(0, len(lines[l0]))
        ckind, data = model.clip
        if ckind == "column" and l0 + len(data) > len(lines) - 1:
            return None
        new, old = model.pasted(l0, p)
        if any(len(n) > MAX_LEN for n in new) or len(lines) + len(new) - old > MAX_LINES:
            return None
        return (kind, l0, p)
    raise ValueError(kind)


def expected_clip(model, op, scheme):
    """The clipboard after the gesture (model.clip unchanged where it only
    selects), the model changed as the gesture changes the text."""
    kind = op[0]
    copies = scheme != 1  # scheme 1 copies only with Ctrl; its selections copy nothing
    if kind in ("copy", "cut"):
        _, l0, p0, l1, p1, _ = op
        model.clip = ("stream", model.span(l0, p0, l1, p1))
        if kind == "cut":
            model.cut(l0, p0, l1, p1)
    elif kind in ("column-copy", "column-cut"):
        _, l0, l1, x0, x1, _ = op
        model.clip = ("column", model.column(l0, l1, x0, x1))
        if kind == "column-cut":
            model.cut_column(l0, l1, x0, x1)
    elif kind == "word" and copies:
        s, e = model.word(op[1], op[2])
        model.clip = ("stream", model.lines[op[1]][s:e])
    elif kind == "line" and copies:
        model.clip = ("stream", model.lines[op[1]] + "\r\n")
    elif kind == "column-word" and copies:
        s, e = model.word(op[1], op[2])
        model.clip = ("column", [model.lines[op[1]][s:e]])
    elif kind == "column-line" and copies:
        model.clip = ("column", [model.lines[op[1]]])
    elif kind == "paste":
        model.paste(op[1], op[2])
    return model.clip_text()


def late_third_click(model, op, scheme):
    """The clipboard's text after a line gesture whose third click came too
    late: the word the double click selected, copied where the scheme copies
    (None where that is what the line gesture gives, or no line gesture)."""
    if op[0] not in ("line", "column-line") or scheme == 1:
        return None
    s, e = model.word(op[1], op[2])
    word = model.lines[op[1]][s:e]
    return word if op[0] == "line" else word + "\r\n"


# ---------------------------------------------------------------------------
# The two hands: Marquee's mouse gestures in a scheme, and the host's own
# keys (the cursor placed with a click, as a user does).

class MarqueeHand:
    name = "Marquee"

    def __init__(self, t):
        self.t = t
        self.word_done = 0.0  # when the last word selection was handled

    def pause_after_word(self):
        """A press within the double-click time of a word selection selects
        the line: the next gesture comes later, as a user's does."""
        left = self.word_done + (DOUBLE_CLICK_MS + 50) / 1000.0 - time.monotonic()
        if left > 0:
            time.sleep(left)

    def do(self, op, row, scheme):
        t = self.t
        kind = op[0]
        ctrl = "c" if scheme == 1 else ""
        if kind in ("copy", "cut"):
            _, l0, p0, l1, p1, backwards = op
            a, b = (p0, row(l0)), (p1, row(l1))
            if backwards:
                a, b = b, a
            t.drag(a[0], a[1], b[0], b[1], release_mods="s" if kind == "cut" else ctrl)
        elif kind in ("column-copy", "column-cut"):
            _, l0, l1, x0, x1, button = op
            t.drag(x0, row(l0), x1, row(l1), button, release_mods="s" if kind == "column-cut" else ctrl)
        elif kind in ("word", "column-word"):
            t.double_click(op[2], row(op[1]), LEFT if kind == "word" else RIGHT)
        elif kind in ("line", "column-line"):
            button = LEFT if kind == "line" else RIGHT
            t.double_click(op[2], row(op[1]), button)
            t.press(op[2], row(op[1]), button)
            t.release(op[2], row(op[1]))
        elif kind == "paste":
            x, y = op[2], row(op[1])
            t.key("U", "c")  # no block: a paste gesture is one without
            if scheme == 1:
                t.double_click(x, y, LEFT, "a")
            else:
                alt = "a" if scheme == 4 else ""
                t.press(x, y, RIGHT, alt)
                t.release(x, y, alt)
        took = int(t.driver("sync"))
        if kind in ("word", "column-word"):
            self.word_done = time.monotonic()
        return took

    def set_scheme(self, scheme):
        """Marquee's configuration dialog, from the editor's plug-in menu."""
        t = self.t
        self.pause_after_word()
        m = messages(t, "Marquee", "English")
        open_plugin(t, m[3])
        label = m[4 + SCHEMES.index(scheme) + 1]
        x, y = wait_for("the configuration dialog", lambda: (find_text(t.screen(), label),) * 2)
        t.press(x + 1, y)
        t.release(x + 1, y)
        t.key("ENTER")
        t.wait_screen("the dialog closed", lambda s: not find_text(s, m[4]))


class KeysHand:
    name = "host keys"

    def __init__(self, t):
        self.t = t

    def pause_after_word(self):
        pass

    def click(self, x, y):
        self.t.press(x, y)
        self.t.release(x, y)

    def do(self, op, row, scheme):
        t = self.t
        kind = op[0]
        copies = scheme != 1
        if kind in ("copy", "cut"):
            _, l0, p0, l1, p1, _ = op
            self.click(p0, row(l0))
            if l1 > l0:
                t.key("DOWN", "s", times=l1 - l0)
            # to p1 on the last line by the fewest keys (each one a redraw)
            at, end = p0, len(self.lines[l1])
            ways = [(abs(p1 - at), None), (p1 + 1, "HOME"), (end - p1 + 1, "END")]
            _, jump = min(ways, key=lambda w: w[0])
            if jump:
                t.key(jump, "s")
                at = 0 if jump == "HOME" else end
            if p1 > at:
                t.key("RIGHT", "s", times=p1 - at)
            elif at > p1:
                t.key("LEFT", "s", times=at - p1)
            t.key("DEL", "s") if kind == "cut" else t.key("INS", "c")
        elif kind in ("column-copy", "column-cut"):
            _, l0, l1, x0, x1, _ = op
            self.click(x0, row(l0))
            t.key("RIGHT", "as", times=x1 - x0)
            if l1 > l0:
                t.key("DOWN", "as", times=l1 - l0)
            t.key("DEL", "s") if kind == "column-cut" else t.key("INS", "c")
        elif kind in ("word", "column-word"):
            s, e = Model(self.lines[:-1], None).word(op[1], op[2])
            self.click(s, row(op[1]))
            t.key("RIGHT", "s" if kind == "word" else "as", times=e - s)
            if copies:
                t.key("INS", "c")
        elif kind == "line":
            self.click(0, row(op[1]))
            t.key("DOWN", "s")
            if copies:
                t.key("INS", "c")
        elif kind == "column-line":
            self.click(0, row(op[1]))
            t.key("RIGHT", "as", times=len(self.lines[op[1]]))
            if copies:
                t.key("INS", "c")
        elif kind == "paste":
            t.key("U", "c")
            self.click(op[2], row(op[1]))
            t.key("INS", "s")
        return int(t.driver("sync"))

    def set_scheme(self, scheme):
        pass


# ---------------------------------------------------------------------------

def view(t, model):
    """The index of the line the view shows on row 1, once the screen shows
    the model's lines there (the status line's line count too)."""
    def probe():
        s = t.screen()
        x, y = (int(n) for n in t.driver("cursor").split())
        pos = t.position(s)
        if pos is None:
            return (False, "no position on the status line: %r" % s[0])
        line, count = pos
        top = line - y
        if count != len(model.lines):
            return (False, "%d lines, the model %d" % (count, len(model.lines)))
        for r in range(1, TEXT_ROWS + 1):
            i = top + r - 1
            want = model.lines[i] if 0 <= i < len(model.lines) else ""
            if s[r][:COLS - 1].rstrip() != want[:COLS - 1].rstrip():
                return (False, "row %d (line %d) shows %r, the model %r" % (r, i + 1, s[r].rstrip(), want))
        return (True, top)
    return wait_for("the view to show the model's text", probe)


def navigate(t, rng):
    """Moves the view (and the cursor) somewhere else in the file."""
    r = rng.random()
    if r < 0.05:
        t.key("HOME", "c")
    elif r < 0.08:
        t.key("END", "c")
    else:
        t.key("PGDN" if rng.random() < 0.5 else "PGUP", times=rng.randint(1, 8))


def usage(t):
    """Working set, private bytes, handles, processor seconds."""
    ws, private, handles, _, cpu = (int(n) for n in t.driver("usage").split())
    return ws, private, handles, cpu / 1000.0


def session(t, hand, gestures, seed, block):
    """One session of gestures; a row of figures per block: (gestures,
    working set, private bytes, handles, the host's processor seconds over
    the block, the gestures' seconds, the seconds sync measured)."""
    rng = random.Random(seed)
    lines = initial_lines(random.Random(seed))
    model = Model(lines, ("stream", "soak\r\nstart"))
    hand.model = model
    t.start_host("".join(l + "\r\n" for l in lines))
    t.set_clipboard(unicode_clip(model.clip_text()))
    t.driver("sync")
    figures = []
    seconds = host = 0.0
    top = view(t, model)
    cpu_before = usage(t)[3]
    scheme = None
    counts = {}
    for i in range(gestures):
        if i % SEGMENT == 0:
            scheme = SCHEMES[(i // SEGMENT) % len(SCHEMES)]
            hand.set_scheme(scheme)
            top = view(t, model)
        if rng.random() < 0.25:
            navigate(t, rng)
            t.driver("sync")
            top = view(t, model)
        op = choose(rng, model, top, scheme)
        if op is None:
            t.key("HOME", "c")
            t.driver("sync")
            top = view(t, model)
            continue
        before, clip_before = model.text(), model.clip
        line_before = model.lines[op[1]]
        hand.lines = list(model.lines)  # the text as the gesture finds it
        want = expected_clip(model, op, scheme)
        hand.pause_after_word()
        start = time.monotonic()
        host += hand.do(op, lambda l: l - top + 1, scheme) / 1e6
        seconds += time.monotonic() - start
        counts[op[0]] = counts.get(op[0], 0) + 1
        try:
            if op[0] != "paste":
                # A third click the host handles after the double-click time
                # has passed (a loaded machine) leaves the word selected.
                late = late_third_click(model, op, scheme)
                seen = wait_for("the clipboard's text %r" % want,
                                lambda: (clip_text(t) == want or late is not None and clip_text(t) == late,
                                         clip_text(t)))
                if seen != want:
                    model.clip = ("stream", late) if op[0] == "line" else ("column", [late[:-2]])
                    counts["late third click"] = counts.get("late third click", 0) + 1
            # the view moves only with the text, or with the cursor a line
            # selection puts on the next line
            if model.text() != before or op[0] in ("line", "column-line"):
                top = view(t, model)
            if (i + 1) % SAVE_EVERY == 0:
                t.wait_file(model.text())
        except Failure as e:
            raise Failure("gesture %d (%s, scheme %d, view from line %d; the line was %r, the "
                          "clipboard %r): %s%s"
                          % (i + 1, op, scheme, top + 1, line_before, clip_before, e,
                             "" if model.text() != before else " (the text unchanged)"))
        if (i + 1) % block == 0:
            ws, private, handles, cpu = usage(t)
            figures.append((i + 1, ws, private, handles, cpu - cpu_before, seconds, host))
            print("  %-9s %6d gestures: working set %6.1f MB, private %6.1f MB, %4d handles; "
                  "host processor %6.1f s, gestures %6.1f s (to the host's next input %6.1f s); %d lines"
                  % (hand.name, i + 1, ws / 1e6, private / 1e6, handles, cpu - cpu_before, seconds, host,
                     len(model.lines) - 1), flush=True)
            seconds = host = 0.0
            cpu_before = cpu
    t.wait_file(model.text())
    print("  %s gestures: %s" % (hand.name, ", ".join("%s %d" % kc for kc in sorted(counts.items()))))
    return figures


def verdict(name, figures, baseline):
    """Lines saying how the last block compares with the first, and whether
    all holds."""
    first, last = figures[0], figures[-1]
    ok = True
    out = []
    for i, what in ((1, "working set"), (2, "private bytes"), (3, "handles")):
        growth = last[i] - first[i]
        allowed = GROWTH * first[i]
        extra = ""
        if baseline and len(baseline) > 1:
            # the host's own commands' growth a block, over as many blocks
            # (that session may be shorter)
            base = (baseline[-1][i] - baseline[0][i]) / (len(baseline) - 1) * (len(figures) - 1)
            extra = "; the host's own commands over as many gestures: %+.1f%%" % (
                100.0 * base / max(1, baseline[0][i]))
            allowed += max(0, base)
        good = growth <= allowed
        ok = ok and good
        out.append("%s %s: %+.1f%% from the first block to the last%s: %s"
                   % (name, what, 100.0 * growth / max(1, first[i]), extra, "within" if good else "OVER"))
    # Judged by the host's processor time, which other programs on the
    # machine do not stretch; the wall time of the gestures beside it.
    good = last[4] <= SLOWER * first[4]
    ok = ok and good
    out.append("%s time: the host's processor time over the last block %.1f s, over the first %.1f s "
               "(%.2fx; the gestures' own time %.2fx): %s"
               % (name, last[4], first[4], last[4] / max(1e-9, first[4]), last[5] / max(1e-9, first[5]),
                  "within" if good else "SLOWER"))
    return ok, out


def run_side(host, args, side, results, failures):
    """One session in a host of its own (its own Wine prefix, clipboard and
    terminal), so that the two sessions can run at the same time."""
    a = argparse.Namespace(**vars(args))
    a.work = os.path.join(args.work, "soak-" + side)
    t = Tier(host, a)
    t.tmux = ["tmux", "-L", "soak-%s-%s-%d" % (side, host.name, os.getpid())]
    try:
        t.prepare()
        t.set_registry(r"Control Panel\Mouse", "DoubleClickSpeed", "sz", str(DOUBLE_CLICK_MS))
        if side == "marquee":
            hand = MarqueeHand(t)
        else:
            # the host's own commands: none of our plug-ins loaded (what the
            # tier gives the host besides them, such as its macro engine, stays)
            bare = os.path.join(t.work, "host-only")
            shutil.rmtree(bare, ignore_errors=True)
            os.makedirs(bare)
            for name in os.listdir(t.plugins):
                if name not in ("Marquee", "Courier", "Almanac"):
                    shutil.copytree(os.path.join(t.plugins, name), os.path.join(bare, name))
            t.plugins = bare
            hand = KeysHand(t)
        gestures = args.gestures if side == "marquee" else args.baseline_gestures or args.gestures
        results[side] = session(t, hand, gestures, args.seed, args.block)
    except Exception as e:
        failures.append(side)
        print("FAILED %s %s: %s" % (host.name, side, e), flush=True)
        if not isinstance(e, Failure):
            traceback.print_exc()
        try:
            print("  screen:\n    " + "\n    ".join(t.screen()), flush=True)
        except Exception:
            pass
    finally:
        t.finish()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--tree", action="append", default=[])
    p.add_argument("--dist", action="append", default=[])
    p.add_argument("--work", required=True)
    p.add_argument("--hosts", default="3.0-x64")
    p.add_argument("--gestures", type=int, default=10000)
    p.add_argument("--seed", type=int, default=31)
    p.add_argument("--sides", default="marquee,keys")
    p.add_argument("--baseline-gestures", type=int, default=0,
                   help="gestures of the host's own keys (default: as many as Marquee's)")
    p.add_argument("--one-by-one", action="store_true",
                   help="run the sessions one after the other instead of at the same time")
    args = p.parse_args()
    args.tree = dict(x.split("=", 1) for x in args.tree)
    args.dist = dict(x.split("=", 1) for x in args.dist)
    args.block = min(BLOCK, max(1, args.gestures // 2))
    status = 0
    for host in realhost.chosen_hosts(args.hosts):
        far = os.path.join(args.root, host.folder, "Far.exe")
        if not os.path.isfile(far):
            print("MISSING: the real host %s (no %s; set REAL_HOST_DIR)." % (host.name, far))
            return 1
        sides = args.sides.split(",")
        print("Soak in the real host %s: %d gestures a session over a %d-line file (seed %d), "
              "figures every %d; sessions: %s, %s"
              % (host.name, args.gestures, LINES, args.seed, args.block, ", ".join(sides),
                 "one after the other" if args.one_by_one else "at the same time"), flush=True)
        results, failures = {}, []
        threads = [threading.Thread(target=run_side, args=(host, args, side, results, failures))
                   for side in sides]
        for th in threads:
            th.start()
            if args.one_by_one:
                th.join()
        for th in threads:
            th.join()
        if failures:
            status = 1
        for side in sides:
            figures = results.get(side)
            if not figures or len(figures) < 2:
                continue
            ok, lines = verdict("Marquee" if side == "marquee" else "The host's own commands", figures,
                                results.get("keys") if side == "marquee" else None)
            for line in lines:
                print(line)
            if side == "marquee" and not ok:
                status = 1
    print("Soak %s" % ("held" if status == 0 else "FAILED"))
    return status


if __name__ == "__main__":
    sys.exit(main())
