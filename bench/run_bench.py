#!/usr/bin/env python3
"""Runs every bench of the program against its baseline, in interleaved
pairs, and prints one line per row: the medians, the median ratio with its
range, and the goal. Started by script/bench, which builds and installs
what this needs. The peers it starts (an X server, nginx in front of a
stand-in of the service, with a throwaway certificate trusted only by the
bench and curl) listen on this machine only and end with it."""

import argparse
import os
import pathlib
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

RECEIPT_BYTES = 10_000_000
BOUNDARY = "-----KVRequestBoundary-----"


def say(text=""):
    print(text, flush=True)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_port(port, process, what):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        if process.poll() is not None:
            sys.exit(f"bench: {what} ended at start")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    sys.exit(f"bench: {what} did not start")


def ratio_text(values):
    return f"{statistics.median(values):.2f}× ({min(values):.2f}–{max(values):.2f})"


def verdict(value, goal):
    return "ok" if value <= goal else "MISSED"


def row(name, figures, ratio, goal=None):
    say(f"{name:<44} | {figures:<46} | {ratio:<26} | " + (f"goal ≤ {goal}" if goal else "(no goal)"))


class XServer:
    """Xvfb on a display number it picks itself."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announcement:
            self.display = ":" + announcement.readline().strip()
        return self

    def __exit__(self, *exception):
        self.process.terminate()
        self.process.wait()


class SessionBus:
    """A session bus of the bench's own: the program owns its name there, so
    that no start meets a program running on the user's bus, and both
    programs pay for the same bus."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
            pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announcement:
            self.address = announcement.readline().strip()
        return self

    def __exit__(self, *exception):
        self.process.terminate()
        self.process.wait()


class Peer:
    """nginx over TLS in front of the stand-in of the service (plain HTTP):
    one port offering HTTP/2 and HTTP/1.1, one offering HTTP/1.1 only."""

    def __init__(self, folder, service_script):
        self.folder = pathlib.Path(folder)
        self.service_script = pathlib.Path(service_script)

    def __enter__(self):
        folder = self.folder
        folder.chmod(0o755)  # nginx's workers may run as another user
        self.ca = folder / "certificate.pem"
        key = folder / "key.pem"
        subprocess.run(["openssl", "req", "-x509", "-nodes", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-keyout", str(key), "-out", str(self.ca),
                        "-days", "2", "-subj", "/CN=Quorvane bench", "-addext",
                        "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                       check=True, capture_output=True)
        key.chmod(0o644)
        service_port = free_port()
        self.service = subprocess.Popen([sys.executable, str(self.service_script), "--plain",
                                         "--port", str(service_port)])
        wait_for_port(service_port, self.service, "the stand-in service")

        self.http2_port = free_port()
        self.http1_port = free_port()
        for temporary in ("body", "proxy", "fastcgi", "uwsgi", "scgi"):
            (folder / temporary).mkdir()
            (folder / temporary).chmod(0o777)
        tls = f"ssl_certificate {self.ca}; ssl_certificate_key {key};"
        proxy = f"location / {{ proxy_pass http://127.0.0.1:{service_port}; proxy_http_version 1.1; }}"
        (folder / "nginx.conf").write_text(f"""
worker_processes 1;
pid {folder}/nginx.pid;
error_log {folder}/error.log;
events {{ worker_connections 64; }}
http {{
    access_log off;
    client_body_temp_path {folder}/body;
    proxy_temp_path {folder}/proxy;
    fastcgi_temp_path {folder}/fastcgi;
    uwsgi_temp_path {folder}/uwsgi;
    scgi_temp_path {folder}/scgi;
    client_max_body_size 64m;
    client_body_buffer_size 32m;
    server {{ listen 127.0.0.1:{self.http2_port} ssl http2; {tls} {proxy} }}
    server {{ listen 127.0.0.1:{self.http1_port} ssl; {tls} {proxy} }}
}}
""")
        self.nginx = subprocess.Popen(["nginx", "-p", str(folder), "-c", str(folder / "nginx.conf"),
                                       "-g", "daemon off;"], stderr=subprocess.DEVNULL)
        wait_for_port(self.http2_port, self.nginx, "nginx")
        wait_for_port(self.http1_port, self.nginx, "nginx")
        return self

    def __exit__(self, *exception):
        for process in (self.nginx, self.service):
            process.terminate()
            process.wait()


def pairs_of(command):
    """The 'pair' lines of a bench as lists of numbers, and its sizes."""
    result = subprocess.run(command, check=True, capture_output=True, text=True)
    pairs, sizes = [], None
    for line in result.stdout.splitlines():
        words = line.split()
        if words and words[0] == "pair":
            pairs.append([float(word) for word in words[1:]])
        elif words and words[0] == "sizes":
            sizes = [int(word) for word in words[1:]]
    return pairs, sizes


def start_rows(build, pairs, scratch, reference):
    """The program against a bare Qt window, the same window loading the
    program's libraries, and, given one, the program built from another
    commit: one of each per round, in turn."""
    program = build / "src" / "quorvane-migrator"
    probe = build / "bench" / "startup_probe"
    baselines = [("minimal window", build / "bench" / "minimal_window", 1.15),
                 ("same-library window", build / "bench" / "library_window", 1.05)]
    if reference:
        baselines.append((f"commit {reference[0]}", reference[1], 1.0))
    # A desktop session always has a runtime folder; without one, Qt warns
    # at every start, which is not the start a customer has.
    runtime = scratch / "runtime"
    runtime.mkdir(mode=0o700)
    with XServer() as x, SessionBus() as bus:
        environment = dict(os.environ, DISPLAY=x.display, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
                           HOME=str(scratch), XDG_CONFIG_HOME=str(scratch / "config"),
                           XDG_RUNTIME_DIR=str(runtime), DBUS_SESSION_BUS_ADDRESS=bus.address)

        def measure(target):
            result = subprocess.run([str(probe), str(target)], env=environment, check=True,
                                    capture_output=True, text=True)
            milliseconds, kilobytes, processor = result.stdout.split()
            return float(milliseconds), int(kilobytes), float(processor)

        for target in [program] + [b[1] for b in baselines]:
            measure(target)  # warm: files in the cache
        ours, theirs = [], [[] for _ in baselines]
        for round_number in range(pairs):
            # Each round starts with another of them, so that none always
            # runs right after the same one.
            order = list(range(len(baselines) + 1))
            order = order[round_number % len(order):] + order[:round_number % len(order)]
            for index in order:
                if index == 0:
                    ours.append(measure(program))
                else:
                    theirs[index - 1].append(measure(baselines[index - 1][1]))

    def median(runs, field):
        return statistics.median(r[field] for r in runs)

    for (label, _, goal), baseline in zip(baselines, theirs):
        times = [a[0] / b[0] for a, b in zip(ours, baseline)]
        row(f"start to a mapped window (warm), vs {label}",
            f"{median(ours, 0):.1f} ms vs {median(baseline, 0):.1f} ms {label}",
            ratio_text(times), f"{goal:.2f}× {verdict(statistics.median(times), goal)}")
        # The processor time until the window is mapped depends far less on
        # the machine's load than the wall time: shown beside it.
        processor = [a[2] / b[2] for a, b in zip(ours, baseline)]
        row("  processor time until then (all threads)",
            f"{median(ours, 2):.1f} ms vs {median(baseline, 2):.1f} ms {label}",
            ratio_text(processor))
        extra = [(a[1] - b[1]) / 1000 for a, b in zip(ours, baseline)]
        row("  resident memory 1 s after start",
            f"{median(ours, 1) / 1000:.1f} MB vs {median(baseline, 1) / 1000:.1f} MB {label}",
            f"{statistics.median(extra):+.2f} MB ({min(extra):+.2f}–{max(extra):+.2f})",
            f"+3 MB {verdict(statistics.median(extra), 3)}" if label == "minimal window" else None)


def build_rows(build, pairs):
    measured, sizes = pairs_of([str(build / "bench" / "request_bench"), "build", str(RECEIPT_BYTES), str(pairs)])
    ratios = [ours / tool for ours, tool, _ in measured]
    row(f"building the request, {sizes[0]:,}-byte receipt",
        f"{statistics.median(m[0] for m in measured):.1f} ms vs {statistics.median(m[1] for m in measured):.1f} ms base64 -w0",
        ratio_text(ratios), f"2.5× {verdict(statistics.median(ratios), 2.5)}")
    memory = [extra * 1024 / sizes[0] for _, _, extra in measured]
    row("extra memory while building it",
        f"{statistics.median(m[2] for m in measured) / 1024:.1f} MB for a {sizes[0] / 1e6:.1f} MB receipt",
        ratio_text(memory) + " the receipt", f"1.6× {verdict(statistics.median(memory), 1.6)}")


def send_rows(build, pairs, peer):
    bench = str(build / "bench" / "request_bench")

    def measure(port, curl_option):
        return pairs_of([bench, "send", str(RECEIPT_BYTES), f"https://127.0.0.1:{port}", str(peer.ca),
                         curl_option, str(pairs)])

    def memory_row(label, measured, sizes):
        memory = [m[2] * 1024 / sizes[1] for m in measured]
        row(f"extra memory while sending, {label}",
            f"+{statistics.median(m[2] for m in measured):.0f} kB for a {sizes[1] / 1e6:.1f} MB body; "
            f"curl {statistics.median(m[3] for m in measured) / 1024:.0f} MB in all",
            ratio_text(memory) + " the body", f"1.5× {verdict(statistics.median(memory), 1.5)}")

    def time_rows(label, measured, curl_option, goal):
        ratios = [m[0] / m[6] for m in measured]
        row(label,
            f"{statistics.median(m[0] for m in measured):.1f} ms vs {statistics.median(m[6] for m in measured):.1f} ms "
            f"bare QNetworkAccessManager; curl {curl_option} "
            f"{statistics.median(m[7] for m in measured):.1f} ms (its time_total)",
            ratio_text(ratios), f"{goal}× {verdict(statistics.median(ratios), goal)}" if goal else None)

    # The request as the program sends it, to nginx, which offers HTTP/2,
    # against a bare Qt program posting the same body (the floor of Qt's
    # network stack), with curl's own transfer time, HTTP/2 too, beside it.
    measured, sizes = measure(peer.http2_port, "--http2")
    time_rows("send of that request, start to answer", measured, "--http2", 1.1)
    processor = [m[4] / m[5] for m in measured]
    row("  processor time of it (all threads)",
        f"{statistics.median(m[4] for m in measured):.1f} ms vs {statistics.median(m[5] for m in measured):.1f} ms curl --http2",
        ratio_text(processor))
    memory_row("HTTP/2", measured, sizes)
    # The same request to a server that offers HTTP/1.1 only, against the
    # same bare program, and curl kept to it as well.
    measured, sizes = measure(peer.http1_port, "--http1.1")
    time_rows("  the same over HTTP/1.1", measured, "--http1.1", None)
    memory_row("HTTP/1.1", measured, sizes)


def own_rows(build, name, label):
    """A bench that prints its own lines and judges itself by its status."""
    bench = build / "bench" / name
    if not bench.exists():
        return
    result = subprocess.run([str(bench)], capture_output=True, text=True)
    for line in result.stdout.splitlines():
        say(f"{label:<44} | {line.strip()}")
    if result.returncode != 0:
        say(f"{'':<44} | {name} exited with {result.returncode}: MISSED")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build", type=pathlib.Path, help="the build folder")
    parser.add_argument("--pairs", type=int, default=11)
    parser.add_argument("--reference", nargs=2, metavar=("NAME", "PROGRAM"),
                        help="the program built from another commit, for the start-up rows")
    arguments = parser.parse_args()
    build = arguments.build.resolve()
    service_script = pathlib.Path(__file__).resolve().parent.parent / "script" / "support" / "fake_migration_service.py"
    say(f"load average at start: {' '.join(f'{load:.2f}' for load in os.getloadavg())}; "
        f"{os.cpu_count()} cores; {arguments.pairs} interleaved pairs per row")
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        start_rows(build, arguments.pairs, scratch, arguments.reference)
        build_rows(build, arguments.pairs)
        peer_folder = scratch / "peer"
        peer_folder.mkdir()
        with Peer(peer_folder, service_script) as peer:
            send_rows(build, arguments.pairs, peer)
    own_rows(build, "walk_bench", "drop of a large folder (walk_bench)")
    own_rows(build, "answer_bench", "long refusal shown (answer_bench)")
    own_rows(build, "panel_bench", "slow bundles in the panel (panel_bench)")
    own_rows(build, "send_memory_bench", "memory over sends (send_memory_bench)")
    say(f"load average at end: {' '.join(f'{load:.2f}' for load in os.getloadavg())}")


if __name__ == "__main__":
    main()
