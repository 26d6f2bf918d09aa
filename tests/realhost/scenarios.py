"""What a user does with the plug-ins in the real host, and what they must see.

Screen rows: 0 is the editor's title line, text rows follow (row 1 shows the
top line of the view), the last row is the key bar. Column 0 is the first
text column. Marquee's schemes are its "Method" values 1, 2 and 4.
"""
import re

from realhost import (COLS, LEFT, MIDDLE, RIGHT, Failure, scenario, wait_for)

TEXT = ["alpha beta gamma", "second line here", "third", "fourth line is long"]
SENTINEL = "@@"
SCHEMES = {"scheme1": 1, "scheme2": 2, "scheme3": 4}
BLOCK_ATTR = 0x30  # the block colour of the host's default palette


def joined(lines):
    return "".join(l + "\r\n" for l in lines)


def marquee(method):
    return [("Marquee", "dword", "Method", method)]


def unicode_clip(text):
    return {"#13": (text + "\0").encode("utf-16-le")}


def expect(what, seen, wanted):
    if seen != wanted:
        raise Failure("%s: expected %r, got %r" % (what, wanted, seen))


def clip_text(t):
    u = t.clipboard().get("#13")
    return u.decode("utf-16-le").split("\0")[0] if u is not None else None


def block_cells(t, rows):
    """(row, column) of every cell drawn in the block colour on those rows."""
    a = t.attrs()
    return [(r, x) for r in rows for x in range(COLS) if a[r][x] == BLOCK_ATTR]


def host_copy(t):
    """The host's own Ctrl+Ins: the marked block's text on the clipboard
    (without a block it copies the cursor's line)."""
    t.set_clipboard(unicode_clip("<none>"))
    t.key("INS", "c")
    t.driver("sync")  # done: the clipboard is read only once the host has written it
    return wait_for("the host's copy", lambda: (clip_text(t) != "<none>", clip_text(t)))


def stream_cut(lines, l0, p0, l1, p1):
    """The lines after cutting a stream block from (l0, p0) to (l1, p1)."""
    return lines[:l0] + [lines[l0][:p0] + lines[l1][p1:]] + lines[l1 + 1:]


def insert(lines, line, pos, text):
    out = list(lines)
    out[line] = out[line][:pos] + text + out[line][pos:]
    return out


# ---------------------------------------------------------------------------
# The gestures, each in every scheme. A row: what the user does (on TEXT, the
# clipboard holding SENTINEL as text), then for each scheme what the
# clipboard holds after the last release (None: SENTINEL, untouched), the
# file (None: unchanged) and the block the host then holds (its own copy of
# it; None: no block on the screen).

def g_release(t):
    t.drag(0, 1, 5, 1)


def g_ctrl_release(t):
    t.drag(0, 1, 5, 1, release_mods="c")


def g_shift_release(t):
    t.drag(0, 1, 5, 1, release_mods="s")


def g_right_click(t):
    t.press(3, 2, RIGHT)
    t.release(3, 2)


def g_alt_right_click(t):
    t.press(3, 2, RIGHT, "a")
    t.release(3, 2, "a")


def g_alt_double_click(t):
    t.double_click(7, 1, LEFT, "a")


def g_word(t):
    t.double_click(7, 1)


def g_right_word(t):
    t.double_click(7, 1, RIGHT)


def g_third_click(t):
    t.double_click(7, 1)
    t.press(7, 1)
    t.release(7, 1)


def g_right_third_click(t):
    t.double_click(7, 1, RIGHT)
    t.press(7, 1, RIGHT)
    t.release(7, 1)


def g_shift_press(t):
    t.press(6, 1)
    t.release(6, 1)
    t.press(10, 2, LEFT, "s")
    t.release(10, 2)


def g_past_end(t):
    t.drag(20, 1, 3, 2)


def g_middle_drag(t):
    t.drag(1, 1, 4, 3, MIDDLE)


PASTED = joined(insert(TEXT, 1, 3, SENTINEL))
WORD, LINE = "beta", "alpha beta gamma"
SHIFT_SPAN = "beta gamma\r\nsecond lin"
COLUMN_WORD = "beta\r\n"
COLUMN_LINE = LINE + "\r\n"
MIDDLE_COLUMN = "lph\r\neco\r\nhir\r\n"

# label, gesture, {scheme: (clipboard, file, block)}; "all" for every scheme.
GESTURES = [
    ("release", g_release, {"scheme1": (None, None, "alpha"), "scheme2": ("alpha", None, "alpha"),
                            "scheme3": ("alpha", None, "alpha")}),
    ("ctrl-release", g_ctrl_release, {"all": ("alpha", None, "alpha")}),
    ("shift-release-cuts", g_shift_release,
     {"all": ("alpha", joined(stream_cut(TEXT, 0, 0, 0, 5)), None)}),
    ("right-click", g_right_click, {"scheme1": (None, None, None), "scheme2": (None, PASTED, None),
                                    "scheme3": (None, None, None)}),
    ("alt-right-click", g_alt_right_click,
     {"scheme1": (None, None, None), "scheme2": (None, PASTED, None),
      "scheme3": (None, PASTED, None)}),
    ("alt-double-click", g_alt_double_click,
     {"scheme1": (None, joined(insert(TEXT, 0, 7, SENTINEL)), None),
      "scheme2": (WORD, None, WORD), "scheme3": (WORD, None, WORD)}),
    ("word", g_word, {"scheme1": (None, None, WORD), "scheme2": (WORD, None, WORD),
                      "scheme3": (WORD, None, WORD)}),
    ("right-word", g_right_word,
     {"scheme1": (None, None, COLUMN_WORD), "scheme3": (COLUMN_WORD, None, COLUMN_WORD)}),
    ("third-click", g_third_click,
     {"scheme1": (None, None, LINE + "\r\n"), "scheme2": (LINE + "\r\n", None, LINE + "\r\n"),
      "scheme3": (LINE + "\r\n", None, LINE + "\r\n")}),
    ("right-third-click", g_right_third_click,
     {"scheme1": (None, None, COLUMN_LINE), "scheme3": (COLUMN_LINE, None, COLUMN_LINE)}),
    ("shift-press", g_shift_press,
     {"scheme1": (None, None, SHIFT_SPAN), "scheme2": (SHIFT_SPAN, None, SHIFT_SPAN),
      "scheme3": (SHIFT_SPAN, None, SHIFT_SPAN)}),
    ("drag-past-line-end", g_past_end,
     {"scheme1": (None, None, "\r\nsec"), "scheme2": ("\r\nsec", None, "\r\nsec"),
      "scheme3": ("\r\nsec", None, "\r\nsec")}),
    ("middle-drag-column", g_middle_drag,
     {"scheme1": (None, None, MIDDLE_COLUMN), "scheme2": (MIDDLE_COLUMN, None, MIDDLE_COLUMN),
      "scheme3": (MIDDLE_COLUMN, None, MIDDLE_COLUMN)}),
]


def gesture_cases():
    for label, fn, table in GESTURES:
        for scheme in SCHEMES:
            want = table.get(scheme, table.get("all"))
            if want is not None:
                yield ("%s/%s" % (label, scheme), (fn, SCHEMES[scheme], want))


@scenario("gesture", list(gesture_cases()))
def gesture(t, case):
    fn, method, (clip, text, block) = case
    t.start_host(joined(TEXT), registry=marquee(method))
    t.set_clipboard(unicode_clip(SENTINEL))
    fn(t)
    t.driver("sync")
    expect("the clipboard", clip_text(t), SENTINEL if clip is None else clip)
    t.wait_file(joined(TEXT) if text is None else text)
    if block is None:
        expect("cells in the block colour", block_cells(t, range(1, 5)), [])
    else:
        expect("the block (the host's own copy of it)", host_copy(t), block)


# ---------------------------------------------------------------------------
# Drags onto the edges: the view scrolls a line for each event the pointer
# spends there, and the block follows.
LONG = ["line %02d alpha beta" % i for i in range(60)]


def edge_down(t):
    t.press(5, 1)
    for _ in range(3):
        t.move(5, 29)  # the key bar's row, below the text
    t.release(5, 29)


def edge_up(t):
    for _ in range(3):
        t.key("DOWN", "c")  # the view scrolls, the cursor stays
    t.wait_screen("the view from line 3", lambda s: s[1].startswith("line 03"))
    t.press(5, 5)  # line 7
    for _ in range(3):
        t.move(5, 0)  # the title row, above the text
    t.release(5, 0)


def span(lines, l0, p0, l1, p1):
    if l0 == l1:
        return lines[l0][p0:p1]
    return "\r\n".join([lines[l0][p0:]] + lines[l0 + 1:l1] + [lines[l1][:p1]])


EDGES = [
    # label, gesture, block as text (three moves at the edge: three lines scrolled)
    ("down", edge_down, span(LONG, 0, 5, 30, 5)),
    ("up", edge_up, span(LONG, 0, 5, 7, 5)),
]


def edge_cases():
    for label, fn, block in EDGES:
        for persistent in (False, True):
            yield ("%s/%s" % (label, "persistent" if persistent else "plain"),
                   (fn, block, persistent))


@scenario("edge-drag", list(edge_cases()))
def edge_drag(t, case):
    fn, block, persistent = case
    t.start_host(joined(LONG), registry=marquee(2),
                 settings=["Editor.PersistentBlocks=%s" % ("true" if persistent else "false")])
    t.set_clipboard(unicode_clip(SENTINEL))
    fn(t)
    t.driver("sync")
    expect("the clipboard after the drag", clip_text(t), block)
    expect("the block kept (the host's copy)", host_copy(t), block)


# ---------------------------------------------------------------------------
# Paste and cut with persistent blocks on and off.

@scenario("persistent", [("on", True), ("off", False)])
def persistent(t, on):
    t.start_host(joined(TEXT), registry=marquee(2),
                 settings=["Editor.PersistentBlocks=%s" % ("true" if on else "false")])
    t.set_clipboard(unicode_clip("XY\r\nZ"))
    t.press(3, 2, RIGHT)  # scheme 2: a right click without a block pastes
    t.release(3, 2)
    want = list(TEXT)
    want[1:2] = ["secXY", "Zond line here"]
    t.wait_file(joined(want))
    if on:
        expect("the pasted text marked (the host's copy)", host_copy(t), "XY\r\nZ")
    else:
        expect("no block after the paste", block_cells(t, range(1, 6)), [])
    # a cut of a new drag, in the same run
    t.drag(0, 1, 5, 1, release_mods="s")
    want[0] = want[0][5:]
    t.wait_file(joined(want))


# ---------------------------------------------------------------------------
# Column blocks between Marquee and the host's own copy and paste.

def host_mark_column(t, x, y, width, height):
    """Alt+Shift+arrows from (x, y), as a user marks a column."""
    t.press(x, y)  # scheme 2: a left click only moves the cursor
    t.release(x, y)
    for _ in range(width):
        t.key("RIGHT", "as")
    for _ in range(height - 1):
        t.key("DOWN", "as")


@scenario("column-host-to-marquee")
def column_host_to_marquee(t):
    t.start_host(joined(TEXT), registry=marquee(2))
    host_mark_column(t, 0, 1, 3, 2)
    t.key("INS", "c")
    t.wait_clipboard_text("alp\r\nsec\r\n")
    # Marquee's paste (scheme 2: right click without a block) at column 6 of line 2
    t.press(6, 3, RIGHT)
    t.release(6, 3)
    want = list(TEXT)
    want[2] = "third alp"
    want[3] = want[3][:6] + "sec" + want[3][6:]
    t.wait_file(joined(want))


@scenario("column-marquee-to-host")
def column_marquee_to_host(t):
    t.start_host(joined(TEXT), registry=marquee(2))
    t.drag(0, 1, 3, 2, RIGHT)  # scheme 2: the release copies the column
    t.wait_clipboard_text("alp\r\nsec\r\n")
    formats = t.clipboard()
    for mark in ("FAR_VerticalBlock_Unicode", "MSDEVColumnSelect", "Borland_IDE_Block_Type"):
        if mark not in formats:
            raise Failure("column mark %s missing: %s" % (mark, sorted(formats)))
    # the host's own paste at column 6 of line 2
    t.press(6, 3)
    t.release(6, 3)
    t.key("INS", "s")
    want = list(TEXT)
    want[2] = "third alp"
    want[3] = want[3][:6] + "sec" + want[3][6:]
    t.wait_file(joined(want))


# ---------------------------------------------------------------------------
# Unicode files: nothing outside the block changes. The file is UTF-8, its
# lines hold characters the ANSI page lacks on both sides of the selection.

U = ["✓ alpha beta ✓", "✓ один ✓ 漢字", "𝄞 third 𝄞 ✓", "keep ✓"]


def units(line, start, end=None):
    """line[start:end] counted in UTF-16 units, as the host counts
    positions (and cells: a surrogate pair takes two)."""
    b = line.encode("utf-16-le")
    return b[2 * start:None if end is None else 2 * end].decode("utf-16-le")


def u_stream_cut(l0, p0, l1, p1):
    return U[:l0] + [units(U[l0], 0, p0) + units(U[l1], p1)] + U[l1 + 1:]


def u_cut_in_line(t):
    t.drag(8, 1, 12, 1, release_mods="s")  # "beta"
    return u_stream_cut(0, 8, 0, 12)


def u_cut_over_lines(t):
    t.drag(2, 1, 4, 3, release_mods="s")
    return u_stream_cut(0, 2, 2, 4)


def u_column_cut(t):
    t.drag(2, 1, 5, 3, RIGHT, release_mods="s")
    return [units(line, 0, 2) + units(line, 5) if i < 3 else line for i, line in enumerate(U)]


def u_paste_stream(t):
    t.set_clipboard(unicode_clip("ab\r\ncd"))
    t.press(6, 2, RIGHT)
    t.release(6, 2)
    out = list(U)
    out[1:2] = [U[1][:6] + "ab", "cd" + U[1][6:]]
    return out


@scenario("unicode-keeps", [("cut-in-line", u_cut_in_line), ("cut-over-lines", u_cut_over_lines),
                            ("column-cut", u_column_cut), ("stream-paste", u_paste_stream)])
def unicode_keeps(t, fn):
    t.start_host(joined(U), registry=marquee(2))
    want = fn(t)
    t.wait_file(joined(want))


# ---------------------------------------------------------------------------
# Menus and dialogs, found on the screen by their texts.

def find_text(screen, text):
    for y, row in enumerate(screen):
        x = row.find(text)
        if x >= 0:
            return x, y
    return None


def wait_text(t, text, what=None):
    """Waits for text on the screen; its (column, row)."""
    t.wait_screen(what or "%r on the screen" % text, lambda s: find_text(s, text))
    return find_text(t.screen(), text)


def highlight(t, text):
    """Moves a menu's highlight onto the item showing text: Home, then Down
    once for each item above it (separator rows are no items)."""
    x, y = wait_text(t, text)
    s = t.screen()
    left = s[y].rfind("║", 0, x)
    top = y
    while top > 0 and s[top - 1][left] in "║╟":
        top -= 1
    above = sum(1 for r in range(top, y) if s[r][left] == "║")
    t.key("HOME")
    for _ in range(above):
        t.key("DOWN")
    t.driver("sync")


def lng_messages(path, codepage):
    """The messages of a language file, in order, hotkey marks taken out."""
    out = []
    with open(path, "rb") as f:
        for raw in f.read().decode(codepage).splitlines():
            line = raw.strip()
            if line.startswith('"'):
                out.append(line[1:line.rfind('"')].replace("&", ""))
    return out


LANGUAGES = {"English": ("Eng", "cp437", None), "Russian": ("Rus", "cp866", "ru_RU.UTF-8")}


def messages(t, plugin, lang):
    suffix, codepage, _ = LANGUAGES[lang]
    return lng_messages("%s/%s/%s%s.lng" % (t.plugins, plugin, plugin, suffix), codepage)


def open_plugin(t, title):
    t.key("F11")
    highlight(t, title)
    t.key("ENTER")


def configure(t, title):
    """The panels' plug-ins configuration menu (Alt+Shift+F9), the item
    showing title."""
    t.key("F9", "as")
    highlight(t, title)
    t.key("ENTER")


def settings_marquee(t, m):
    open_plugin(t, m[3])  # the editor's plug-in menu opens the configuration
    return [m[4], m[5], m[6]]


def settings_courier(t, m):
    configure(t, m[0])
    return [m[10], m[17]]


def settings_almanac(t, m):
    configure(t, m[0])
    wait_text(t, m[5])
    return [m[1][2:], m[2][2:], m[3][2:], m[4][2:]]


# plug-in, the way to its settings, whether that starts in the editor
SETTINGS = [("Marquee", settings_marquee, True), ("Courier", settings_courier, False),
            ("Almanac", settings_almanac, False)]


@scenario("settings-dialog", [("%s/%s" % (p, l), (p, fn, editor, l)) for p, fn, editor in SETTINGS
                              for l in LANGUAGES])
def settings_dialog(t, case):
    plugin, fn, editor, lang = case
    t.start_host("text\r\n" if editor else None, lang=lang, locale=LANGUAGES[lang][2])
    m = messages(t, plugin, lang)
    for text in fn(t, m):
        wait_text(t, text)


# ---------------------------------------------------------------------------
# Almanac: what it delivers lands in the file, the clipboard, the screen.
import datetime


def today(fmt):
    return datetime.datetime.now().strftime(fmt)


def almanac(*values):
    return [("Almanac\\" + key, kind, name, value) for key, kind, name, value in values]


def wait_file_one_of(t, wanted):
    """The file as one of the texts (the date may turn while it is made)."""
    t.key("F2")

    def probe():
        try:
            text = t.file_text()
        except OSError as e:  # the host replaces the file as it saves
            text = repr(e)
        return (text in wanted, text)
    return wait_for("the file to be one of %r" % wanted, probe)


@scenario("almanac-quick-insert")
def almanac_quick_insert(t):
    t.start_host("text\r\n", registry=almanac(("Auto", "dword", "Custom", 1),
                                              ("Auto", "sz", "Format", "<%Y-%m-%d|%%>")))
    before = today("%Y-%m-%d")
    open_plugin(t, "Almanac")
    highlight(t, "Insert the date and time")
    t.key("ENTER")
    wait_file_one_of(t, {"<%s|%%>text\r\n" % d for d in (before, today("%Y-%m-%d"))})


@scenario("almanac-formats-menu")
def almanac_formats_menu(t):
    t.start_host("text\r\n", registry=almanac(
        ("Format1", "sz", "Name", "Year"), ("Format1", "sz", "Format", "[%Y]"),
        ("Format1", "dword", "Mode", 0x10001)))  # by origin, delivered at once
    before = today("%Y")
    open_plugin(t, "Almanac")
    highlight(t, "Formats...")
    t.key("ENTER")
    highlight(t, "Year")
    t.key("ENTER")
    wait_file_one_of(t, {"[%s]text\r\n" % y for y in (before, today("%Y"))})


def calendar_day(t):
    open_plugin(t, "Almanac")
    highlight(t, "Calendar...")
    t.key("ENTER")
    wait_text(t, "Today")
    t.key("ENTER")  # the day the calendar opened on, today


@scenario("almanac-calendar")
def almanac_calendar(t):
    t.start_host("text\r\n", registry=almanac(("Format11", "sz", "Format", "<%d.%m.%Y>"),
                                              ("Format11", "dword", "Mode", 0x10000)))
    before = today("%d.%m.%Y")
    calendar_day(t)
    wait_file_one_of(t, {"<%s>text\r\n" % d for d in (before, today("%d.%m.%Y"))})


@scenario("almanac-calendar-empty-format")
def almanac_calendar_empty_format(t):
    # the calendar's slot set to the clipboard, without a format: what the
    # user had on the clipboard stays there
    t.start_host("text\r\n", registry=almanac(("Format11", "sz", "Format", ""),
                                              ("Format11", "dword", "Mode", 0)))
    t.set_clipboard(unicode_clip("kept"))
    calendar_day(t)
    m = messages(t, "Almanac", "English")
    t.driver("sync")
    wait_text(t, m[70], "the box saying that nothing was delivered")
    expect("the clipboard", clip_text(t), "kept")


@scenario("almanac-indicator")
def almanac_indicator(t):
    t.start_host("text\r\n", registry=almanac(("Indicator", "dword", "Custom", 1),
                                              ("Indicator", "sz", "Format", "TICK %Y"),
                                              ("Indicator", "dword", "Pause", 1500)))
    open_plugin(t, "Almanac")
    highlight(t, "Show the time on the screen")
    t.key("ENTER")
    # shown at the top right, then what was there comes back
    t.wait_screen("the indicator", lambda s: s[0].rstrip().endswith("TICK " + today("%Y")))
    t.wait_screen("the indicator gone", lambda s: "TICK" not in s[0], timeout=60)


# ---------------------------------------------------------------------------
# Courier: a message sent through the stand-in LAN Manager beside the host.

@scenario("courier-send")
def courier_send(t):
    t.start_host("text\r\n")
    open_plugin(t, "Send a network message")
    wait_text(t, "To:")
    t.type("bob")
    t.key("TAB")  # past Browse, onto the message's first line
    t.key("TAB")
    t.type("hello from the host")
    x, y = wait_text(t, "{ Send }")
    t.press(x + 2, y)
    t.release(x + 2, y)
    t.wait_log("delivered bob: hello from the host")



# ---------------------------------------------------------------------------
# Marquee's copy and cut in a Unicode file: other programs get every
# character (the host's own copy does the work), the column with its marks.

def hc_copy(t):
    t.drag(0, 1, 7, 1)  # "✓ alpha"
    return "✓ alpha", U


def hc_cut(t):
    t.drag(0, 1, 7, 1, release_mods="s")
    return "✓ alpha", [units(U[0], 7)] + U[1:]


def hc_column(t):
    t.drag(0, 1, 3, 2, RIGHT)
    return "✓ a\r\n✓ о\r\n", U


@scenario("unicode-copy", [("stream-copy", hc_copy), ("stream-cut", hc_cut),
                           ("column-copy", hc_column)])
def unicode_copy(t, fn):
    t.start_host(joined(U), registry=marquee(2))
    t.set_clipboard(unicode_clip(SENTINEL))
    clip, want = fn(t)
    t.wait_clipboard_text(clip)
    if clip.endswith("\r\n"):
        formats = t.clipboard()
        for mark in ("FAR_VerticalBlock_Unicode", "MSDEVColumnSelect", "Borland_IDE_Block_Type"):
            if mark not in formats:
                raise Failure("column mark %s missing: %s" % (mark, sorted(formats)))
    t.wait_file(joined(want))


# ---------------------------------------------------------------------------
# A new user's first use of each plug-in, with fresh settings, in English and
# in Russian (code pages 1251 and 866).

def click_text(t, text):
    x, y = wait_text(t, text)
    t.press(x + 1, y)
    t.release(x + 1, y)


FIRST_WORDS = {"English": ("first line", "second line"), "Russian": ("Привет", "вторая строка")}


@scenario("first-use-courier", [(l, l) for l in LANGUAGES])
def first_use_courier(t, lang):
    t.start_host(None, lang=lang, locale=LANGUAGES[lang][2])
    m = messages(t, "Courier", lang)
    one, two = FIRST_WORDS[lang]
    open_plugin(t, m[2])
    wait_text(t, m[4])
    click_text(t, "{ %s }" % m[6])  # nothing typed yet
    wait_text(t, m[21], "the box saying that a recipient is missing")
    t.key("ENTER")
    t.driver("sync")
    # the cursor waits in the recipient field
    t.type("bob;;carol")  # a slip: an empty name between the two
    t.key("ENTER")  # goes on to the message, sends nothing
    t.type(one)
    t.key("ENTER")  # the next line
    t.type(two)
    row = wait_text(t, one)[1]
    expect("the second line's row", wait_text(t, two)[1], row + 1)
    expect("the recipient field's row", wait_text(t, "bob;;carol")[1], row - 2)
    wait_text(t, "bob;;carol")
    click_text(t, "{ %s }" % m[6])
    t.wait_log("delivered bob: " + one)
    wait_text(t, m[11], "the box of the failed send")
    t.key("ENTER")
    # the dialog is still there, with all that was typed
    wait_text(t, one)
    wait_text(t, two)
    x, y = wait_text(t, "bob;;carol")
    t.press(x + 12, y)  # past the field's text
    t.release(x + 12, y)
    t.key("BACK", times=len("bob;;carol"))
    t.type("carol")
    t.key("ENTER")
    click_text(t, "{ %s }" % m[6])
    t.wait_log("delivered carol: " + one)
    t.wait_screen("the dialog closed", lambda s: not find_text(s, m[4]))
    # the next time Recall brings the message back
    open_plugin(t, m[2])
    wait_text(t, m[4])
    expect("the recipients kept", find_text(t.screen(), "carol") is not None, True)
    click_text(t, "[ %s ]" % m[15])
    wait_text(t, one)
    wait_text(t, two)
    t.key("ESC")


@scenario("first-use-marquee", [(l, l) for l in LANGUAGES])
def first_use_marquee(t, lang):
    t.start_host(joined(TEXT), lang=lang, locale=LANGUAGES[lang][2])
    m = messages(t, "Marquee", lang)
    # configure: the editor's plug-in menu opens the dialog; scheme 2 copies on
    # release and pastes with a right click
    open_plugin(t, m[3])
    click_text(t, m[6])
    t.key("ENTER")
    t.wait_screen("the dialog closed", lambda s: not find_text(s, m[4]))
    t.set_clipboard(unicode_clip(SENTINEL))
    t.drag(0, 1, 5, 1)  # select "alpha": the release copies it
    t.wait_clipboard_text("alpha")
    t.press(3, 2, RIGHT)  # a right click without a block pastes
    t.release(3, 2)
    t.wait_file(joined(insert(TEXT, 1, 3, "alpha")))


def wait_file_match(t, pattern, what):
    """F2, then the saved file until it matches the regular expression."""
    t.key("F2")

    def probe():
        try:
            text = t.file_text()
        except (OSError, UnicodeDecodeError) as e:  # the host replaces the file as it saves
            text = repr(e)
        return (re.fullmatch(pattern, text, re.S) is not None, text)
    return wait_for("%s (%r)" % (what, pattern), probe)


def standard_now():
    """The quick insert's standard format now, as a pattern that also takes
    the next minute and day (the clock may turn while the scenario runs)."""
    days = {today("%d.%m.%Y"), (datetime.datetime.now() + datetime.timedelta(minutes=2)).strftime("%d.%m.%Y")}
    return "(?:%s) \\d\\d:\\d\\d" % "|".join(re.escape(d) for d in days)


@scenario("first-use-almanac", [(l, l) for l in LANGUAGES])
def first_use_almanac(t, lang):
    t.start_host("text\r\n", lang=lang, locale=LANGUAGES[lang][2])
    m = messages(t, "Almanac", lang)
    # the quick insert, in the standard format
    open_plugin(t, m[0])
    highlight(t, m[1][2:])
    t.key("ENTER")
    wait_file_match(t, standard_now() + "text\r\n", "the date inserted")
    # the calendar with fresh settings: its year question opens above it
    open_plugin(t, m[0])
    highlight(t, m[4][2:])
    t.key("ENTER")
    wait_text(t, m[55])
    wait_text(t, m[77].strip(), "the calendar's hint")
    click_text(t, "[  %s  ]" % today("%Y"))
    t.wait_screen("the year question above the calendar",
                  lambda s: find_text(s, m[65]) and find_text(s, m[69]) and find_text(s, m[68]))
    t.key("ESC")
    t.wait_screen("the calendar alone again", lambda s: not find_text(s, m[65]) and find_text(s, m[69]))
    # a double click on today's day delivers it into the editor
    x, y = wait_text(t, "(•)")
    t.double_click(x + 1, y)
    t.wait_screen("the calendar closed", lambda s: not find_text(s, m[69]))
    wait_file_match(t, standard_now() * 2 + "text\r\n", "the day inserted")
    # the time on the screen, at the right of the top row, for a moment
    open_plugin(t, m[0])
    highlight(t, m[3][2:])
    t.key("ENTER")
    clock = re.compile(r".*\d\d:\d\d:\d\d$")
    t.wait_screen("the time on the screen", lambda s: clock.match(s[0].rstrip()))
    t.wait_screen("the time gone", lambda s: not clock.match(s[0].rstrip()), timeout=60)
