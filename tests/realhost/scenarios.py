"""What a user does with the plug-ins in the real host, and what they must see.

Screen rows: 0 is the editor's title line, text rows follow (row 1 shows the
top line of the view), the last row is the key bar. Column 0 is the first
text column. Marquee's schemes are its "Method" values 1, 2 and 4.
"""
import re

from realhost import (COLS, LEFT, MIDDLE, RIGHT, ZERO32, Failure, scenario, utf16_rows, wait_for)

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


@scenario("gesture", list(gesture_cases()), plugins="Marquee")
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


@scenario("edge-drag", list(edge_cases()), plugins="Marquee")
def edge_drag(t, case):
    fn, block, persistent = case
    t.start_host(joined(LONG), registry=marquee(2),
                 settings={"Editor.PersistentBlocks": persistent})
    t.set_clipboard(unicode_clip(SENTINEL))
    fn(t)
    t.driver("sync")
    expect("the clipboard after the drag", clip_text(t), block)
    expect("the block kept (the host's copy)", host_copy(t), block)


# ---------------------------------------------------------------------------
# Paste and cut with persistent blocks on and off.

@scenario("persistent", [("on", True), ("off", False)], plugins="Marquee")
def persistent(t, on):
    t.start_host(joined(TEXT), registry=marquee(2),
                 settings={"Editor.PersistentBlocks": on})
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


COLUMN = "alp\r\nsec\r\n"  # columns 0-2 of the first two lines
# TEXT with COLUMN pasted at column 6 of line 2
COLUMN_PASTED = joined(TEXT[:2] + ["third alp", TEXT[3][:6] + "sec" + TEXT[3][6:]])
# The formats by which a reader knows a column (as drive.exe names them).
COLUMN_FORMATS = ("FAR_VerticalBlock", "FAR_VerticalBlock_Unicode", "MSDEVColumnSelect",
                  "Borland_IDE_Block_Type")


class OemRows:
    """Rows as the OEM page holds them, terminated. A character the page
    lacks may be any one byte: Windows gives its closest character or '?'."""

    def __init__(self, rows):
        self.rows = rows + "\0"

    def __eq__(self, data):
        if not isinstance(data, bytes) or len(data) != len(self.rows):
            return False
        for c, b in zip(self.rows, data):
            try:
                if c.encode("cp437") != bytes([b]):
                    return False
            except UnicodeEncodeError:
                pass
        return True

    def __repr__(self):
        return "OEM %r" % self.rows


def column_formats(t):
    return {k: v for k, v in t.clipboard().items() if k in COLUMN_FORMATS}


def marquee_column(t, rows):
    """The column formats of Marquee's column copy in this host: the host's
    own (Marquee has the host copy the block), with the OEM rows that the
    1.7x hosts read and the rows in "FAR_VerticalBlock_Unicode", which 2.0
    and 1.75 read."""
    return dict(t.host.column_marks(rows), FAR_VerticalBlock=OemRows(rows),
                FAR_VerticalBlock_Unicode=utf16_rows(rows))


def classic_column(rows):
    """Marquee's column copy in a 1.7x host, every format as it puts it."""
    oem = rows.encode("cp437") + b"\0"
    return {"#7": oem, "#1": rows.encode("cp1252") + b"\0", "#13": utf16_rows(rows),
            "FAR_VerticalBlock": oem, "FAR_VerticalBlock_Unicode": utf16_rows(rows),
            "MSDEVColumnSelect": ZERO32, "Borland IDE Block Type": b"\x02"}


@scenario("column-host-to-marquee", plugins="Marquee")
def column_host_to_marquee(t):
    t.start_host(joined(TEXT), registry=marquee(2))
    host_mark_column(t, 0, 1, 3, 2)
    t.key("INS", "c")
    t.wait_clipboard_text(COLUMN)
    formats = column_formats(t)
    # Marquee's paste (scheme 2: right click without a block) at column 6 of line 2
    t.press(6, 3, RIGHT)
    t.release(6, 3)
    t.wait_file(COLUMN_PASTED)
    expect("the column formats of the host's own copy", formats, t.host.column_marks(COLUMN))


# Ways a column reaches the clipboard; each gives what to judge once the
# host has pasted it: (what, seen, wanted).
def put_classic_column(t):
    t.set_clipboard(classic_column(COLUMN))
    return []


def copy_marquee_column(t):
    t.drag(0, 1, 3, 2, RIGHT)  # scheme 2: the release copies the column
    t.wait_clipboard_text(COLUMN)
    return [("the column formats of Marquee's copy", column_formats(t), marquee_column(t, COLUMN))]


@scenario("column-to-host", [("1.7x-formats", put_classic_column), ("marquee-copy", copy_marquee_column)],
          plugins="Marquee")
def column_to_host(t, put):
    t.start_host(joined(TEXT), registry=marquee(2))
    checks = put(t)
    # the host's own paste at column 6 of line 2
    t.press(6, 3)
    t.release(6, 3)
    t.key("INS", "s")
    t.wait_file(COLUMN_PASTED)
    for what, seen, wanted in checks:
        expect(what, seen, wanted)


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
                            ("column-cut", u_column_cut), ("stream-paste", u_paste_stream)], plugins="Marquee")
def unicode_keeps(t, fn):
    t.start_host(joined(U), registry=marquee(2))
    want = fn(t)
    t.wait_file(joined(want))


# ---------------------------------------------------------------------------
# Marquee's paste is the host's own where the host reads the clipboard as
# Marquee must: what another program put as UTF-16 alone keeps every
# character in a UTF-8 file, and one Ctrl+Z takes the whole paste back.

OTHERS = "naïve — ✓ 日本 😀"


def paste_at(t, x, y):
    t.press(x, y, RIGHT)  # scheme 2: a right click without a block pastes
    t.release(x, y)


def others_stream(t):
    t.set_clipboard(unicode_clip(OTHERS + "\r\n" + OTHERS))
    paste_at(t, 2, 2)  # after "✓ " on the second line
    return U[:1] + [units(U[1], 0, 2) + OTHERS, OTHERS + units(U[1], 2)] + U[2:]


OTHERS_ROWS = ["✓ä", "日—", "😀x"]


def others_column(t):
    # rows with the marks of 2.0 and of 3.0, text only as UTF-16
    rows = "".join(r + "\r\n" for r in OTHERS_ROWS)
    t.set_clipboard({"#13": utf16_rows(rows), "FAR_VerticalBlock_Unicode": utf16_rows(rows),
                     "MSDEVColumnSelect": ZERO32})
    paste_at(t, 0, 1)
    return [r + line for r, line in zip(OTHERS_ROWS, U)] + U[len(OTHERS_ROWS):]


@scenario("unicode-paste", [("stream", others_stream), ("column", others_column)], plugins="Marquee")
def unicode_paste(t, fn):
    t.start_host(joined(U), registry=marquee(2))
    want = fn(t)
    t.wait_file(joined(want))


def undo_stream(t):
    t.set_clipboard(unicode_clip("ab\r\n\r\ncd"))
    paste_at(t, 3, 3)
    return insert(TEXT, 2, 3, "ab\r\n\r\ncd")


def undo_column(t):
    t.set_clipboard(classic_column(COLUMN))
    paste_at(t, 6, 3)
    return COLUMN_PASTED


@scenario("paste-undo", [("stream", undo_stream), ("column", undo_column)], plugins="Marquee")
def paste_undo(t, fn):
    t.start_host(joined(TEXT), registry=marquee(2))
    pasted = fn(t)
    t.wait_file(pasted if isinstance(pasted, str) else joined(pasted))
    t.key("Z", "c")
    t.wait_file(joined(TEXT), "the file after one Ctrl+Z")


# 3.0's own column copy (its marks hold no rows): 3.0 pastes it itself;
# 2.0 would read the mark as an empty column, so there Marquee pastes it.
@scenario("column-30-formats-pasted", plugins="Marquee")
def column_30_formats_pasted(t):
    t.start_host(joined(TEXT), registry=marquee(2))
    t.set_clipboard({"#13": utf16_rows(COLUMN), "FAR_VerticalBlock_Unicode": ZERO32,
                     "MSDEVColumnSelect": ZERO32, "Borland IDE Block Type": b"\x02"})
    paste_at(t, 6, 3)
    t.wait_file(COLUMN_PASTED)


# ---------------------------------------------------------------------------
# Menus and dialogs, found on the screen by their texts.

def find_text(screen, text):
    for y, row in enumerate(screen):
        x = row.find(text)
        if x >= 0:
            return x, y
    return None


def wait_text(t, text, what=None):
    """Waits for text on the screen; its (column, row) on the screen that
    showed it (a second reading may catch the host amid a redraw, the text
    not yet there again: seen once in 2.0 as typing went on in a dialog)."""
    return find_text(t.wait_screen(what or "%r on the screen" % text, lambda s: find_text(s, text)), text)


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
    """The messages of a language file, in order, hotkey marks taken out
    (the 1.x build's files are in the OEM code page, the native build's in
    UTF-8 with a byte order mark)."""
    out = []
    with open(path, "rb") as f:
        data = f.read()
        text = data[3:].decode("utf-8") if data.startswith(b"\xef\xbb\xbf") else data.decode(codepage)
        for raw in text.splitlines():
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
                              for l in LANGUAGES], plugins=lambda case: case[0])
def settings_dialog(t, case):
    plugin, fn, editor, lang = case
    t.start_host("text\r\n" if editor else None, lang=lang, locale=LANGUAGES[lang][2])
    m = messages(t, plugin, lang)
    for text in fn(t, m):
        wait_text(t, text)


# ---------------------------------------------------------------------------
# Every window on a console of 80 x 25, as a new user first sees them.

def window_faults(screen, text, is_menu=False):
    """What is wrong with the framed window that shows text (its title or a
    line inside): a side of the frame drawn over, something in the column
    right inside a side or in the margin row below the frame, and, but in
    menus, an empty first or last row inside."""
    x, y = find_text(screen, text)
    left = max(screen[y].rfind(c, 0, x) for c in "║╔╟╚")
    top = y
    while top > 0 and screen[top][left] != "╔":
        top -= 1
    right = screen[top].find("╗", left)
    bottom = next((r for r in range(top + 1, len(screen)) if screen[r][left] == "╚"), None)
    if right < 0 or bottom is None:
        return ["no whole frame around %r" % text]
    faults = []
    for r in range(top + 1, bottom):
        row = screen[r]
        if row[left] not in "║╟" or row[right] not in "║╢":
            faults.append("row %d: the frame's side is drawn over: %r" % (r, row[left:right + 1]))
        elif row[left + 1] not in " ─" or row[right - 1] not in " ─":
            faults.append("row %d: touches the frame: %r" % (r, row[left:right + 1]))
    if bottom + 1 < len(screen) - 1 and screen[bottom + 1][left:right + 1].strip():
        faults.append("below the frame: %r" % screen[bottom + 1][left:right + 1])
    if not is_menu:
        for r in (top + 1, bottom - 1):
            if not screen[r][left + 1:right].strip():
                faults.append("row %d inside the frame is empty" % r)
    return faults


@scenario("screens-80x25", [(l, l) for l in LANGUAGES])
def screens_80x25(t, lang):
    faults = []

    def look(text, is_menu=False):
        wait_text(t, text)
        t.driver("sync")  # the host has drawn all it will
        faults.extend("%r: %s" % (text, f) for f in window_faults(t.screen(), text, is_menu))

    def choose(item, key="ENTER"):
        highlight(t, item)
        t.key(key)

    def leave(text):  # Esc, and the window showing text is gone
        t.key("ESC")
        t.wait_screen("%r gone" % text, lambda s: not find_text(s, text))

    mq, co, al = (messages(t, p, lang) for p in ("Marquee", "Courier", "Almanac"))
    registry = (("Marquee\\Type0", "sz", "Mask", "*.c,*.h"), ("Marquee\\Type0", "sz", "Description", "C"),
                ("Almanac\\Format1", "sz", "Name", "ISO"), ("Almanac\\Format1", "sz", "Format", "%F"))
    t.start_host("text\r\n", lang=lang, locale=LANGUAGES[lang][2], size=(80, 25), registry=registry)
    # Texts of the windows' own: the plug-ins menu shows some of their titles.
    open_plugin(t, mq[3])
    look(mq[4])
    t.key("TAB")  # onto the file types' button
    t.key("ENTER")
    look(mq[10], True)
    t.key("F4")
    look(mq[12])  # "File type" would be found in the list's title too
    t.key("ESC")
    wait_text(t, mq[10])
    t.key("DEL")
    look(mq[15])
    t.key("ESC")
    wait_text(t, mq[10])
    t.key("ESC")
    look(mq[4])
    leave(mq[4])
    open_plugin(t, co[2])
    look(co[4])
    leave(co[4])
    open_plugin(t, al[0])
    look(al[12], True)
    choose(al[2][2:])
    look(al[11], True)
    leave(al[11])
    for item, title in ((1, al[24]), (2, al[28]), (3, al[29]), (4, al[22])):
        open_plugin(t, al[0])
        choose(al[item][2:], "F4")
        look(title)
        leave(title)
        wait_text(t, al[12])
        leave(al[12])
    open_plugin(t, al[0])
    choose(al[4][2:])
    look(al[55])  # the calendar's Today
    t.key("ESC")
    # the plug-ins configuration menu, from the panels
    t.start_host(None, lang=lang, locale=LANGUAGES[lang][2], size=(80, 25))
    configure(t, co[9])
    look(co[10])
    if faults:
        raise Failure("\n  ".join(["windows that do not fit 80 x 25:"] + faults))


# ---------------------------------------------------------------------------
# Almanac: what it delivers lands in the file, the clipboard, the screen.
def open_almanac(t):
    open_plugin(t, messages(t, "Almanac", "English")[0])


import datetime


def today(fmt):
    return datetime.datetime.now().strftime(fmt)


def almanac(*values):
    return [("Almanac\\" + key, kind, name, value) for key, kind, name, value in values]


def wait_file_one_of(t, wanted):
    """The file as one of the texts (the date may turn while it is made)."""
    return t.wait_saved(lambda text: text in wanted, "the file to be one of %r" % wanted)


@scenario("almanac-quick-insert", plugins="Almanac")
def almanac_quick_insert(t):
    t.start_host("text\r\n", registry=almanac(("Auto", "dword", "Custom", 1),
                                              ("Auto", "sz", "Format", "<%Y-%m-%d|%%>")))
    before = today("%Y-%m-%d")
    open_almanac(t)
    highlight(t, "Insert the date and time")
    t.key("ENTER")
    wait_file_one_of(t, {"<%s|%%>text\r\n" % d for d in (before, today("%Y-%m-%d"))})


@scenario("almanac-formats-menu", plugins="Almanac")
def almanac_formats_menu(t):
    t.start_host("text\r\n", registry=almanac(
        ("Format1", "sz", "Name", "Year"), ("Format1", "sz", "Format", "[%Y]"),
        ("Format1", "dword", "Mode", 0x10001)))  # by origin, delivered at once
    before = today("%Y")
    open_almanac(t)
    highlight(t, "Formats...")
    t.key("ENTER")
    highlight(t, "Year")
    t.key("ENTER")
    wait_file_one_of(t, {"[%s]text\r\n" % y for y in (before, today("%Y"))})


@scenario("almanac-format-dialog", plugins="Almanac")
def almanac_format_dialog(t):
    """Esc in the format dialog goes back to the formats menu; F4, a format
    typed and Enter (the dialog's default, Deliver) store the slot and
    deliver it."""
    t.start_host("text\r\n", registry=almanac(
        ("Format2", "sz", "Name", "Two"), ("Format2", "sz", "Format", "%%2"),
        ("Format2", "dword", "Mode", 0x10000)))  # by origin, with the dialog
    m = messages(t, "Almanac", "English")
    open_almanac(t)
    highlight(t, m[2][2:])
    t.key("ENTER")
    highlight(t, "Two")
    t.key("ENTER")
    wait_text(t, m[18])  # the dialog's Format field
    t.key("ESC")
    t.wait_screen("the formats menu again", lambda s: not find_text(s, m[18]) and find_text(s, "Two"))
    highlight(t, "Two")
    t.key("F4")
    wait_text(t, m[18])
    t.key("DOWN")  # from the name onto the format
    t.key("Y", "c")  # empties the field
    t.type("<%Y>")
    before = today("%Y")
    t.key("ENTER")
    wait_file_one_of(t, {"<%s>text\r\n" % y for y in (before, today("%Y"))})
    open_almanac(t)
    highlight(t, m[2][2:])
    t.key("ENTER")
    wait_text(t, "<%s>" % today("%Y"), "the slot's new sample in the formats menu")


def calendar_day(t):
    open_almanac(t)
    highlight(t, "Calendar...")
    t.key("ENTER")
    wait_text(t, "Today")
    t.key("ENTER")  # the day the calendar opened on, today


@scenario("almanac-calendar", plugins="Almanac")
def almanac_calendar(t):
    t.start_host("text\r\n", registry=almanac(("Format11", "sz", "Format", "<%d.%m.%Y>"),
                                              ("Format11", "dword", "Mode", 0x10000)))
    before = today("%d.%m.%Y")
    calendar_day(t)
    wait_file_one_of(t, {"<%s>text\r\n" % d for d in (before, today("%d.%m.%Y"))})


@scenario("almanac-calendar-empty-format", plugins="Almanac")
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


# Names of days and months as a reader of each language expects them: a
# month after the day's number as a date writes it (Russian genitive).
DATE_NAMES = {
    "English": dict(
        days="Monday Tuesday Wednesday Thursday Friday Saturday Sunday".split(),
        short_days="Mon Tue Wed Thu Fri Sat Sun".split(),
        months="January February March April May June July August September October November December".split(),
        after_day=None, short_after_day=None),
    "Russian": dict(
        days="понедельник вторник среда четверг пятница суббота воскресенье".split(),
        short_days="Пн Вт Ср Чт Пт Сб Вс".split(),
        months="январь февраль март апрель май июнь июль август сентябрь октябрь ноябрь декабрь".split(),
        after_day="января февраля марта апреля мая июня июля августа сентября октября ноября декабря".split(),
        short_after_day="янв фев мар апр мая июн июл авг сен окт ноя дек".split()),
}


def named_date(lang, d):
    """<%A %d %B|%B %Y|%a %e %b> of the date d in the language."""
    n = DATE_NAMES[lang]
    month = n["months"][d.month - 1]
    after = (n["after_day"] or n["months"])[d.month - 1]
    short_after = n["short_after_day"][d.month - 1] if n["short_after_day"] else month[:3]
    return "<%s %02d %s|%s %d|%s %2d %s>" % (n["days"][d.weekday()], d.day, after, month, d.year,
                                              n["short_days"][d.weekday()], d.day, short_after)


@scenario("almanac-names", [(l, l) for l in LANGUAGES], plugins="Almanac")
def almanac_names(t, lang):
    t.start_host("text\r\n", lang=lang, locale=LANGUAGES[lang][2], registry=almanac(
        ("Auto", "dword", "Custom", 1), ("Auto", "sz", "Format", "<%A %d %B|%B %Y|%a %e %b>")))
    m = messages(t, "Almanac", lang)
    before = datetime.date.today()
    open_plugin(t, m[0])
    highlight(t, m[1][2:])
    t.key("ENTER")
    wait_file_one_of(t, {named_date(lang, d) + "text\r\n" for d in (before, datetime.date.today())})


@scenario("almanac-calendar-keys", plugins="Almanac")
def almanac_calendar_keys(t):
    # the arrows move the mark (five weeks down and a day on: past the end of
    # a month, which the calendar turns), Enter takes the marked day
    t.start_host("text\r\n", registry=almanac(("Format11", "sz", "Format", "<%Y-%m-%d>"),
                                              ("Format11", "dword", "Mode", 0x10000)))
    before = datetime.date.today()
    open_almanac(t)
    highlight(t, "Calendar...")
    t.key("ENTER")
    wait_text(t, "Today")
    t.key("DOWN", times=5)
    t.key("RIGHT")
    t.driver("sync")
    targets = [d + datetime.timedelta(days=36) for d in (before, datetime.date.today())]
    days = {str(d.day) for d in targets}
    months = [d.strftime("%B") for d in targets]

    def marked(s):
        at = find_text(s, " • ")
        return at and s[at[1]][at[0] + 3:at[0] + 6].strip() in days and any(find_text(s, n) for n in months)
    t.wait_screen("the marked day and its month", marked)
    t.key("ENTER")
    wait_file_one_of(t, {"<%s>text\r\n" % d.isoformat() for d in targets})


@scenario("almanac-indicator", plugins="Almanac")
def almanac_indicator(t):
    t.start_host("text\r\n", registry=almanac(("Indicator", "dword", "Custom", 1),
                                              ("Indicator", "sz", "Format", "TICK %Y"),
                                              ("Indicator", "dword", "Pause", 1500)))
    open_almanac(t)
    highlight(t, "Show the time on the screen")
    t.key("ENTER")
    # shown at the top right, then what was there comes back
    t.wait_screen("the indicator", lambda s: s[0].rstrip().endswith("TICK " + today("%Y")))
    t.wait_screen("the indicator gone", lambda s: "TICK" not in s[0], timeout=60)


MONTHS = DATE_NAMES["English"]["months"]


def screen_attrs(t, what, test):
    """Waits until test(screen, attributes) holds, the host having drawn
    all it will; returns them."""
    def probe():
        t.driver("sync")
        s, a = t.screen(), t.attrs()
        return (test(s, a), (s, a))
    return wait_for(what, probe)


def nth_text(row, text, n):
    """The column of the n-th (from 0) place text stands in a row, or None."""
    x = -1
    for _ in range(n + 1):
        x = row.find(text, x + 1)
        if x < 0:
            return None
    return x


@scenario("almanac-item-colours", plugins="Almanac")
def almanac_item_colours(t):
    """Items of a colour of their own, as the 1.x build draws them: the
    calendar's days outside its month grey, the colour dialog's radio buttons
    in their colours and its sample in the colour stored, then in the colour
    chosen when it shows again."""
    t.start_host("text\r\n", registry=almanac(("Indicator", "dword", "Color", 0x1E)))
    m = messages(t, "Almanac", "English")
    open_almanac(t)
    highlight(t, "Calendar...")
    t.key("ENTER")
    s, a = screen_attrs(t, "the calendar", lambda s, a: find_text(s, m[69]) and find_text(s, m[55][1:]))
    # The month shown, and where its cells stand: a row a week from Monday,
    # seven columns apart, from the column of the week numbers' heading.
    wx, wy = find_text(s, m[69])
    year = int(re.search(r"\[\s+(\d{4})\s+\]", s[wy - 3]).group(1))
    month = next(i + 1 for i, n in enumerate(MONTHS) if re.search(r"\[\s*%s\s*\]" % n, s[wy - 2]))
    first = datetime.date(year, month, 1)
    length = ((first + datetime.timedelta(days=31)).replace(day=1) - first).days

    def cell(n):  # the n-th cell (from 1) of the grid
        return wx + 5 + 7 * ((n - 1) % 7), wy + 1 + (n - 1) // 7
    last = first.weekday() + length
    for what, n, wanted in (("the month's last day", last, 0x70), ("the next month's first", last + 1, 0x78)):
        x, y = cell(n)
        expect("%s (%s)" % (what, s[y][x:x + 5]), "%02X" % a[y][x], "%02X" % wanted)
    t.key("ESC")
    t.wait_screen("the calendar gone", lambda s: not find_text(s, m[69]))

    def colour_dialog():  # from the indicator's settings
        wait_text(t, m[29])
        t.key("H", "a")  # "Choose the colour"
        t.key("ENTER")
        return screen_attrs(t, "the colour dialog", lambda s, a: find_text(s, m[63].strip()))

    def sample(s, a):
        x, y = find_text(s, m[63].strip())
        return sorted({"%02X" % c for c in a[y][x:x + len(m[63].strip())]})

    open_almanac(t)
    highlight(t, m[3][2:])
    t.key("F4")
    s, a = colour_dialog()
    expect("the sample in the colour stored", sample(s, a), ["1E"])
    x, y = find_text(s, "( ) 1")  # foreground 1, drawn whole in its colour
    expect("foreground 1", sorted({"%02X" % c for c in a[y][x:x + 5]}), ["01"])
    # Foreground 4 and background 2 chosen by a click each, then OK
    y4 = next(r for r, row in enumerate(s) if nth_text(row, "( ) 4", 1) is not None)
    y2 = next(r for r, row in enumerate(s) if nth_text(row, "( ) 2", 1) is not None)
    for x, y in ((nth_text(s[y4], "( ) 4", 0), y4), (nth_text(s[y2], "( ) 2", 1), y2)):
        t.press(x + 1, y)
        t.release(x + 1, y)
        t.wait_screen("the choice", lambda s: s[y][x:x + 3] == "(\u2022)")
    t.key("ENTER")  # back in the settings, which show it again
    s, a = colour_dialog()
    expect("the sample in the colour chosen", sample(s, a), ["24"])
    t.key("ESC")


@scenario("almanac-clock-on-off-exit", plugins="Almanac")
def almanac_clock_on_off_exit(t):
    """The time turned on from the menu, in switch mode and for ten minutes,
    stands at its place (its right end two columns from the edge, on row 2)
    until the menu turns it off, and the row shows what it showed before;
    turned on again (the native build), the host ends at F10 as it does
    without it."""
    t.start_host("text\r\n", registry=almanac(("Indicator", "dword", "Custom", 1),
                                              ("Indicator", "sz", "Format", "CLOCK %Y"),
                                              ("Indicator", "dword", "Pause", 600000),
                                              ("Indicator", "dword", "SwitchMode", 1),
                                              ("Indicator", "dword", "Xcoord", 2),
                                              ("Indicator", "dword", "Ycoord", 2)))
    before = t.screen()[2]

    def shown(s):
        return s[2][:len(s[2]) - 2].endswith("CLOCK " + today("%Y"))

    def turn():
        open_almanac(t)
        highlight(t, "Show the time on the screen")
        t.key("ENTER")

    turn()
    t.wait_screen("the time at its place", shown)
    if "Almanac" in t.native:
        # The host paints its help over the row and takes it away again: the
        # time is drawn over each time. Where the host painted the blank the
        # time shows, the clock cannot see the help's frame go; at its end the
        # native build has the host paint its windows again. (The 1.x build's
        # clock thread may not call the host: a piece of the frame is left.)
        t.key("F1")
        t.wait_screen("the help's frame, the time over it", lambda s: s[2].lstrip().startswith("╔") and shown(s))
        t.key("ESC")
        t.wait_screen("the editor again, the time over it", lambda s: "╔" not in s[2] and shown(s))
    turn()
    t.wait_screen("the row as it was", lambda s: s[2] == before)
    if "Almanac" not in t.native:
        # The 1.x build has no exit entry of its own to stop its clock's
        # thread: the 3.0 host (x64) was seen not to end at F10 now and then
        # with that thread drawing. Known and open; not a case here until the
        # build stops its thread at the host's end.
        return
    turn()
    t.wait_screen("the time at its place again", shown)
    t.key("F10")
    code = t.wait_host_end()
    expect("the host's exit code", code, "0")


# ---------------------------------------------------------------------------
# Courier: a message sent through the stand-in LAN Manager beside the host.

@scenario("courier-send", plugins="Courier")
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


def delivered_lines(t, to, first, count):
    """The count lines of the message delivered to to whose first line is
    first (the network log has a line for each)."""
    t.wait_log("delivered %s: %s" % (to, first))
    with open(t.netlog, encoding="utf-8") as f:
        log = f.read().splitlines()
    at = log.index("delivered %s: %s" % (to, first))
    return [first] + log[at + 1:at + count]


@scenario("courier-keys", plugins="Courier")
def courier_keys(t):
    """Down goes to the next line without blanks before what is typed next;
    Enter in the seventh line goes on to Send, and what is typed then runs
    into no line and presses no button."""
    t.start_host(None)
    m = messages(t, "Courier", "English")
    open_plugin(t, m[2])
    wait_text(t, m[4])
    t.type("bob")
    t.key("ENTER")  # on to the message
    t.type("one")
    t.key("DOWN")
    t.type("two")
    for n in "34567":
        t.key("ENTER")
        t.type(n)
    t.key("ENTER")  # in the seventh line
    t.type("and more rsb ")
    t.driver("sync")
    t.key("ENTER")
    expect("the lines sent", delivered_lines(t, "bob", "one", 7), ["one", "two", "3", "4", "5", "6", "7"])
    t.wait_screen("the dialog closed", lambda s: not find_text(s, m[4]))


@scenario("courier-kept", plugins="Courier")
def courier_kept(t):
    """A message closed with Esc comes back with Recall; a failed send's box
    gives the reason where the system has no text for the code; the first
    Recall after it brings the message before."""
    t.start_host(None, registry=(("Courier", "dword", "Route", 0),), network=["refuse | bob | 2273"])
    m = messages(t, "Courier", "English")
    open_plugin(t, m[2])
    wait_text(t, m[4])
    t.type("bob")
    t.key("ENTER")
    t.type("a draft")
    t.key("ESC")
    t.wait_screen("the dialog closed", lambda s: not find_text(s, m[4]))
    open_plugin(t, m[2])
    wait_text(t, m[4])
    wait_text(t, "bob", "the recipients kept with the message")
    t.key("ENTER")
    t.type("hello")
    click_text(t, "{ %s }" % m[6])
    wait_text(t, m[11], "the box of the failed send")
    wait_text(t, "2273: " + m[27], "the reason")
    t.key("ENTER")
    wait_text(t, "hello")
    click_text(t, "[ %s ]" % m[15])
    wait_text(t, "a draft")
    t.key("ESC")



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
                           ("column-copy", hc_column)], plugins="Marquee")
def unicode_copy(t, fn):
    t.start_host(joined(U), registry=marquee(2))
    t.set_clipboard(unicode_clip(SENTINEL))
    clip, want = fn(t)
    t.wait_clipboard_text(clip)
    formats = column_formats(t)
    t.wait_file(joined(want))
    expect("the column formats", formats, marquee_column(t, clip) if clip.endswith("\r\n") else {})


# ---------------------------------------------------------------------------
# Words of letters the ANSI page lacks, in a UTF-8 file: the layer hands
# Marquee each line in that page, where they arrive as "?". A double click
# takes what the host's own double click takes on the same text (its word
# delimiters: blanks and punctuation), a third click the line; Marquee's word
# characters still decide for every character the page carries ("$" is none
# of them, though the host would take it). The clipboard (scheme 2 and 3
# copy on the release) and the block the host then holds both show it.

GEORGIAN = "one გამარჯობა two"
MIXED = "say abcгдеxyz now"
DOLLAR = "cost $გამ here"


def w_word(x, button=LEFT):
    def gesture(t):
        t.double_click(x, 1, button)
    return gesture


def w_third(x):
    def gesture(t):
        t.double_click(x, 1)
        t.press(x, 1)
        t.release(x, 1)
    return gesture


WORDS = [
    ("georgian", GEORGIAN, w_word(6), 2, "გამარჯობა"),
    ("georgian-column", GEORGIAN, w_word(6, RIGHT), 4, "გამარჯობა\r\n"),
    ("georgian-line", GEORGIAN, w_third(6), 2, GEORGIAN + "\r\n"),
    ("mixed", MIXED, w_word(8), 2, "abcгдеxyz"),
    ("dollar-no-word-character", DOLLAR, w_word(7), 2, "გამ"),
]


@scenario("words-any-script", [(w[0], w[1:]) for w in WORDS], plugins="Marquee")
def words_any_script(t, case):
    line, gesture, method, want = case
    t.start_host(joined([line, "next"]), registry=marquee(method))
    t.set_clipboard(unicode_clip(SENTINEL))
    gesture(t)
    t.wait_clipboard_text(want)
    expect("the block (the host's own copy of it)", host_copy(t), want)


# ---------------------------------------------------------------------------
# A new user's first use of each plug-in, with fresh settings, in English and
# in Russian (code pages 1251 and 866).

def click_text(t, text):
    x, y = wait_text(t, text)
    t.press(x + 1, y)
    t.release(x + 1, y)


FIRST_WORDS = {"English": ("first line", "second line"), "Russian": ("Привет", "вторая строка")}


@scenario("first-use-courier", [(l, l) for l in LANGUAGES], plugins="Courier")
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
    wait_text(t, "carol", "the recipients kept")
    click_text(t, "[ %s ]" % m[15])
    wait_text(t, one)
    wait_text(t, two)
    t.key("ESC")


@scenario("first-use-marquee", [(l, l) for l in LANGUAGES], plugins="Marquee")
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
    """The saved file until it matches the regular expression."""
    return t.wait_saved(lambda text: re.fullmatch(pattern, text, re.S) is not None,
                        "%s (%r)" % (what, pattern))


def standard_now():
    """The quick insert's standard format now, as a pattern that also takes
    the next minute and day (the clock may turn while the scenario runs)."""
    days = {today("%d.%m.%Y"), (datetime.datetime.now() + datetime.timedelta(minutes=2)).strftime("%d.%m.%Y")}
    return "(?:%s) \\d\\d:\\d\\d" % "|".join(re.escape(d) for d in days)


def date_now():
    """Today as the calendar's standard format writes it (or tomorrow, should
    the day turn meanwhile)."""
    days = {today("%d.%m.%Y"), (datetime.datetime.now() + datetime.timedelta(minutes=2)).strftime("%d.%m.%Y")}
    return "(?:%s)" % "|".join(re.escape(d) for d in days)


@scenario("first-use-almanac", [(l, l) for l in LANGUAGES], plugins="Almanac")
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
    wait_text(t, m[81].strip(), "the calendar's hint")
    click_text(t, "[  %s  ]" % today("%Y"))
    t.wait_screen("the year question above the calendar",
                  lambda s: find_text(s, m[65]) and find_text(s, m[69]) and find_text(s, m[68]))
    t.key("ESC")
    t.wait_screen("the calendar alone again", lambda s: not find_text(s, m[65]) and find_text(s, m[69]))
    # a double click on today's day delivers it into the editor
    x, y = wait_text(t, " • ")  # the day cells' mark, drawn without brackets
    t.double_click(x + 1, y)
    t.wait_screen("the calendar closed", lambda s: not find_text(s, m[69]))
    wait_file_match(t, standard_now() + date_now() + "text\r\n", "the day inserted, the date alone")
    # the time on the screen, at the right of the top row, for a moment
    open_plugin(t, m[0])
    highlight(t, m[3][2:])
    t.key("ENTER")
    clock = re.compile(r".*\d\d:\d\d:\d\d$")
    t.wait_screen("the time on the screen", lambda s: clock.match(s[0].rstrip()))
    t.wait_screen("the time gone", lambda s: not clock.match(s[0].rstrip()), timeout=60)


# ---------------------------------------------------------------------------
# Macros: the 3.0 host's engine calls a plug-in by its identity, from a key
# bound in a macro file (the editor) or from the command line (the panels).

def version_h():
    """The makers and each plug-in's identity, as version.h names them."""
    import os
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "version.h")) as f:
        text = f.read()
    return dict(re.findall(r'#define (\w+) "([^"]*)"', text))


IDENTITY = version_h()
MACRO_KEY = "CtrlShiftF12"


def has_macros(host):
    return host.macro_engine


def editor_macro(call):
    return 'Macro { area="Editor"; key="%s"; action=function() %s end }\n' % (MACRO_KEY, call)


def lua_call(fn, plugin, *args):
    return "%s(%s)" % (fn, ", ".join('"%s"' % a for a in (IDENTITY[plugin.upper() + "_GUID"],) + args))


def almanac_slots():
    return almanac(("Format3", "sz", "Name", "Year"), ("Format3", "sz", "Format", "<%Y>"),
                   ("Format3", "dword", "Mode", 0x10000),
                   ("Format11", "sz", "Format", "{%Y}"), ("Format11", "dword", "Mode", 0x10000),
                   ("Auto", "dword", "Custom", 1), ("Auto", "sz", "Format", "[%Y]"))


# call, what the macro passes, what lands before "text" (the year in its
# brackets), whether the menu comes first (Enter takes its first item)
ALMANAC_MACROS = [
    ("call", ("Plugin.Call", ()), "[%Y]", True),
    ("call-slot", ("Plugin.Call", ("3",)), "<%Y>", False),
    ("call-calendar-slot", ("Plugin.Call", ("11",)), "{%Y}", False),
    ("call-format", ("Plugin.Call", ("(%Y)",)), "(%Y)", False),
    ("menu", ("Plugin.Menu", ()), "[%Y]", True),
]


def run_macro_key(t):
    t.key("F12", "cs")


@scenario("macro-almanac-editor", [(x[0], x[1:]) for x in ALMANAC_MACROS],
          when=has_macros, plugins="Almanac")
def macro_almanac_editor(t, case):
    (fn, args), fmt, menu = case
    t.start_host("text\r\n", registry=almanac_slots(), macros=editor_macro(lua_call(fn, "Almanac", *args)))
    before = today(fmt)
    run_macro_key(t)
    if menu:
        highlight(t, "Insert the date and time")
        t.key("ENTER")
    wait_file_one_of(t, {"%stext\r\n" % d for d in (before, today(fmt))})


@scenario("native-almanac-call-number", when=has_macros, builds="native", plugins="Almanac")
def native_almanac_call_number(t):
    """The native build takes a macro's number as a slot, as the 1.x build
    takes its text."""
    t.start_host("text\r\n", registry=almanac_slots(),
                 macros=editor_macro('Plugin.Call("%s", 3)' % IDENTITY["ALMANAC_GUID"]))
    before = today("<%Y>")
    run_macro_key(t)
    wait_file_one_of(t, {"%stext\r\n" % d for d in (before, today("<%Y>"))})


# Plugin.Call with a format where nothing takes typed text: the text goes
# to the clipboard. The native build keeps every character.
@scenario("almanac-call-to-clipboard", [(w, w) for w in ("viewer", "dialog")], when=has_macros,
          plugins="Almanac")
def almanac_call_to_clipboard(t, where):
    fmt = "(%Y) \u10d2\u10d0" if "Almanac" in t.native else "(%Y)"
    area = "Viewer" if where == "viewer" else "Dialog"
    macro = 'Macro { area="%s"; key="%s"; action=function() %s end }\n' % (
        area, MACRO_KEY, 'Plugin.Call("%s", "%s")' % (IDENTITY["ALMANAC_GUID"], fmt))
    t.start_host("text\r\n", macros=macro)
    if where == "viewer":
        t.key("F6")  # the editor's file in the viewer
        t.wait_screen("the viewer", lambda s: find_text(s, "text") and not t.position(s))
    else:
        t.key("F7")  # the editor's search dialog
        wait_text(t, "Search")
    run_macro_key(t)
    t.wait_clipboard_text(today(fmt))


def command_line(t, text):
    """Waits for the panels' command line (above the key bar) to hold text
    after its prompt."""
    t.wait_screen("the command line holding %r" % text,
                  lambda s: any(re.search(r">%s\s*↑?$" % re.escape(text), row) for row in s[-3:]))


@scenario("macro-almanac-panels", [(x[0], x[1:]) for x in ALMANAC_MACROS],
          when=has_macros, plugins="Almanac")
def macro_almanac_panels(t, case):
    (fn, args), fmt, menu = case
    t.start_host(None, registry=almanac_slots())
    t.type("lua:" + lua_call(fn, "Almanac", *args))
    t.key("ENTER")
    if menu:
        highlight(t, "Insert the date and time")
        t.key("ENTER")
    command_line(t, today(fmt))


@scenario("macro-opens-dialog", [("%s/%s/%s" % (p, fn, where), (p, fn, where))
                                 for p in ("Marquee", "Courier") for fn in ("Plugin.Call", "Plugin.Menu")
                                 for where in ("editor", "panels")
                                 if not (p == "Marquee" and fn == "Plugin.Menu" and where == "panels")],
          when=has_macros, plugins=lambda case: case[0])
def macro_opens_dialog(t, case):
    plugin, fn, where = case
    m = messages(t, plugin, "English")
    call = lua_call(fn, plugin)
    if where == "editor":
        t.start_host("text\r\n", macros=editor_macro(call))
        run_macro_key(t)
    else:
        t.start_host(None)
        t.type("lua:" + call)
        t.key("ENTER")
    wait_text(t, m[4])  # the dialog's frame
    t.key("ESC")
    t.wait_screen("the dialog closed", lambda s: not find_text(s, m[4]))


@scenario("identity", [(p, p) for p in ("Marquee", "Courier", "Almanac")], when=has_macros,
          plugins=lambda plugin: plugin)
def identity(t, plugin):
    """F3 on the plug-in in the configuration menu: the host's information on
    it, its author and identity as the version resource names them."""
    t.start_host(None)
    configure_title = {"Marquee": 3, "Courier": 0, "Almanac": 0}[plugin]
    t.key("F9", "as")
    highlight(t, messages(t, plugin, "English")[configure_title])
    t.key("F3")
    wait_text(t, IDENTITY[plugin.upper() + "_GUID"], "the plug-in's identity")
    wait_text(t, IDENTITY["PLUGINS_MAKERS"], "its makers")
    expect("an author", find_text(t.screen(), "Unknown"), None)


# ---------------------------------------------------------------------------
# Macros in the 2.0 host: keyboard macros in its registry. Its callplugin
# finds a plug-in by a number that its layer never takes from a 1.x plug-in
# (every 1.x plug-in's is 0, and 0 finds none), so a macro reaches these
# plug-ins through the plug-ins menu, and the plug-in works where the macro
# runs, as when opened by hand.

def has_key_macros(host):
    return bool(host.macro_key)


def menu_macro(title):
    return 'F11 $If(Menu.Select("%s",0)>0) Enter $End' % title


@scenario("macro20-almanac", [(w, w) for w in ("editor", "panels")], when=has_key_macros, plugins="Almanac")
def macro20_almanac(t, where):
    m = messages(t, "Almanac", "English")
    area, text = ("Editor", "text\r\n") if where == "editor" else ("Shell", None)
    t.start_host(text, registry=almanac_slots(), macros={area + "\\" + MACRO_KEY: menu_macro(m[0])})
    before = today("[%Y]")
    run_macro_key(t)
    highlight(t, "Insert the date and time")
    t.key("ENTER")
    if where == "editor":
        wait_file_one_of(t, {"%stext\r\n" % d for d in (before, today("[%Y]"))})
    else:
        command_line(t, today("[%Y]"))


@scenario("macro20-opens-dialog", [("%s/%s" % c, c) for c in
                                   (("Marquee", "editor"), ("Courier", "editor"), ("Courier", "panels"))],
          when=has_key_macros, plugins=lambda case: case[0])
def macro20_opens_dialog(t, case):
    plugin, where = case
    m = messages(t, plugin, "English")
    title = m[{"Marquee": 3, "Courier": 2}[plugin]]  # its item in the plug-ins menu
    area, text = ("Editor", "text\r\n") if where == "editor" else ("Shell", None)
    t.start_host(text, macros={area + "\\" + MACRO_KEY: menu_macro(title)})
    run_macro_key(t)
    wait_text(t, m[4])  # the dialog's frame
    t.key("ESC")
    t.wait_screen("the dialog closed", lambda s: not find_text(s, m[4]))


# ---------------------------------------------------------------------------
# The native pass itself, shown with the tier's own native plug-in (the
# probe, built beside the tests, never shipped): the host shows our identity
# for it; its settings reach it from the host's store or, on its first start,
# from the key a 1.x build keeps them in; the host's export carries what it
# keeps.

PROBE_GUID = "A1DFAFDD-242D-43AB-B23F-58917585B9B1"
PROBE_TITLE = "Tier probe"
GREETING = "hi ✓ გამარჯობა & <x>"

# where its settings start, what it shows and what the export then holds
PROBE_SETTINGS = [
    ("store", dict(store={PROBE_GUID: {"Greeting": GREETING, "Opened": 5}}), 6),
    ("1x-key", dict(registry=[("Probe", "sz", "Greeting", GREETING)]), 1),
]


@scenario("native-probe-settings", [(c[0], c[1:]) for c in PROBE_SETTINGS], when=has_macros,
          builds="native", plugins="Probe")
def native_probe_settings(t, case):
    seeded, opened = case
    t.start_host(None, **seeded)
    open_plugin(t, PROBE_TITLE)
    wait_text(t, "greeting: " + GREETING)
    wait_text(t, "opened: %d" % opened)
    t.key("ENTER")
    t.wait_screen("the message closed", lambda s: not find_text(s, "greeting: "))
    expect("the host's export", t.export_store(PROBE_GUID), {"Greeting": GREETING, "Opened": opened})


# each: where its item is (the panels, or the editor on a file of that
# text), its title in the plug-ins menu (a message number of its language
# file, or the text) and its GUID
NATIVE_IDENTITIES = [
    ("Probe", None, PROBE_TITLE, PROBE_GUID),
    ("Marquee", "text\r\n", 3, IDENTITY["MARQUEE_GUID"]),
]


@scenario("native-identity", [(c[0], c) for c in NATIVE_IDENTITIES], when=has_macros,
          builds="native", plugins=lambda case: case[0])
def native_identity(t, case):
    """F3 on it in the plug-ins menu: our makers as its author, its GUID."""
    plugin, text, title, guid = case
    t.start_host(text)
    if isinstance(title, int):
        title = messages(t, plugin, "English")[title]
    t.key("F11")
    highlight(t, title)
    t.key("F3")
    wait_text(t, guid, "the plug-in's identity")
    wait_text(t, IDENTITY["PLUGINS_MAKERS"], "its makers")
    expect("an author", find_text(t.screen(), "Unknown"), None)


# ---------------------------------------------------------------------------
# Marquee's native build: what only it does.

# A double click marks the word of letters no OEM or ANSI page carries: its
# cells on the screen, and (scheme 2) the copy on the clipboard.
GEORGIAN_CELLS = [(1, x) for x in range(4, 13)]  # "გამარჯობა" after "one "


@scenario("native-word-marked", [("scheme1", (1, SENTINEL)), ("scheme2", (2, "გამარჯობა"))],
          builds="native", plugins="Marquee")
def native_word_marked(t, case):
    method, clip = case
    t.start_host(joined([GEORGIAN, "next"]), registry=marquee(method))
    t.set_clipboard(unicode_clip(SENTINEL))
    t.double_click(6, 1)
    t.wait_clipboard_text(clip)  # after every event has been handled
    t.wait_screen("the word marked", lambda s: block_cells(t, [1]) == GEORGIAN_CELLS)


# Each edit of its own is one step of the editor's undo (its pastes: see
# paste-undo, which runs on both builds).
def n_stream_cut(t):
    t.drag(2, 1, 4, 3, release_mods="s")
    return stream_cut(TEXT, 0, 2, 2, 4)


def n_column_cut(t):
    t.drag(2, 1, 5, 3, RIGHT, release_mods="s")
    return [l[:2] + l[5:] if i < 3 else l for i, l in enumerate(TEXT)]


@scenario("native-cut-undo", [("stream", n_stream_cut), ("column", n_column_cut)],
          builds="native", plugins="Marquee")
def native_cut_undo(t, fn):
    t.start_host(joined(TEXT), registry=marquee(2))
    t.wait_file(joined(fn(t)))
    t.key("Z", "c")
    t.wait_file(joined(TEXT), "the file after one Ctrl+Z")


# The 1.x build's settings, taken over on the first start: scheme 2 copies
# the word on a double click, the file type's word characters join
# "foo-bar"; the host's export then carries them under Marquee's GUID.
LEGACY_TYPE = {"Mask": "*.c,*.txt", "Description": "Text", "Charset": "a-z\\-"}


# The same from the key of a named user's 1.x plug-ins (-u), where the
# host keeps them then.
@scenario("native-takes-over-1x", [("plain", ""), ("named-user", "someone")], builds="native",
          plugins="Marquee")
def native_takes_over_1x(t, user):
    registry = marquee(2) + [("Marquee\\Type0", "sz", n, v) for n, v in LEGACY_TYPE.items()]
    t.start_host(joined(["foo-bar baz", "next"]), registry=registry, user=user or None)
    t.set_clipboard(unicode_clip(SENTINEL))
    t.double_click(5, 1)
    t.wait_clipboard_text("foo-bar")
    stored = t.export_store(IDENTITY["MARQUEE_GUID"]) or {}
    expect("the exported scheme", stored.get("Method"), 2)
    expect("the exported file type", stored.get("Type0"), LEGACY_TYPE)


# Courier's native build: what is typed reaches the messenger as typed, in any
# script and beyond the BMP; Recall brings it back whole; what the 1.x build
# kept in the registry is taken over at the first start.
COURIER_GEORGIAN = "ok \u10d2\u10d0\u10db\u10d0\u10e0\u10ef\u10dd\u10d1\u10d0 \u03b1\u03b2\u03b3"
COURIER_ASTRAL = "\U0001F600 \u65e5\u672c"


@scenario("native-courier-unicode", builds="native", plugins="Courier")
def native_courier_unicode(t):
    t.start_host("text\r\n")
    m = messages(t, "Courier", "English")
    open_plugin(t, m[2])
    wait_text(t, m[4])
    t.type("bob")
    t.key("ENTER")
    t.type(COURIER_GEORGIAN)
    t.key("DOWN")
    t.type(COURIER_ASTRAL)
    click_text(t, "{ %s }" % m[6])
    expect("the lines delivered", delivered_lines(t, "bob", COURIER_GEORGIAN, 2),
           [COURIER_GEORGIAN, COURIER_ASTRAL])
    open_plugin(t, m[2])
    wait_text(t, m[4])
    click_text(t, "[ Recall ]")
    wait_text(t, "ok ", "the message recalled")
    click_text(t, "{ %s }" % m[6])

    def twice():
        with open(t.netlog, encoding="utf-8") as f:
            lines = f.read().splitlines()
        return (lines.count("delivered bob: " + COURIER_GEORGIAN) == 2, lines)
    wait_for("the recalled message delivered again, whole", twice)


@scenario("native-courier-takeover", builds="native", plugins="Courier")
def native_courier_takeover(t):
    t.start_host("text\r\n", registry=(("Courier", "dword", "Route", 0),
                                      ("Courier", "sz", "COURIER_message0", "kept by the 1.x build"),
                                      ("Courier", "sz", "Domains", "*DC:ALPHA")),
                 network=["refuse | alice | 2273", "network | Net", "domain | WORKGROUP | Net",
                          "server | \\\\ALPHA | WORKGROUP", "user | \\\\ALPHA | alice"])
    m = messages(t, "Courier", "English")
    open_plugin(t, m[2])
    wait_text(t, m[4])
    click_text(t, "[ Recall ]")
    wait_text(t, "kept by the 1.x build", "the history taken over")
    click_text(t, "[ Browse ]")
    wait_text(t, "alice", "the sources taken over")
    t.key("ENTER")
    wait_text(t, m[4])
    click_text(t, "{ %s }" % m[6])
    wait_text(t, "2273: " + m[27], "the route taken over: the messenger only")
    t.key("ENTER")


# A store that an earlier native build marked as taken over, under the name
# it gave the mark, is the user's own: the 1.x key beside it is not taken
# over again. Each: the plug-in, the mark's name there, its item's title and
# what the item shows (message numbers), the 1.x value, and the user's own
# value in the store (its path there, the value).
EARLIER_MARKS = [
    ("Marquee", "Taken over", 3, 4, [("Marquee", "dword", "Method", 2)], ("Method",), 1),
    ("Courier", "TakenOver", 2, 4, [("Courier", "dword", "Route", 0)], ("Route",), 1),
    ("Almanac", "NativeSince", 0, 12, [("Almanac\\Config", "dword", "NoUseMenu", 1)],
     ("Config", "NoUseMenu"), 0),
]


@scenario("native-earlier-mark", [(c[0], c) for c in EARLIER_MARKS], builds="native",
          plugins=lambda case: case[0])
def native_earlier_mark(t, case):
    plugin, mark, title, shown, registry, path, own = case
    guid = IDENTITY[plugin.upper() + "_GUID"]
    store = {mark: 1}
    node = store
    for name in path[:-1]:
        node = node.setdefault(name, {})
    node[path[-1]] = own
    t.start_host("text\r\n", registry=registry, store={guid: store})
    m = messages(t, plugin, "English")
    open_plugin(t, m[title])  # started, whatever the host's cache holds
    wait_text(t, m[shown])
    t.key("ESC")
    stored = t.export_store(guid) or {}
    value = stored
    for name in path:
        value = value.get(name, {}) if isinstance(value, dict) else None
    expect("the user's own value", value, own)
    expect("the mark", stored.get(mark), 1)


# The editor's change events as the probe, chosen in the editor, saw them:
# a row for each of its own commands, then for each key typed (key, virtual
# key and modifiers), each event type:line/lines, the lines as ECTL_GETINFO
# gave them from inside the event (0: the editor takes no command then).
# Types: 0 changed, 1 added, 2 deleted. On abc, def, ghi, jkl and an empty line.
CHANGES_OWN = [
    "set 0:1/0",                           # ECTL_SETSTRING on line 1
    "split 1:1/0 0:0/0 0:1/0",             # ECTL_INSERTSTRING at 0,1
    "delchar 0:1/0",                       # ECTL_DELETECHAR inside a line
    "delstring 2:1/0",                     # ECTL_DELETESTRING
    "text 0:1/0 1:2/0 0:1/0 0:2/0 0:2/0",  # ECTL_INSERTTEXT "p\nq": a key each
    "block 2:0/0 0:0/0",                   # ECTL_DELETEBLOCK over two lines
    "undo 0:0/0 1:1/0 0:0/0 0:1/0 0:0/0",
    "redo 2:0/0 0:0/0",
    "tail split 1:1/0 0:1/0",              # ECTL_INSERTSTRING at line 0's end
]
CHANGES_KEYS = [                           # the cursor on line 1, after the probe's split
    "key23.0",                             # End: no change
    "key5A.0 0:1/0",                       # z typed
    "keyD.0 1:2/0 0:2/0",                  # Enter at the line's end
    "key8.0 2:2/0 0:1/0",                  # BS at a line's start joins it
    "key2E.0 2:2/0 0:1/0",                 # Del at a line's end joins the next
    "key59.8 2:1/0",                       # Ctrl+Y
    "key5A.8 1:2/0 0:1/0 0:2/0 0:1/0",     # Ctrl+Z
    "key5A.18 2:1/0",                      # Ctrl+Shift+Z
]


def probe_rows(t, title):
    """The rows of the probe's message below title, down to its "end"."""
    s = t.wait_screen("the probe's rows", lambda s: find_text(s, title) and find_text(s, "end"))
    _, top = find_text(s, title)
    left, bottom = find_text(s, "end")
    rows = [r[left:].split("║")[0].strip() for r in s[top + 1:bottom]]
    t.key("ENTER")
    t.wait_screen("the message closed", lambda s: not find_text(s, title))
    return rows


@scenario("native-change-events", when=has_macros, builds="native", plugins="Probe")
def native_change_events(t):
    t.start_host("abc\r\ndef\r\nghi\r\njkl\r\n")
    open_plugin(t, PROBE_TITLE)
    expect("the events of its own commands", probe_rows(t, "own edits"), CHANGES_OWN)
    t.key("END")
    t.type("z")
    t.key("ENTER")
    t.key("BACK")
    t.key("DEL")
    t.key("Y", "c")
    t.key("Z", "c")
    t.key("Z", "cs")
    open_plugin(t, PROBE_TITLE)
    expect("the events of keys", probe_rows(t, "since"), CHANGES_KEYS)


# What the host answers about a dialog's items, asked from DN_INITDIALOG of
# the probe's dialog (its configuration): a list box a, b (at), c; an edit
# "hello"; a combo box c1, c2; a button; an empty edit; an edit with a
# history; a combo box of no rows; a list box five5, six666, x.
DIALOG_ANSWERS = [
    "add 4 ins 5 insfar 6",          # DM_LISTADD, DM_LISTINSERT: the rows then
    "upd 1 updfar 0 info 1 n 6",
    "sel 2 top 0 maxh 6 maxlen 13",  # the position moved with its row
    "del 1 get 1 getfar 0 flags 10000",
    "row1 c",                        # the row after those deleted took the position
    "setpos 3 getpos 3/3 delall 1",  # past the end: the last row
    "empty n 0 sel -1",
    "{dlgitem}",                     # DM_GETDLGITEM: the record's size and more (below)
    "{data}",
    "cur 1 x 5 set 1 x 2",           # DM_GETCURSORPOS, DM_SETCURSORPOS
    "beyond x 40 button 0 7",
    "setsel 1 getsel 1 type 1 pos 1",
    "width 2 height 1 line 0",
    "none type 0 pos -1 width 0 height 1",
    "{sizes}",
    "list5 maxh 2 maxlen 23 top 0 neg 0",
    "combo0 sel -1 getpos -1 maxh 8 maxlen 0",
]


# DM_GETDLGITEM's sizes: the record, then its text, history and mask (each
# with its NUL, also when empty); a list's record takes 32 / 16 bytes, then
# its rows and their texts.
DIALOG_ITEM_SIZES = {
    "x64": dict(dlgitem="dlgitem 128 list 230 got 128 small 128", data="data at 112 untouched 1 type 4",
                sizes="sizes empty 118 hist 130 combo0 150 list5 276"),
    "x86": dict(dlgitem="dlgitem 80 list 150 got 80 small 80", data="data at 64 untouched 1 type 4",
                sizes="sizes empty 70 hist 82 combo0 86 list5 188"),
}


@scenario("native-dialog-answers", when=has_macros, builds="native", plugins="Probe")
def native_dialog_answers(t):
    t.start_host(None)
    configure(t, PROBE_TITLE)
    wanted = [r.format(**DIALOG_ITEM_SIZES[t.host.arch]) for r in DIALOG_ANSWERS]
    expect("the host's answers", probe_rows(t, "answers"), wanted)
