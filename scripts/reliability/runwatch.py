"""Runs the game while following its frame trace, for the reliability scripts.

The trace is one JSON object per frame, flushed line by line, so a watcher can
tell a hang (no new line for a while), follow the level being played, sample
the process's memory at chosen moments and kill it at a chosen moment.
"""
import json
import os
import shutil
import signal
import subprocess
import time

# Lines a sanitizer prints when it finds something.
SANITIZER_MARKS = (
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer",
    "SUMMARY: AddressSanitizer",
    "SUMMARY: UndefinedBehaviorSanitizer",
    "runtime error:",
)


def sanitizer_env():
    """The environment for a sanitizer build: stop at the first report.

    Leak checking is on: it is off in the test suite only because drawing
    through the GL driver leaves the driver's own allocations behind at exit,
    and these runs are all headless, so nothing is drawn.
    """
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=1"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    return env


def sanitizer_report(text):
    """The first line of a sanitizer report in `text`, or None."""
    for line in text.splitlines():
        if any(mark in line for mark in SANITIZER_MARKS):
            return line.strip()
    return None


def proc_status_kib(pid, field):
    """A `Vm...` figure of /proc/PID/status in KiB, or None once the process is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


class Outcome:
    """How a watched run ended."""

    def __init__(self):
        self.returncode = None  # negative: killed by that signal
        self.lines = 0          # complete trace lines read
        self.last = None        # the last complete trace line
        self.hung = False
        self.killed = False     # killed on purpose by the caller
        self.bad_line = None    # a complete trace line that is not JSON
        self.backtrace = ""
        self.elapsed = 0.0
        self.stderr = ""
        self.stdout = ""

    def problem(self):
        """Why the run counts as failed, or None. A kill asked for is no failure."""
        if self.bad_line is not None:
            return f"trace line {self.lines + 1} is not JSON: {self.bad_line[:200]!r}"
        report = sanitizer_report(self.stderr)
        if report:
            return f"sanitizer report: {report}"
        if self.hung:
            frame = self.last.get("frame") if self.last else None
            return f"hang: the trace stopped advancing at frame {frame}"
        if self.killed:
            return None
        if self.returncode != 0:
            how = (f"killed by signal {-self.returncode}" if self.returncode < 0
                   else f"exit code {self.returncode}")
            return f"the game ended with {how}"
        return None


def _backtrace(pid):
    """Every thread's stack of a live process, when gdb is at hand."""
    gdb = shutil.which("gdb")
    if not gdb:
        return "(no gdb: no backtrace)"
    try:
        r = subprocess.run([gdb, "-p", str(pid), "-batch", "-ex", "thread apply all bt"],
                           capture_output=True, text=True, timeout=120)
        return r.stdout[-20000:]
    except (subprocess.SubprocessError, OSError) as e:
        return f"(gdb failed: {e})"


def run(cmd, trace, workdir, env=None, stall=60.0, on_line=None, on_tick=None, poll=0.02):
    """Runs `cmd` (which writes its trace to `trace`) and follows the trace.

    on_line(pid, line) is called for each complete trace line as it appears;
    on_tick(pid, elapsed, outcome) on every poll. Either may return "kill" to
    SIGKILL the game there and then. With no new line for `stall` seconds the
    run is a hang: the stacks are taken (gdb) and the game is killed.
    """
    out = Outcome()
    os.makedirs(workdir, exist_ok=True)
    err_path = os.path.join(workdir, "stderr.txt")
    out_path = os.path.join(workdir, "stdout.txt")
    if os.path.exists(trace):
        os.remove(trace)
    start = time.monotonic()
    with open(out_path, "wb") as out_f, open(err_path, "wb") as err_f:
        proc = subprocess.Popen(cmd, stdout=out_f, stderr=err_f, env=env)
        pending = b""
        reader = None
        last_progress = start
        stop = False
        while True:
            exited = proc.poll() is not None
            if reader is None and os.path.exists(trace):
                reader = open(trace, "rb")
            if reader is not None:
                chunk = reader.read()
                if chunk:
                    pending += chunk
                    *complete, pending = pending.split(b"\n")
                    for raw in complete:
                        if not raw.strip():
                            continue
                        try:
                            line = json.loads(raw)
                        except ValueError:
                            out.bad_line = raw.decode("utf-8", "replace")
                            stop = True
                            break
                        out.lines += 1
                        out.last = line
                        last_progress = time.monotonic()
                        verdict = on_line(None if exited else proc.pid, line) if on_line else None
                        if verdict == "kill" and not exited:
                            stop = out.killed = True
                            break
            if exited:
                break
            now = time.monotonic()
            if on_tick and on_tick(proc.pid, now - start, out) == "kill":
                stop = out.killed = True
            if not stop and now - last_progress > stall:
                out.hung = True
                out.backtrace = _backtrace(proc.pid)
                stop = True
            if stop:
                proc.send_signal(signal.SIGKILL)
                proc.wait()
                break
            time.sleep(poll)
        if reader is not None:
            reader.close()
        out.returncode = proc.returncode
    out.elapsed = time.monotonic() - start
    with open(err_path, "r", errors="replace") as f:
        out.stderr = f.read()
    with open(out_path, "r", errors="replace") as f:
        out.stdout = f.read()
    return out


def read_trace(trace):
    """The complete lines of a trace file (a torn last line is left out)."""
    lines = []
    with open(trace, "rb") as f:
        data = f.read()
    for raw in data.split(b"\n")[:-1]:
        if raw.strip():
            lines.append(json.loads(raw))
    return lines
