#!/usr/bin/env python3
"""The real-host tier: the plug-ins of dist/ run inside the real later host
under Wine, on a terminal of their own (tmux), driven by console input records
through drive.exe, and judged as a user judges them: the saved file, the
clipboard, the screen.

    realhost.py --arch x64|x86 --host DIR --dist DIR --driver drive.exe
                --netstub DIR --work DIR [-k PATTERN] [--repeat N]

Each scenario starts the host afresh on a file of its own, with settings of
its own, and waits for what it expects to observe (never for a fixed time);
the time limits are safety nets that only a failing scenario reaches.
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
PLUGINS_KEY = r"Software\Far Manager\Plugins"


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
    def __init__(self, args):
        self.args = args
        self.arch = args.arch
        self.loader = "/usr/lib/wine/wine64" if args.arch == "x64" else "/usr/lib/wine/wine"
        # Wine programs start without address randomisation: a randomised
        # 64-bit loader now and then fails to start (cmake/wine-run.in says why).
        self.start = [self.loader]
        if subprocess.run(["setarch", "-R", "true"], stderr=subprocess.DEVNULL).returncode == 0:
            self.start = ["setarch", "-R", self.loader]
        self.work = os.path.abspath(args.work)
        self.prefix = os.path.join(self.work, "prefix")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="fixme-all", WINELOADER=self.loader,
                        WINEDLLOVERRIDES="netapi32,mpr,wtsapi32=n,b")
        self.env.pop("DISPLAY", None)
        # A tmux server of our own, kept up by an idle session for the whole
        # run: a server whose last session has just ended refuses the next.
        self.tmux = ["tmux", "-L", "realhost-%s-%d" % (self.arch, os.getpid())]
        self.session = "host"
        self.driver = None
        self.file = None

    # ---- set-up of the host's folder, its plug-ins and the Wine prefix ----
    def prepare(self):
        far = os.path.join(self.work, "far")
        shutil.rmtree(far, ignore_errors=True)
        shutil.copytree(self.args.host, far)
        for dll in ("netapi32.dll", "mpr.dll", "wtsapi32.dll"):
            shutil.copy(os.path.join(self.args.netstub, dll), far)
        for root, dirs, files in os.walk(far):
            for n in dirs + files:
                os.chmod(os.path.join(root, n), 0o755 if n in dirs else 0o644)
        self.far = far
        # The plug-ins as a user unpacks the archive: one folder each.
        plugins = os.path.join(self.work, "plugins")
        shutil.rmtree(plugins, ignore_errors=True)
        os.makedirs(plugins)
        for name in ("Marquee", "Courier", "Almanac"):
            shutil.copytree(os.path.join(self.args.dist, name), os.path.join(plugins, name))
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
        self.driver = Driver(self.start, self.args.driver, self.env)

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
    def start_host(self, text=None, data=None, name="file.txt", settings=(), lang="English",
                   registry=(), locale=None, size=(COLS, ROWS)):
        """Starts the host on a new file (text as UTF-8 with a byte order mark,
        or raw data) with host settings (-set:...) and plug-in registry values:
        (plugin, kind, name, value) with kind dword or sz, on a terminal of
        size (columns, rows)."""
        self.stop_host()
        # The host caches the plug-ins' menu texts in the local profile: each
        # run starts without it, as on a new installation, so that the texts
        # follow this run's language.
        for cache in glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", "AppData", "Local",
                                            "Far Manager")):
            shutil.rmtree(cache, ignore_errors=True)
        d = self.driver
        # The clipboard outlives each run of the host: what one scenario
        # left there must not pass for what the next one waits for.
        self.set_clipboard({"#13": "(left from before)\0".encode("utf-16-le")})
        d("reg", "delete", hexs(PLUGINS_KEY))
        for plugin, kind, vname, value in registry:
            d("reg", kind, hexs(PLUGINS_KEY + "\\" + plugin), hexs(vname),
              value if kind == "dword" else hexs(value) or "-")  # "-": an empty text
        if text is not None:
            data = b"\xef\xbb\xbf" + text.encode("utf-8")
        self.file = os.path.join(self.files, name)
        self.original = data
        if data is not None:
            with open(self.file, "wb") as f:
                f.write(data)
        args = self.start + [os.path.join(self.far, "Far.exe"), "-p" + self.winpath(self.plugins),
                "-set:Language.Main=" + lang, "-set:Language.Help=" + lang]
        args += ["-set:" + s for s in settings]
        if data is not None:
            args += ["-e", self.winpath(self.file)]
        cmd = " ".join("'%s'" % a.replace("'", "'\\''") for a in args)
        envs = " ".join("%s='%s'" % (k, self.env[k]) for k in
                        ("WINEPREFIX", "WINEDEBUG", "WINELOADER", "WINEDLLOVERRIDES"))
        self.netlog = os.path.join(self.work, "netstub.log")
        if os.path.exists(self.netlog):
            os.remove(self.netlog)
        envs += " NETSTUB_LOG='%s'" % self.winpath(self.netlog)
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
                             lambda s: name in s[0] and s[-1].startswith("1") and "│" in s[0])
        else:
            self.wait_screen("the panels", lambda s: s[-1].startswith("1"))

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

    def wait_file(self, expected, what="the saved file"):
        """F2 until the file holds expected (the host saves only what it has
        processed; F2 comes after every event sent before it)."""
        self.key("F2")

        def probe():
            try:
                t = self.file_text()
            except (OSError, UnicodeDecodeError) as e:  # the host replaces the file as it saves
                t = repr(e)
            return (t == expected, t)
        return wait_for("%s to be %r" % (what, expected), probe)


SCENARIOS = []


def scenario(name, cases=None):
    """Registers fn(tier[, case]) as one scenario, or one per case of a table
    (a list of (label, case))."""
    def register(fn):
        if cases is None:
            SCENARIOS.append((name, fn, None))
        else:
            for label, case in cases:
                SCENARIOS.append(("%s[%s]" % (name, label), fn, case))
        return fn
    return register


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--arch", required=True, choices=["x64", "x86"])
    p.add_argument("--host", required=True)
    p.add_argument("--dist", required=True)
    p.add_argument("--driver", required=True)
    p.add_argument("--netstub", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("-k", dest="pattern", default="")
    p.add_argument("--repeat", type=int, default=1)
    p.add_argument("--bench", action="store_true", help="time Marquee against the host's own commands")
    args = p.parse_args()
    sys.modules.setdefault("realhost", sys.modules[__name__])
    if args.bench:
        import bench
        tier = Tier(args)
        try:
            tier.prepare()
            bench.run(tier, args.arch)
        finally:
            tier.finish()
        return 0
    import scenarios  # noqa: F401  (registers them)
    chosen = [s for s in SCENARIOS if re.search(args.pattern, s[0])]
    tier = Tier(args)
    passed = failed = 0
    failures = []
    try:
        tier.prepare()
        for run in range(args.repeat):
            for name, fn, case in chosen:
                label = "%s %s" % (args.arch, name)
                start = time.monotonic()
                try:
                    fn(tier) if case is None else fn(tier, case)
                    passed += 1
                    print("PASSED %s (%.1f s)" % (label, time.monotonic() - start), flush=True)
                except Exception as e:
                    failed += 1
                    failures.append(label)
                    print("FAILED %s (%.1f s): %s" % (label, time.monotonic() - start, e), flush=True)
                    if not isinstance(e, Failure):
                        traceback.print_exc()
                    try:
                        print("  screen:\n    " + "\n    ".join(tier.screen()), flush=True)
                    except Exception:
                        pass
    finally:
        tier.finish()
    for f in failures:
        print("FAILED: " + f)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main())
