"""Speed against the host itself: each row times one Marquee action and the
host's own command on the same block, in the same run, and prints their
ratio. A time is what drive.exe's sync measures: from the last input to the
host's taking its next one, so the host's drawing of the result counts on
both sides alike (for a gesture of several records, from its first). Beside
it stands the processor time the prefix's processes spent meanwhile, which a
busy machine does not stretch.

In a host that takes native plug-ins each row runs with the 1.x build of
Marquee and with its native build (dist/far3/<arch>) in turn, which must also
be no slower than the 1.x build on each row."""
import os
import re
import shutil
import statistics

from realhost import RIGHT, Failure
from scenarios import clip_text, host_copy, marquee, unicode_clip

# BENCH_REPEATS: more turns for steadier medians on a busy machine.
REPEATS = int(os.environ.get("BENCH_REPEATS", "3"))
GOAL = 1.25
LINES = ["line %05d alpha beta gamma delta" % i for i in range(10000)]
TEXT = "".join(l + "\r\n" for l in LINES)
# Text another program put as UTF-16 alone, with characters no single-byte
# page holds all of.
UNICODE_LINES = ["u%05d naïve — ✓ 日本 😀 alpha beta" % i for i in range(10000)]
UNICODE_TEXT = "".join(l + "\r\n" for l in UNICODE_LINES)
ROWS = 1000
WIDTH = 10
COLUMN = "".join(l[:WIDTH] + "\r\n" for l in LINES[:ROWS])


def start(t):
    # persistent blocks: the host's own handling of a press leaves the
    # block the row works on where it is
    t.start_host(TEXT, registry=marquee(2), settings={"Editor.PersistentBlocks": True})


def took(t):
    return int(t.driver("sync")) / 1000.0


def mark_stream(t):
    t.key("HOME", "c")
    t.key("END", "cs")
    t.driver("sync")


def mark_column(t):
    """Alt+Shift+arrows (and a page at a time, Alt+Shift+PgDn) from the
    file's start: the first WIDTH columns of the first ROWS lines."""
    t.key("HOME", "c")
    t.key("RIGHT", "as", times=WIDTH)
    t.key("PGDN", "as")
    t.driver("sync")
    page = cursor_line(t) - 1
    t.key("PGDN", "as", times=(ROWS - 1) // page - 1)
    t.driver("sync")
    t.key("DOWN", "as", times=ROWS - cursor_line(t))
    t.driver("sync")


def check(what, seen, wanted):
    if seen != wanted:
        raise Failure("%s: %d characters, expected %d" % (what, len(seen or ""), len(wanted)))


def status_numbers(t):
    """The cursor's line and the line count the status line shows."""
    numbers = t.position(t.screen())
    if numbers is None:
        raise Failure("no line number on the status line")
    return numbers


def cursor_line(t):
    return status_numbers(t)[0]


def lines_of(t):
    return status_numbers(t)[1]


# Each side: (set-up, action, judge); the set-up and the judging are not timed.
def copy_row(mark, wanted):
    def setup(t):
        t.set_clipboard(unicode_clip("-"))
        mark(t)

    def judge(t):
        check("the clipboard", clip_text(t), wanted)
    # Marquee's side: the release that ends a drag copies the block (scheme
    # 2); here it comes over the block the host's keys marked, so that both
    # sides copy the same block.
    marquee_side = (setup, lambda t: t.release(5, 5), judge)
    host_side = (setup, lambda t: t.key("INS", "c"), judge)
    return marquee_side, host_side, False


def cut_row():
    def judge(t):
        check("the clipboard", clip_text(t), TEXT)
        if lines_of(t) != 1:
            raise Failure("the text after the cut has %d lines" % lines_of(t))
    return ((mark_stream, lambda t: t.release(5, 5, "s"), judge),
            (mark_stream, lambda t: t.key("DEL", "s"), judge), True)


def paste_row(clip, added, top):
    """added: the lines the paste adds; top: how the first line begins
    after it (a column adds no line)."""
    def setup(t):
        t.set_clipboard(clip(t))
        t.driver("sync")

    def marquee_paste(t):
        t.press(0, 1, RIGHT)  # scheme 2: a right click without a block pastes
        t.driver("sync")
        t.release(0, 1)

    def judge(t):
        if lines_of(t) != len(LINES) + 1 + added:
            raise Failure("the text after the paste has %d lines" % lines_of(t))
        t.key("HOME", "c")
        t.wait_screen("the first line after the paste to begin %r" % top, lambda s: s[1].startswith(top))
    return (setup, marquee_paste, judge), (setup, lambda t: t.key("INS", "s"), judge), True


# The column both sides paste: Marquee's own column copy (rows and marks).
def column_clip(t):
    t.set_clipboard(unicode_clip("-"))
    mark_column(t)
    t.release(5, 5)
    t.driver("sync")
    check("the column copied", clip_text(t), COLUMN)
    formats = t.clipboard()
    t.key("HOME", "c")
    t.key("U", "c")  # the block away
    t.driver("sync")
    return formats


ROWS_TABLE = [
    ("stream copy, 10,000 lines", "Ctrl+Ins", copy_row(mark_stream, TEXT)),
    ("stream cut, 10,000 lines", "Shift+Del", cut_row()),
    ("stream paste, 10,000 lines", "Shift+Ins", paste_row(lambda t: unicode_clip(TEXT), len(LINES), LINES[0])),
    ("column copy, 1,000 rows", "Ctrl+Ins", copy_row(mark_column, COLUMN)),
    ("column paste, 1,000 rows", "Shift+Ins", paste_row(column_clip, 0, LINES[0][:WIDTH] + LINES[0])),
    # (last: the rows before it work on the text as the one before left it)
    ("Unicode paste, 10,000 lines", "Shift+Ins",
     paste_row(lambda t: unicode_clip(UNICODE_TEXT), len(UNICODE_LINES), UNICODE_LINES[0][:7])),
]


# A line of 1,000,000 characters: through the 1.x layer every reading of a
# line converts all of it. Each side starts the host on it afresh; the host's
# own double click is timed without Marquee loaded, against Marquee's in its
# first scheme (the one it starts with), where a double click marks the word
# and nothing more, as the host's does (the second also copies the word as
# the button goes up). The host's editor marks nothing on a drag: that row
# holds the 1.x and the native build against each other alone, in the
# second scheme, which copies what the drag marked.
LONG_LINE = ("alpha beta gamma delta " * (1000000 // 23 + 1))[:1000000]
LONG_TEXT = LONG_LINE + "\r\nnext\r\n"


def start_long(t, with_marquee, scheme):
    if with_marquee:
        t.start_host(LONG_TEXT, registry=marquee(scheme))
        return
    mine = t.plugins
    bare = os.path.join(t.work, "without-marquee")
    shutil.rmtree(bare, ignore_errors=True)
    shutil.copytree(mine, bare, ignore=lambda d, names: ["Marquee"] if d == mine else [])
    t.plugins = bare
    try:
        t.start_host(LONG_TEXT)
    finally:
        t.plugins = mine


def long_row(gesture, block, scheme, host_too=True):
    def judge(t):
        check("the block", host_copy(t), block)

    def side(with_marquee):
        def action(t):
            t.driver("start")
            gesture(t)
        return (lambda t: start_long(t, with_marquee, scheme), action, judge)
    return side(True), side(False) if host_too else None, False


LONG_ROWS = [
    ("double click, 1,000,000-char line", "double click", long_row(lambda t: t.double_click(7, 1), "beta", 1)),
    ("drag, 1,000,000-char line", None, long_row(lambda t: t.drag(0, 1, 11, 1), LONG_LINE[:11], 2, False)),
]


def measure(t, side, fresh):
    setup, action, judge = side
    if fresh:
        start(t)
    setup(t)
    before = t.processor_ns()
    action(t)
    seconds = took(t)
    cpu = (t.processor_ns() - before) / 1e6
    judge(t)
    return seconds, cpu


def face_of(build):
    return "Marquee" if build == "1x" else "Marquee (%s)" % build


def run(t, builds, pattern=""):
    """Prints one line a row and build. The builds take turns on every
    repetition of a row, the host started afresh at each change, so that a
    load on the machine weighs on them alike; each is held against the
    host's own command in the same turns, a later build also against the
    1.x build. pattern (-k) picks rows by their labels."""
    if "native" in builds:
        t.use_build("native")
        if "Marquee" not in t.native:
            print("SKIPPED: the native rows in %s (no Marquee.dll in the native build for %s yet)"
                  % (t.host.name, t.host.arch), flush=True)
            builds = [b for b in builds if b != "native"]
    print("Medians of %d turns; the builds in turn: %s" % (REPEATS, ", ".join(builds)), flush=True)
    over = []
    running = None
    # (the long rows' sides start hosts of their own)
    for long, (label, command, (marquee_side, host_side, fresh)) in (
            [(False, r) for r in ROWS_TABLE] + [(True, r) for r in LONG_ROWS]):
        if not re.search(pattern, label):
            continue
        mine = {b: [] for b in builds}
        hosts = {b: [] for b in builds}
        # processor time, ms
        mine_cpu = {b: [] for b in builds}
        hosts_cpu = {b: [] for b in builds}
        for _ in range(REPEATS):
            for build in builds:
                t.use_build(build)
                if not long and not fresh and build != running:
                    start(t)
                running = None if long else build
                wall, cpu = measure(t, marquee_side, fresh)
                mine[build].append(wall)
                mine_cpu[build].append(cpu)
                if host_side:
                    wall, cpu = measure(t, host_side, fresh)
                    hosts[build].append(wall)
                    hosts_cpu[build].append(cpu)
        times, cpus = {}, {}
        for build in builds:
            m = statistics.median(mine[build])
            times[build] = m
            cpus[build] = statistics.median(mine_cpu[build])
            if host_side:
                h = statistics.median(hosts[build])
                ratio = m / h if h > 0 else float("inf")
                ok = ratio <= GOAL
                against = "the host's %-12s %7.1f ms: %5.2fx %s" % (
                    command, h, ratio, "(goal %gx)" % GOAL if ok else "OVER the goal of %gx" % GOAL)
            else:
                ok, against = True, "(the host has no such command)"
            if build != "1x" and "1x" in times:
                old = times["1x"]
                faster = m <= old
                ok = ok and faster
                against += ", the 1.x build %.1f ms%s" % (old, "" if faster else ": SLOWER than it")
            if not ok:
                over.append("%s, %s" % (label, face_of(build)))
            print("Real host %s %-34s %s %7.1f ms, %s" % (t.host.name, label, face_of(build), m, against),
                  flush=True)
            # The same turns in processor time, which the machine's load
            # does not stretch.
            cpu = "Real host %s %-34s %s processor %7.1f ms" % (t.host.name, "", face_of(build), cpus[build])
            if host_side:
                cpu += ", the host's own %.1f ms" % statistics.median(hosts_cpu[build])
            if build != "1x" and "1x" in cpus:
                cpu += ", the 1.x build %.1f ms" % cpus["1x"]
            print(cpu, flush=True)
    if over:
        print("Real host %s: %d rows off the goal: %s" % (t.host.name, len(over), "; ".join(over)),
              flush=True)
