"""bench/web_rows.py [--sizes N,N,...] [--runs R]: the web page's rows of the
benchmark's table, printed as build/bench/quillmere_bench prints its own
(bench/run.sh runs it after that when build-web/page/ is built): a frame of a
sphere of about 100 k triangles in headless Chromium against the native
viewer's on Mesa, each ended by reading one pixel back; opening the sphere's
STL in the page, from the file to its first frame, against msh render of it;
the page's longest main-thread task while an OBJ of a fan of 150 k triangles
about one vertex opens, whose smooth normals are the slowest kind (0 when no
task took over 50 ms, the least that the browser counts); and the page's files
gzipped. Its rows are at 100 k and 150 k triangles whatever --sizes says.
Needs the X display in DISPLAY and the normal build in build/. Never
asserted."""
import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'web'))

import devtools  # noqa: E402
import model_files  # noqa: E402
from page_server import PageServer  # noqa: E402

PAGE = os.path.join(ROOT, 'build-web', 'page')
BENCH = os.path.join(ROOT, 'build', 'bench', 'quillmere_bench')
MSH = os.path.join(ROOT, 'build', 'msh', 'msh')
RAMP = os.path.join(ROOT, 'build', 'run', 'tex4.dib')
SPHERE_SLICES = 318  # 318 * 316 = 100 488 triangles
FAN_TRIANGLES = 150_000
FRAME_GOAL, OPEN_GOAL, LONGEST_TASK_MS_GOAL, GZIPPED_MB_GOAL = 1.5, 2.0, 200, 2.0
FRAMES = 9  # a frame's time is the median of these, on each side
TIMEOUT = 120  # for an open of the sphere on a busy machine
FAN_TIMEOUT = 600  # for an open of the fan, whose smooth normals may take long

# In the page: the median of FRAMES frames drawn by the module, each ended
# by a one-pixel readPixels on the canvas's context, in milliseconds.
PAGE_FRAME = f"""(() => {{
  const gl = Module.ctx || GLctx, pixel = new Uint8Array(4), times = [];
  const frame = () => {{ Module._quillmere_draw_frame(); gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel); }};
  frame();
  for (let i = 0; i < {FRAMES}; ++i) {{ const start = performance.now(); frame(); times.push(performance.now() - start); }}
  times.sort((a, b) => a - b);
  return times[{FRAMES // 2}];
}})()"""
# Before a file is given: a promise of the milliseconds from now to the
# first animation frame after the open has ended.
OPEN_WATCH = """(() => {
  const status = document.getElementById('status'), before = Number(status.dataset.opens);
  document.getElementById('file').value = '';
  window.openedAfter = new Promise(resolve => {
    new MutationObserver((_, observer) => {
      if (Number(status.dataset.opens) > before && status.dataset.state !== 'busy') {
        observer.disconnect();
        requestAnimationFrame(() => resolve(performance.now() - start));
      }
    }).observe(status, {attributes: true});
  });
  const start = performance.now();
})()"""

# Before a file is given: keeps the page's tasks over 50 ms from now on.
TASK_WATCH = """(() => {
  window.longTasks = [];
  window.taskWatch?.disconnect();
  window.taskWatch = new PerformanceObserver((list) => longTasks.push(...list.getEntries()));
  taskWatch.observe({type: 'longtask'});
})()"""
# Once the open has ended: the longest of those tasks in milliseconds.
LONGEST_TASK = """(() => {
  longTasks.push(...taskWatch.takeRecords());
  return Math.max(0, ...longTasks.map((task) => task.duration));
})()"""


def print_row(path, count, values, goal):
    median = statistics.median(values)
    print(f'{path:<38} {count:>9} {median:8.2f} {min(values):8.2f} {max(values):8.2f}   <= {goal:.2f}  '
          f'{"met" if median <= goal else "missed"}', flush=True)


def run(args, cwd=None):
    done = subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"web_rows: {' '.join(args)} failed: {done.stderr}")
    return done.stdout


def seconds_of(args):
    start = time.monotonic()
    run(args)
    return time.monotonic() - start


def page_status(tab):
    return tab.evaluate("(() => { const s = document.getElementById('status');"
                        " return [Number(s.dataset.opens), s.dataset.state, s.textContent]; })()")


def open_page(browser, server):
    tab = browser.new_tab()
    tab.send('Page.enable')
    tab.send('Emulation.setDeviceMetricsOverride', width=1000, height=1000, deviceScaleFactor=1, mobile=False)
    tab.send('Page.navigate', url=server.url('index.html'))
    if not devtools.wait_until(lambda: page_status(tab)[0] >= 1 and page_status(tab)[1] == 'shown', TIMEOUT):
        sys.exit(f'web_rows: the page did not start: {page_status(tab)}')
    return tab


def open_in_page(tab, model, timeout=TIMEOUT):
    """Milliseconds from giving the page the file to its first frame."""
    tab.evaluate(OPEN_WATCH)
    tab.send('DOM.setFileInputFiles', files=[model], objectId=tab.object_of("document.getElementById('file')"))
    milliseconds = tab.evaluate('openedAfter', timeout=timeout)
    status = page_status(tab)
    if status[1] != 'shown':
        sys.exit(f'web_rows: the page did not open {model}: {status[2]}')
    return milliseconds


def longest_task_opening(tab, model):
    """The longest task of the page's thread, in milliseconds, from giving
    the page the file to its first frame."""
    tab.evaluate(TASK_WATCH)
    open_in_page(tab, model, FAN_TIMEOUT)
    return tab.evaluate(LONGEST_TASK)


def gzipped_bytes(folder):
    files = [os.path.join(top, name) for top, _, names in os.walk(folder) for name in names]
    total = 0
    for path in files:
        with open(path, 'rb') as file:
            total += len(gzip.compress(file.read(), 9))
    return len(files), total


def main():
    parser = argparse.ArgumentParser(description='The web page\'s rows of the benchmark.')
    parser.add_argument('--sizes', help='not used: these rows are at 100 k triangles')
    parser.add_argument('--runs', type=int, default=9)
    options = parser.parse_args()
    if options.runs < 1:
        parser.error('at least one run')
    if not os.environ.get('DISPLAY'):
        print('web rows: skipped, there is no X display (DISPLAY is not set)')
        return

    scratch = tempfile.mkdtemp(prefix='quillmere-web-bench-')
    server = browser = None
    try:
        parts = [model_files.Part(*model_files.sphere((1.0, 1.0, 1.0), SPHERE_SLICES))]
        triangles = model_files.triangle_count(parts)
        stl = model_files.write_model(scratch, 'sphere', 'stl', parts)[0]
        # The native viewer's frames of the same sphere as msh places it.
        run([MSH, 'convert', stl, os.path.join(scratch, 'sphere.msh')])
        shutil.copy(RAMP, scratch)
        server = PageServer(PAGE)
        browser = devtools.Browser()
        tab = open_page(browser, server)

        opens, frames = [], []
        for _ in range(options.runs):
            page_seconds = open_in_page(tab, stl) / 1000
            msh_seconds = seconds_of([MSH, 'render', stl, os.path.join(scratch, 'render.png'), '--fit', 'turn'])
            opens.append(page_seconds / msh_seconds)
        tab.evaluate('Module._quillmere_turn(3, 2)')  # yaw 30, pitch 20: the native side's view
        for _ in range(options.runs):
            native = float(run([BENCH, '--measure', 'read-frame', 'sphere.msh'], cwd=scratch))
            frames.append(tab.evaluate(PAGE_FRAME) / 1000 / native)
        fan = model_files.write_model(scratch, 'fan', 'obj', model_files.wavy_fan(FAN_TRIANGLES))[0]
        longest = [longest_task_opening(tab, fan) for _ in range(options.runs)]
        print_row('web frame / native frame, readPixels', triangles, frames, FRAME_GOAL)
        print_row('web open STL to frame / msh render', triangles, opens, OPEN_GOAL)
        print_row('web longest task opening fan OBJ, ms', FAN_TRIANGLES, longest, LONGEST_TASK_MS_GOAL)
        files, size = gzipped_bytes(PAGE)
        print_row(f'web page gzipped, MB ({files} files)', '-', [size / 1e6], GZIPPED_MB_GOAL)
    finally:
        if browser:
            browser.close()
        if server:
            server.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == '__main__':
    main()
