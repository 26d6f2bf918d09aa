#!/usr/bin/env python3
"""The real-host tier: the plug-ins of dist/ run inside the real later hosts
under Wine, each on a terminal of its own (tmux), driven by console input
records through drive.exe, and judged as a user judges them: the saved file,
the clipboard, the screen.

    realhost.py --root DIR --tree x64=DIR --tree x86=DIR --dist x64=DIR
                --dist x86=DIR --work DIR [--hosts NAMES] [--required]
                [-k PATTERN] [--repeat N] [--bench]

Every host of HOSTS (or those named) runs the whole scenario table, one host
after the other, each in a Wine prefix and a tmux server of its own. Each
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
    # As its users have it: with its macro engine (lua51.dll, luafar3.dll and
    # lpeg.dll beside Far.exe, Plugins/luamacro beside the plug-ins), from
    # REAL_HOST_DIR/macros/<arch>.
    macro_engine=True,
    # A macro file the engine reads at start, below the roaming profile.
    macro_file="AppData/Roaming/Far Manager/Profile/Macros/scripts/tier.lua",
    macro_key=None,
    plugins_key=r"Software\Far Manager\Plugins",
    # Settings go on the command line, -set:Section.Name=value.
    settings_key=None,
    # Removed before every run, which then starts as on a new installation:
    # the plug-ins' settings, and the cache of their menu texts (which
    # would keep the texts of another language).
    fresh_keys=[r"Software\Far Manager\Plugins"],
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
    macro_engine=False,
    macro_file=None,
    # Its keyboard macros: registry keys it reads at start, one per area and
    # key, each with the macro's text in the value Sequence.
    macro_key=r"Software\Far2\KeyMacros",
    plugins_key=r"Software\Far2\Plugins",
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


class Tier:
    def __init__(self, host, args):
        self.host = host
        self.args = args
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
        # The plug-ins as a user unpacks the archive: one folder each.
        plugins = os.path.join(self.work, "plugins")
        shutil.rmtree(plugins, ignore_errors=True)
        os.makedirs(plugins)
        for name in ("Marquee", "Courier", "Almanac"):
            shutil.copytree(os.path.join(self.args.dist[self.host.arch], name), os.path.join(plugins, name))
        if self.host.macro_engine:
            engine = os.path.join(self.args.root, "macros", self.host.arch)
            if not os.path.isdir(os.path.join(engine, "Plugins", "luamacro")):
                raise Failure("no macro engine in %s" % engine)
            for dll in ("lua51.dll", "luafar3.dll", "lpeg.dll"):
                shutil.copy(os.path.join(engine, dll), far)
                os.chmod(os.path.join(far, dll), 0o644)
            shutil.copytree(os.path.join(engine, "Plugins", "luamacro"), os.path.join(plugins, "luamacro"))
            for root, dirs, files in os.walk(os.path.join(plugins, "luamacro")):
                for n in dirs + files:
                    os.chmod(os.path.join(root, n), 0o755 if n in dirs else 0o644)
        self.plugins = plugins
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
                   registry=(), locale=None, size=(COLS, ROWS), macros=None, network=None):
        """Starts the host on a new file (text as UTF-8 with a byte order mark,
        or raw data) with host settings ({"Section.Name": value}, as the
        host takes them) and plug-in registry values: (plugin, kind, name,
        value) with kind dword or sz, on a terminal of size (columns, rows);
        macros: the text of a macro file for the engine (none: no file),
        or for a host with keyboard macros in the registry, {"Area\\Key":
        sequence};
        network: a script for the stand-in LAN Manager (its lines, e.g.
        "refuse | bob | 2273")."""
        self.stop_host()
        host = self.host
        d = self.driver
        if host.macro_file:
            for user in glob.glob(os.path.join(self.prefix, "drive_c", "users", "*")):
                if os.path.basename(user) == "Public":
                    continue
                path = os.path.join(user, host.macro_file)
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
        # The clipboard outlives each run of the host: what one scenario
        # left there must not pass for what the next one waits for.
        self.set_clipboard({"#13": "(left from before)\0".encode("utf-16-le")})
        for plugin, kind, vname, value in registry:
            self.set_registry(host.plugins_key + "\\" + plugin, vname, kind, value)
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
            subprocess.run(self.tmux + ["kill-session", "-t", self.session])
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


def scenario(name, cases=None, when=None):
    """Registers fn(tier[, case]) as one scenario, or one per case of a table
    (a list of (label, case)); when(host), if given, says in which hosts it
    runs (the others do not count it)."""
    def register(fn):
        if cases is None:
            SCENARIOS.append((name, fn, None, when))
        else:
            for label, case in cases:
                SCENARIOS.append(("%s[%s]" % (name, label), fn, case, when))
        return fn
    return register


def run_scenarios(tier, chosen, repeat):
    """Runs the chosen scenarios in one host, repeat times; the labels of
    the failures and the number passed."""
    passed, failures = 0, []
    for run in range(repeat):
        for name, fn, case, when in chosen:
            if when and not when(tier.host):
                continue
            label = "%s %s" % (tier.host.name, name)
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
    p.add_argument("--work", required=True)
    p.add_argument("--hosts", default="", help="the hosts to run in (parts of their names)")
    p.add_argument("--required", action="store_true", help="a missing host fails the run")
    p.add_argument("-k", dest="pattern", default="")
    p.add_argument("--repeat", type=int, default=1)
    p.add_argument("--bench", action="store_true", help="time Marquee against the host's own commands")
    args = p.parse_args()
    args.tree = dict(t.split("=", 1) for t in args.tree)
    args.dist = dict(t.split("=", 1) for t in args.dist)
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
        print("Real host %s:" % host.name, flush=True)
        tier = Tier(host, args)
        try:
            tier.prepare()
            if args.bench:
                bench.run(tier)
            else:
                passed, failed = run_scenarios(tier, chosen, args.repeat)
                totals[host.name] = (passed, len(failed))
                failures += failed
        except Failure as e:  # the set-up or a bench row
            print("FAILED %s: %s" % (host.name, e), flush=True)
            failures.append(host.name)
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
