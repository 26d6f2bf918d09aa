#!/usr/bin/env python3
"""The real-host tier: the plug-ins of dist/ run inside the real later hosts
under Wine, each on a terminal of its own (tmux), driven by console input
records through drive.exe, and judged as a user judges them: the saved file,
the clipboard, the screen.

    realhost.py --root DIR --tree x64=DIR --tree x86=DIR --dist x64=DIR
                --dist x86=DIR [--dist3 x64=DIR --dist3 x86=DIR] --work DIR
                [--hosts NAMES] [--builds 1x,native] [--required]
                [-k PATTERN] [--repeat N] [--bench]

Every host of HOSTS (or those named) runs the whole scenario table, one host
after the other, each in a Wine prefix and a tmux server of its own. A host
that takes native plug-ins (3.0) runs it twice: with the 1.x build of the
plug-ins, then with the native build (--dist3) of each plug-in that has one,
in place of its 1.x build (never both: they share their identity); there a
scenario runs when one of the plug-ins it uses is native. Each
scenario starts the host afresh on a file of its own, with settings of its
own, and waits for what it expects to observe (never for a fixed time); the
time limits are safety nets that only a failing scenario reaches.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import time
import traceback

SAFETY = 30.0  # seconds: only a failing wait lasts this long
COLS, ROWS = 100, 30

# Virtual-key codes the scenarios use.
VK = dict(ESC=0x1B, ENTER=0x0D, INS=0x2D, DEL=0x2E, HOME=0x24,
          END=0x23, LEFT=0x25, UP=0x26, RIGHT=0x27, DOWN=0x28, TAB=0x09, SPACE=0x20,
          PGDN=0x22, PGUP=0x21, BACK=0x08)
LEFT, RIGHT, MIDDLE = 1, 2, 4
MOVED, DOUBLE = 1, 2
ZERO32 = b"\0\0\0\0"


def utf16_rows(rows):
    """A column's rows (each with CR LF) as UTF-16 with the terminator."""
    return (rows + "\0").encode("utf-16-le")


class Host:
    """One real host of the tier, as data: where it lies, how it takes its
    settings, what it keeps between runs, what its screen and its own column
    copy look like. Wherever the hosts differ, scenarios read it here."""

    def __init__(self, name, folder, arch, profile):
        self.name, self.folder, self.arch = name, folder, arch
        self.__dict__.update(profile)


FAR3 = dict(
    # It loads native plug-ins too: the tier's native pass runs here.
    native=True,
    # Where each native plug-in keeps its settings (PluginsData\<GUID>.db,
    # below the roaming profile): removed before every run of the native
    # pass, which then starts as on a new installation too.
    native_store="AppData/Roaming/Far Manager/Profile/PluginsData",
    # As its users have it: with its macro engine (lua51.dll, luafar3.dll and
    # lpeg.dll beside Far.exe, Plugins/luamacro beside the plug-ins), from
    # REAL_HOST_DIR/macros/<arch>.
    macro_engine=True,
    # A macro file the engine reads at start, below the roaming profile.
    macro_file="AppData/Roaming/Far Manager/Profile/Macros/scripts/tier.lua",
    macro_key=None,
    plugins_key=r"Software\Far Manager\Plugins",
    # The same for a named user (-u NAME): the 1.x plug-ins' key then.
    user_plugins_key=r"Software\Far Manager\Users\%s\Plugins",
    # Settings go on the command line, -set:Section.Name=value.
    settings_key=None,
    # Removed before every run, which then starts as on a new installation:
    # the plug-ins' settings, and the cache of their menu texts (which
    # would keep the texts of another language).
    fresh_keys=[r"Software\Far Manager\Plugins", r"Software\Far Manager\Users"],
    fresh_folders=["AppData/Local/Far Manager"],
    # The editor's status line shows "│Ln 12/40│" (line, count), in
    # every language.
    position=r"│[^│\d]*(\d+)/(\d+)│",
    # Its own column copy (Alt+Shift+arrows, Ctrl+Ins): besides the rows as
    # text, three marks that hold no rows.
    column_marks=lambda rows: {"FAR_VerticalBlock_Unicode": ZERO32, "MSDEVColumnSelect": ZERO32,
                               "Borland_IDE_Block_Type": b"\x02"},
)

FAR2 = dict(
    native=False,
    native_store=None,
    macro_engine=False,
    macro_file=None,
    # Its keyboard macros: registry keys it reads at start, one per area and
    # key, each with the macro's text in the value Sequence.
    macro_key=r"Software\Far2\KeyMacros",
    plugins_key=r"Software\Far2\Plugins",
    user_plugins_key=None,
    # No -set: switch: the settings are registry values it reads at start,
    # "Editor.PersistentBlocks" the value PersistentBlocks of
    # Software\Far2\Editor (booleans as REG_DWORD, texts as REG_SZ).
    settings_key=r"Software\Far2",
    # Everything it keeps lives below its key: settings, the menu cache
    # (PluginsCache), each file's last position, histories.
    fresh_keys=[r"Software\Far2"],
    fresh_folders=[],
    # "Line     12/40   Col 1" ("line/count" stands alone in every language).
    position=r" (\d+)/(\d+) ",
    # Its own column copy: "FAR_VerticalBlock_Unicode" holds the rows too;
    # no other mark.
    column_marks=lambda rows: {"FAR_VerticalBlock_Unicode": utf16_rows(rows)},
)

# The tier runs in each, in this order. A folder of REAL_HOST_DIR each; the
# 64-bit hosts load dist/x64, the 32-bit ones dist.
HOSTS = [Host("3.0-x64", "x64", "x64", FAR3), Host("3.0-x86", "x86", "x86", FAR3),
         Host("2.0-x64", "x64-2.0", "x64", FAR2), Host("2.0-x86", "x86-2.0", "x86", FAR2)]


class Failure(Exception):
    pass


# The host's export and import of the native plug-ins' settings: an XML
# file whose pluginsconfig holds a plugin element per GUID, and inside it the
# plug-in's root key (named by the GUID) with its values and subkeys. Values
# are typed: qword (16 hex digits) and text here; any other kind (bytes) is
# read back as (type, value) as the file gives it.
def store_xml(store):
    from xml.sax.saxutils import quoteattr

    def key(name, values, depth):
        pad = "    " * depth
        out = ["%s<key name=%s>" % (pad, quoteattr(name))]
        for n, v in values.items():
            if isinstance(v, dict):
                out += key(n, v, depth + 1)
            else:
                if not isinstance(v, (int, str)):
                    raise Failure("the store takes numbers and texts, not %r" % (v,))
                kind, text = ("qword", "%016x" % v) if isinstance(v, int) else ("text", v)
                out.append("%s    <value name=%s type=\"%s\" value=%s/>"
                           % (pad, quoteattr(n), kind, quoteattr(text)))
        return out + ["%s</key>" % pad]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<farconfig>", "<pluginsconfig>"]
    for guid, values in store.items():
        lines += ['<plugin guid="%s">' % guid.upper(), "<hierarchicalconfig>"]
        lines += key(guid.upper(), values, 0)
        lines += ["</hierarchicalconfig>", "</plugin>"]
    return "\n".join(lines + ["</pluginsconfig>", "</farconfig>", ""])


def exported_store(path, guid):
    import xml.etree.ElementTree as ET

    def values(key):
        out = {}
        for child in key:
            if child.tag == "key":
                out[child.get("name")] = values(child)
            elif child.tag == "value":
                kind, text = child.get("type"), child.get("value", "")
                out[child.get("name")] = (int(text, 16) if kind == "qword" else
                                          text if kind == "text" else (kind, text))
        return out
    for plugin in ET.parse(path).getroot().iter("plugin"):
        if plugin.get("guid", "").upper() == guid.upper():
            root = plugin.find("hierarchicalconfig/key")
            return values(root) if root is not None else {}
    return None


class Driver:
    """drive.exe: one command line in, one answer line out."""

    def __init__(self, start, exe, env):
        self.proc = subprocess.Popen(start + [exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=env)

    def __call__(self, *words):
        line = " ".join(str(w) for w in words)
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().decode().rstrip("\n")
        if not answer.startswith("ok"):
            raise Failure("driver: %s -> %s" % (line, answer or "no answer"))
        return answer[3:]

    def close(self):
        try:
            self.proc.stdin.write(b"quit\n")
            self.proc.stdin.close()
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()


def hexs(text):
    return text.encode("utf-8").hex()


def wait_for(what, probe, timeout=SAFETY):
    """Calls probe() until it returns something true; fails with the last
    value seen, so that a failure shows what was there instead."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = probe()
        if last and last[0]:
            return last[1]
        if time.monotonic() > deadline:
            raise Failure("waited %.0f s for %s; last seen: %r" % (timeout, what, last[1] if last else None))
        time.sleep(0.02)


PLUGINS = ("Marquee", "Courier", "Almanac")
BUILDS = ("1x", "native")
# The tier's own native plug-in (tests/realhost/probe.cpp), in each build
# tree: installed in every native pass, never shipped.
PROBE = "Probe"


class Tier:
    def __init__(self, host, args, build="1x"):
        self.host = host
        self.args = args
        # "1x": the plug-ins of dist/; "native": those of dist/far3/ that are
        # there, the 1.x build of the others.
        self.build = build
        self.label = host.name if build == "1x" else "%s-%s" % (host.name, build)
        self.native = set()  # the plug-ins installed in their native build
        self.loader = "/usr/lib/wine/wine64" if host.arch == "x64" else "/usr/lib/wine/wine"
        # Wine programs start without address randomisation: a randomised
        # 64-bit loader now and then fails to start (cmake/wine-run.in says why).
        self.start = [self.loader]
        if subprocess.run(["setarch", "-R", "true"], stderr=subprocess.DEVNULL).returncode == 0:
            self.start = ["setarch", "-R", self.loader]
        self.tree = args.tree[host.arch]
        self.work = os.path.join(os.path.abspath(args.work), host.name)
        self.prefix = os.path.join(self.work, "prefix")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="fixme-all", WINELOADER=self.loader,
                        WINEDLLOVERRIDES="netapi32,mpr,wtsapi32=n,b")
        self.env.pop("DISPLAY", None)
        # A tmux server of our own, kept up by an idle session for the whole
        # run: a server whose last session has just ended refuses the next.
        self.tmux = ["tmux", "-L", "realhost-%s-%d" % (host.name, os.getpid())]
        self.session = "host"
        self.driver = None
        self.file = None

    # ---- set-up of the host's folder, its plug-ins and the Wine prefix ----
    def prepare(self):
        far = os.path.join(self.work, "far")
        shutil.rmtree(far, ignore_errors=True)
        shutil.copytree(os.path.join(self.args.root, self.host.folder), far)
        for dll in ("netapi32.dll", "mpr.dll", "wtsapi32.dll"):
            shutil.copy(os.path.join(self.tree, "tests", dll), far)
        for root, dirs, files in os.walk(far):
            for n in dirs + files:
                os.chmod(os.path.join(root, n), 0o755 if n in dirs else 0o644)
        self.far = far
        if self.host.macro_engine:
            engine = os.path.join(self.args.root, "macros", self.host.arch)
            if not os.path.isdir(os.path.join(engine, "Plugins", "luamacro")):
                raise Failure("no macro engine in %s" % engine)
            for dll in ("lua51.dll", "luafar3.dll", "lpeg.dll"):
                shutil.copy(os.path.join(engine, dll), far)
                os.chmod(os.path.join(far, dll), 0o644)
        self.layouts = {}
        self.use_build(self.build)
        self.files = os.path.join(self.work, "files")
        os.makedirs(self.files, exist_ok=True)
        if not os.path.exists(os.path.join(self.prefix, "system.reg")):
            print("Preparing the Wine prefix in %s (once)..." % self.prefix, flush=True)
        # The server refuses to start for a folder that is not there yet.
        os.makedirs(self.prefix, exist_ok=True)
        # A run cut short may have left hosts behind in this prefix: the
        # driver must find none but the one each scenario starts.
        subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(self.start + ["wineboot", "-i"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(self.tmux + ["new-session", "-d", "-s", "keeper", "sleep 100000"], check=True)
        self.driver = Driver(self.start, os.path.join(self.tree, "tests", "realhost", "drive.exe"), self.env)

    def lay_out(self, build):
        """The plug-ins of a build as a user unpacks the archive, one folder
        each: (their folder, the plug-ins there in their native build)."""
        plugins = os.path.join(self.work, "plugins" if build == "1x" else "plugins-" + build)
        shutil.rmtree(plugins, ignore_errors=True)
        os.makedirs(plugins)
        native = set()
        for name in PLUGINS:
            source = os.path.join(self.args.dist[self.host.arch], name)
            if build == "native" and self.host.arch in self.args.dist3:
                built = os.path.join(self.args.dist3[self.host.arch], name)
                if os.path.isfile(os.path.join(built, name + ".dll")):
                    source = built
                    native.add(name)
            shutil.copytree(source, os.path.join(plugins, name))
        if build == "native":
            probe = os.path.join(self.tree, "tests", "realhost", "far3", PROBE)
            if not os.path.isfile(os.path.join(probe, PROBE + ".dll")):
                raise Failure("no native probe in %s (the build tree builds it)" % probe)
            shutil.copytree(probe, os.path.join(plugins, PROBE))
            native.add(PROBE)
        if self.host.macro_engine:
            engine = os.path.join(self.args.root, "macros", self.host.arch)
            shutil.copytree(os.path.join(engine, "Plugins", "luamacro"), os.path.join(plugins, "luamacro"))
            for root, dirs, files in os.walk(os.path.join(plugins, "luamacro")):
                for n in dirs + files:
                    os.chmod(os.path.join(root, n), 0o755 if n in dirs else 0o644)
        return plugins, native

    def use_build(self, build):
        """The build the next start of the host runs (laid out once): the
        bench takes turns between the builds in one prefix."""
        if build not in self.layouts:
            self.layouts[build] = self.lay_out(build)
        self.build = build
        self.label = self.host.name if build == "1x" else "%s-%s" % (self.host.name, build)
        self.plugins, native = self.layouts[build]
        self.native = set(native)

    def finish(self):
        self.stop_host()
        if self.driver:
            self.driver.close()
        subprocess.run(self.tmux + ["kill-server"], stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @staticmethod
    def winpath(path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    # ---- one run of the host ----
    def start_host(self, text=None, data=None, name="file.txt", settings=None, lang="English",
                   registry=(), locale=None, size=(COLS, ROWS), macros=None, network=None,
                   store=None, user=None):
        """Starts the host on a new file (text as UTF-8 with a byte order mark,
        or raw data) with host settings ({"Section.Name": value}, as the
        host takes them) and plug-in registry values: (plugin, kind, name,
        value) with kind dword or sz (the 1.x build's key, which a native
        build takes over on its first start), on a terminal of size
        (columns, rows);
        store: native plug-ins' settings in the host's own store, put there
        through the host's import: {GUID: {name: value or {subkey: ...}}}
        (a value: int or str);
        macros: the text of a macro file for the engine (none: no file),
        or for a host with keyboard macros in the registry, {"Area\\Key":
        sequence};
        network: a script for the stand-in LAN Manager (its lines, e.g.
        "refuse | bob | 2273");
        user: the host runs for that named user (-u), the plug-in registry
        values then below that user's key."""
        self.stop_host()
        host = self.host
        d = self.driver
        if host.macro_file:
            for home in glob.glob(os.path.join(self.prefix, "drive_c", "users", "*")):
                if os.path.basename(home) == "Public":
                    continue
                path = os.path.join(home, host.macro_file)
                if os.path.exists(path):
                    os.remove(path)
                if macros is not None:
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(macros)
        elif macros is not None and not host.macro_key:
            raise Failure("%s runs no macros" % host.name)
        # Each run starts as on a new installation; the menu texts then follow
        # this run's language.
        for folder in host.fresh_folders:
            for path in glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", folder)):
                shutil.rmtree(path, ignore_errors=True)
        for key in host.fresh_keys:
            d("reg", "delete", hexs(key))
        if self.build == "native":
            for path in glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", host.native_store)):
                shutil.rmtree(path, ignore_errors=True)
        if store:
            self.import_store(store)
        # The clipboard outlives each run of the host: what one scenario
        # left there must not pass for what the next one waits for.
        self.set_clipboard({"#13": "(left from before)\0".encode("utf-16-le")})
        plugins_key = host.plugins_key
        if user:
            if not host.user_plugins_key:
                raise Failure("%s runs for no named user here" % host.name)
            plugins_key = host.user_plugins_key % user
        for plugin, kind, vname, value in registry:
            self.set_registry(plugins_key + "\\" + plugin, vname, kind, value)
        if host.macro_key and macros is not None:
            for where, sequence in macros.items():
                self.set_registry(host.macro_key + "\\" + where, "Sequence", "sz", sequence)
        settings = dict(settings or {}, **{"Language.Main": lang, "Language.Help": lang})
        switches = []
        for setting, value in settings.items():
            if host.settings_key is None:
                switches.append("-set:%s=%s" % (setting, str(value).lower() if value in (True, False)
                                                 else value))
            else:
                section, _, vname = setting.rpartition(".")
                self.set_registry(host.settings_key + "\\" + section, vname,
                                  "dword" if value in (True, False) else "sz", value)
        if text is not None:
            data = b"\xef\xbb\xbf" + text.encode("utf-8")
        self.file = os.path.join(self.files, name)
        self.original = data
        if data is not None:
            with open(self.file, "wb") as f:
                f.write(data)
        args = self.start + [os.path.join(self.far, "Far.exe"), "-p" + self.winpath(self.plugins)] + switches
        if user:
            args += ["-u", user]
        if data is not None:
            args += ["-e", self.winpath(self.file)]
        cmd = " ".join("'%s'" % a.replace("'", "'\\''") for a in args)
        envs = " ".join("%s='%s'" % (k, self.env[k]) for k in
                        ("WINEPREFIX", "WINEDEBUG", "WINELOADER", "WINEDLLOVERRIDES"))
        self.netlog = os.path.join(self.work, "netstub.log")
        if os.path.exists(self.netlog):
            os.remove(self.netlog)
        envs += " NETSTUB_LOG='%s'" % self.winpath(self.netlog)
        if network:
            script = os.path.join(self.work, "netstub.txt")
            with open(script, "w", encoding="utf-8") as f:
                f.write("\n".join(network) + "\n")
            envs += " NETSTUB_SCRIPT='%s'" % self.winpath(script)
        if locale:
            # the system's language and code pages (a Russian user's: 1251 and 866)
            envs += " LANG=%s LC_ALL=%s" % (locale, locale)
        subprocess.run(self.tmux + ["new-session", "-d", "-s", self.session, "-x", str(size[0]),
                        "-y", str(size[1]), "env %s %s" % (envs, cmd)], check=True)
        try:
            d("attach", int(SAFETY * 1000))
        except Failure as e:
            # what the terminal shows (Wine's own messages, when the host
            # never came up) says why
            pane = subprocess.run(self.tmux + ["capture-pane", "-p", "-t", self.session],
                                  capture_output=True, text=True).stdout
            raise Failure("%s; the terminal shows: %r" % (e, pane.strip()[-600:]))
        if data is not None:
            self.wait_screen("the editor on the file",
                             lambda s: name in s[0] and s[-1].startswith("1") and self.position(s))
        else:
            self.wait_screen("the panels", lambda s: s[-1].startswith("1"))

    # ---- the native plug-ins' store, through the host's export and import ----
    def host_command(self, *switches):
        """Runs the host with switches that do their work and end it (no
        terminal needed), e.g. -export FILE."""
        r = subprocess.run(self.start + [os.path.join(self.far, "Far.exe")] + list(switches), env=self.env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=SAFETY * 2)
        if r.returncode != 0:
            raise Failure("the host's %s ended with %d" % (" ".join(switches), r.returncode))

    def import_store(self, store):
        path = os.path.join(self.work, "import.xml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(store_xml(store))
        self.host_command("-import", self.winpath(path))

    def export_store(self, guid):
        """The host's export of a native plug-in's settings: {name: value or
        {subkey: ...}} (None: it has no settings file). The host is stopped
        first: a plug-in's changes are written as it lets its settings go."""
        self.stop_host()
        path = os.path.join(self.work, "export.xml")
        if os.path.exists(path):
            os.remove(path)
        self.host_command("-export", self.winpath(path))
        return exported_store(path, guid)

    def wait_host_end(self):
        """After a key that ends the host: waits for its end and gives its
        exit code (as text)."""
        self.driver("detach")
        return self.driver("exitwait", int(SAFETY * 1000))

    def set_registry(self, key, vname, kind, value):
        """A value below HKEY_CURRENT_USER: kind dword (a number or a
        boolean) or sz."""
        self.driver("reg", kind, hexs(key), hexs(vname),
                    int(value) if kind == "dword" else hexs(value) or "-")  # "-": an empty text

    def stop_host(self):
        if subprocess.run(self.tmux + ["has-session", "-t", self.session], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            if self.driver:
                self.driver("detach")
            # (gone already when the host has ended by itself)
            subprocess.run(self.tmux + ["kill-session", "-t", self.session], stderr=subprocess.DEVNULL)
            if self.driver:
                self.driver("exitwait", int(SAFETY * 1000))

    # ---- what a user does ----
    def mouse(self, x, y, buttons, flags=0, mods=""):
        self.driver("mouse", x, y, buttons, flags, mods or "-")

    def press(self, x, y, button=LEFT, mods=""):
        self.mouse(x, y, button, 0, mods)

    def move(self, x, y, button=LEFT, mods=""):
        self.mouse(x, y, button, MOVED, mods)

    def release(self, x, y, mods=""):
        self.mouse(x, y, 0, 0, mods)

    def drag(self, x0, y0, x1, y1, button=LEFT, mods="", release_mods=None):
        """Press at (x0, y0), move to (x1, y1) a cell at a time along the
        row, then release there."""
        self.press(x0, y0, button, mods)
        if y1 != y0:
            self.move(x0, y1, button, mods)
        self.move(x1, y1, button, mods)
        self.release(x1, y1, mods if release_mods is None else release_mods)

    def double_click(self, x, y, button=LEFT, mods=""):
        self.press(x, y, button, mods)
        self.release(x, y, mods)
        self.mouse(x, y, button, DOUBLE, mods)
        self.release(x, y, mods)

    def key(self, name, mods="", char=0, times=1):
        if name in VK:
            vk = VK[name]
        elif re.fullmatch(r"F\d+", name):
            vk = 0x6F + int(name[1:])
        else:
            vk = ord(name.upper())
        self.driver("key", vk, mods or "-", char, times)

    def type(self, text):
        self.driver("type", hexs(text))

    # ---- what a user sees ----
    def processor_ns(self):
        """The processor time so far of every process of this prefix (the
        host, its console, the Wine server; the driver left out), in ns
        (the kernel's scheduler statistics of each thread): what other
        programs on the machine do not stretch, as they stretch a gesture's
        wall time."""
        total = 0
        wanted = ("WINEPREFIX=" + self.prefix).encode()
        for proc in glob.glob("/proc/[0-9]*"):
            try:
                with open(proc + "/environ", "rb") as f:
                    if wanted not in f.read().split(b"\0"):
                        continue
                with open(proc + "/cmdline", "rb") as f:
                    if b"drive.exe" in f.read():
                        continue
            except OSError:
                continue
            for task in glob.glob(proc + "/task/*/schedstat"):
                try:
                    with open(task) as f:
                        total += int(f.read().split()[0])
                except (OSError, ValueError, IndexError):
                    pass
        return total

    def screen(self):
        return bytes.fromhex(self.driver("screen")).decode("utf-8").split("\n")

    def attrs(self):
        return [bytes.fromhex(r) for r in bytes.fromhex(self.driver("attrs")).decode().split("\n")]

    def position(self, screen):
        """The cursor's line and the line count that the editor's status
        line shows, or None."""
        m = re.search(self.host.position, screen[0])
        return (int(m.group(1)), int(m.group(2))) if m else None

    def wait_screen(self, what, test, timeout=SAFETY):
        def probe():
            s = self.screen()
            return (test(s), s)
        return wait_for(what, probe, timeout)

    def clipboard(self):
        formats = {}
        for item in self.driver("clip").split():
            name, _, data = item.partition(":")
            formats[name] = bytes.fromhex(data)
        return formats

    def set_clipboard(self, formats):
        """formats: {name or '#n': bytes}"""
        self.driver("setclip", *("%s:%s" % (hexs(k), v.hex()) for k, v in formats.items()))

    def wait_clipboard_text(self, expected, timeout=SAFETY):
        """Waits until CF_UNICODETEXT holds expected (without its terminator).
        The host has first handled all input: a reading of the clipboard
        while it writes there would make its write fail."""
        self.driver("sync")

        def probe():
            u = self.clipboard().get("#13")
            t = u.decode("utf-16-le").split("\x00")[0] if u is not None else None
            return (t == expected, t)
        return wait_for("the clipboard's text %r" % expected, probe, timeout)

    def save(self):
        """F2, then waits until the file on disk has changed from what the
        host started with (or from the last save)."""
        before = self.read_file()
        mtime = os.stat(self.file).st_mtime_ns
        self.key("F2")

        def probe():
            st = os.stat(self.file)
            return (st.st_mtime_ns != mtime, None)
        wait_for("the file to be saved", probe)
        return before

    def wait_log(self, line):
        """Waits for a line in the stand-in LAN Manager's log of calls and
        delivered messages."""
        def probe():
            try:
                with open(self.netlog, encoding="utf-8") as f:
                    lines = f.read().splitlines()
            except OSError:
                lines = []
            return (line in lines, lines)
        return wait_for("%r in the network log" % line, probe)

    def read_file(self):
        with open(self.file, "rb") as f:
            return f.read()

    def file_text(self):
        data = self.read_file()
        if data.startswith(b"\xef\xbb\xbf"):
            data = data[3:]
        return data.decode("utf-8")

    def wait_saved(self, test, what):
        """F2, then the saved file until test(its text) holds (the host saves
        only what it has processed; F2 comes after every event sent before
        it)."""
        self.key("F2")

        def probe():
            try:
                t = self.file_text()
            except (OSError, UnicodeDecodeError) as e:  # the host replaces the file as it saves
                t = repr(e)
            return (test(t), t)
        return wait_for(what, probe)

    def wait_file(self, expected, what="the saved file"):
        return self.wait_saved(lambda t: t == expected, "%s to be %r" % (what, expected))


SCENARIOS = []


def scenario(name, cases=None, when=None, builds=BUILDS, plugins=PLUGINS):
    """Registers fn(tier[, case]) as one scenario, or one per case of a table
    (a list of (label, case)); when(host), if given, says in which hosts it
    runs (the others do not count it); builds, on which builds of the
    plug-ins ("1x", "native" or both); plugins, the plug-ins it uses (or a
    function of the case that names them): the native pass runs it when one
    of them is there in its native build."""
    builds = (builds,) if isinstance(builds, str) else tuple(builds)
    assert set(builds) <= set(BUILDS), builds

    def register(fn):
        def uses(case):
            named = plugins(case) if callable(plugins) else plugins
            return (named,) if isinstance(named, str) else tuple(named)
        if cases is None:
            SCENARIOS.append((name, fn, None, when, builds, uses(None)))
        else:
            for label, case in cases:
                SCENARIOS.append(("%s[%s]" % (name, label), fn, case, when, builds, uses(case)))
        return fn
    return register


def applies(tier, when, builds, uses):
    return ((not when or when(tier.host)) and tier.build in builds
            and (tier.build == "1x" or any(p in tier.native for p in uses)))


def run_scenarios(tier, chosen, repeat):
    """Runs the chosen scenarios in one host, repeat times; the labels of
    the failures and the number passed."""
    passed, failures = 0, []
    for run in range(repeat):
        for name, fn, case, when, builds, uses in chosen:
            if not applies(tier, when, builds, uses):
                continue
            label = "%s %s" % (tier.label, name)
            start = time.monotonic()
            try:
                fn(tier) if case is None else fn(tier, case)
                passed += 1
                print("PASSED %s (%.1f s)" % (label, time.monotonic() - start), flush=True)
            except Exception as e:
                failures.append(label)
                print("FAILED %s (%.1f s): %s" % (label, time.monotonic() - start, e), flush=True)
                if not isinstance(e, Failure):
                    traceback.print_exc()
                try:
                    print("  screen:\n    " + "\n    ".join(tier.screen()), flush=True)
                except Exception:
                    pass
    return passed, failures


def runs_32bit():
    """Some kernels run no 32-bit programs (their 32-bit emulation is
    switched off)."""
    try:
        return subprocess.run(["/usr/lib/wine/wine", "--version"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def chosen_hosts(names):
    """The hosts a list of words picks (each word a part of a host's name:
    "2.0", "x86", "3.0-x64"); all of them without words."""
    words = names.replace(",", " ").split()
    for w in words:
        if not any(w in h.name for h in HOSTS):
            raise SystemExit("no real host is called like %r; the hosts: %s"
                             % (w, " ".join(h.name for h in HOSTS)))
    return [h for h in HOSTS if not words or any(w in h.name for w in words)]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True, help="the folder of the hosts' folders")
    p.add_argument("--tree", action="append", default=[], help="x64=DIR or x86=DIR: a build tree")
    p.add_argument("--dist", action="append", default=[], help="x64=DIR or x86=DIR: its plug-ins")
    p.add_argument("--dist3", action="append", default=[],
                   help="x64=DIR or x86=DIR: the native build of the plug-ins, for the 3.x hosts")
    p.add_argument("--builds", default="", help="the builds to run: 1x, native (both without)")
    p.add_argument("--work", required=True)
    p.add_argument("--hosts", default="", help="the hosts to run in (parts of their names)")
    p.add_argument("--required", action="store_true", help="a missing host fails the run")
    p.add_argument("-k", dest="pattern", default="")
    p.add_argument("--repeat", type=int, default=1)
    p.add_argument("--bench", action="store_true", help="time Marquee against the host's own commands")
    args = p.parse_args()
    args.tree = dict(t.split("=", 1) for t in args.tree)
    args.dist = dict(t.split("=", 1) for t in args.dist)
    args.dist3 = dict(t.split("=", 1) for t in args.dist3)
    builds = args.builds.replace(",", " ").split() or list(BUILDS)
    for b in builds:
        if b not in BUILDS:
            raise SystemExit("no build is called %r; the builds: %s" % (b, " ".join(BUILDS)))
    sys.modules.setdefault("realhost", sys.modules[__name__])
    import scenarios  # noqa: F401  (registers them)
    import bench
    chosen = [s for s in SCENARIOS if re.search(args.pattern, s[0])]
    totals = {}
    failures = []
    missing = False
    for host in chosen_hosts(args.hosts):
        far = os.path.join(args.root, host.folder, "Far.exe")
        if host.arch == "x86" and not runs_32bit():
            print("SKIPPED: the real host %s (this kernel runs no 32-bit programs)." % host.name)
            continue
        if not os.path.isfile(far):
            print("%s: the real host %s (no %s; set REAL_HOST_DIR)."
                  % ("MISSING" if args.required else "NOT RUN", host.name, far), flush=True)
            missing = missing or args.required
            continue
        if args.bench:
            # One prefix, the builds taking turns on every row.
            tier = Tier(host, args)
            print("Real host %s:" % tier.label, flush=True)
            try:
                tier.prepare()
                on = [b for b in BUILDS if b in builds and (b == "1x" or host.native)]
                bench.run(tier, on, args.pattern)
            except Failure as e:  # the set-up or a bench row
                print("FAILED %s: %s" % (tier.label, e), flush=True)
                failures.append(tier.label)
            finally:
                tier.finish()
            continue
        for build in BUILDS:
            if build not in builds or (build != "1x" and not host.native):
                continue
            tier = Tier(host, args, build)
            print("Real host %s:" % tier.label, flush=True)
            try:
                tier.prepare()
                if build != "1x":
                    print("  in their native build: %s" % ", ".join(sorted(tier.native)), flush=True)
                passed, failed = run_scenarios(tier, chosen, args.repeat)
                totals[tier.label] = (passed, len(failed))
                failures += failed
            except Failure as e:  # the set-up
                print("FAILED %s: %s" % (tier.label, e), flush=True)
                failures.append(tier.label)
            finally:
                tier.finish()
    if args.bench:
        return 1 if failures or missing else 0
    for f in failures:
        print("FAILED: " + f)
    for name, (passed, failed) in totals.items():
        print("  %s %d passed, %d failed" % (name, passed, failed))
    passed = sum(p for p, _ in totals.values())
    if totals or failures:
        print("%d passed, %d failed" % (passed, len(failures)))
    return 1 if failures or missing or (totals and not passed) else 0


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main())
