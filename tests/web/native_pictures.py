"""What the native programs of the normal build (build/) draw, for the page
to be held against: the viewer in a real window on the X display in DISPLAY,
after keys sent with xdotool and grabbed with ImageMagick's import, and
msh render's picture of a model."""
import io
import os
import shutil
import subprocess
import tempfile

from PIL import Image

import pictures
from devtools import wait_until

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
RUN_FOLDER = os.path.join(ROOT, 'build', 'run')
VIEWER = os.path.join(RUN_FOLDER, 'quillmere')
RENDERER = os.path.join(RUN_FOLDER, 'quillmere_render')
MSH = os.path.join(ROOT, 'build', 'msh', 'msh')
SHIPPED_MESH = os.path.join(RUN_FOLDER, 'cylinder.msh')
# The viewer's steps, as its keys turn it (degrees a press).
STEP = {'Right': (10, 0), 'Left': (-10, 0), 'Down': (0, 10), 'Up': (0, -10)}
TIMEOUT = 20  # for a window, a picture or a program; long enough on a busy machine


class NativeError(Exception):
    pass


def _run(args, cwd=None):
    run = subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    if run.returncode != 0:
        raise NativeError(f"{' '.join(args)}: status {run.returncode}: {run.stderr.decode(errors='replace')}")
    return run.stdout


def msh_render(model_path, out_folder, options=()):
    """msh render IN OUT.png --fit turn [options]: the picture the page
    shows of a model it opens (400 x 400, no turn)."""
    out = os.path.join(out_folder, f"{os.path.basename(model_path)}{''.join(options)}.png")
    _run([MSH, 'render', model_path, out, '--fit', 'turn', *options])
    return Image.open(out).convert('RGB')


def msh_convert(model_path, mesh_path):
    _run([MSH, 'convert', model_path, mesh_path])


def viewer_after(keys):
    """The viewer's window, showing the shipped cylinder, after the xdotool
    key names in keys (arrows only: the viewer quits on Escape)."""
    yaw = sum(STEP[key][0] for key in keys)
    pitch = sum(STEP[key][1] for key in keys)
    with tempfile.TemporaryDirectory(prefix='quillmere-viewer-') as folder:
        for name in ('cylinder.msh', 'tex4.dib'):
            shutil.copy(os.path.join(RUN_FOLDER, name), folder)
        # The headless renderer draws what the viewer shows at those angles
        # (the normal suite holds the two together): the window is waited for
        # until it shows that picture, and then it is the one returned.
        _run([RENDERER, 'rendered.png', '--yaw', str(yaw % 360), '--pitch', str(pitch % 360)], cwd=folder)
        rendered = Image.open(os.path.join(folder, 'rendered.png')).convert('RGB')
        log = open(os.path.join(folder, 'viewer.log'), 'wb')
        viewer = subprocess.Popen([VIEWER], cwd=folder, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            window = wait_until(lambda: viewer.poll() is None and _window_titled('Quillmere'), TIMEOUT)
            if not window:
                raise NativeError(f'the viewer showed no window: {_text(folder, "viewer.log")}')
            # The first frame, before the keys, so that they reach a window that listens.
            if not wait_until(lambda: _drawn(_grab(window)), TIMEOUT):
                raise NativeError('the viewer drew no first frame')
            if keys:
                _run(['xdotool', 'key', '--window', window, *keys])
            shown = wait_until(lambda: _shown_like(window, rendered), TIMEOUT)
            if not shown:
                last = _grab(window)
                raise NativeError(f'the viewer did not show yaw {yaw} pitch {pitch} after {keys}: '
                                  f'{pictures.difference(rendered, last, 1)}')
            return shown
        finally:
            viewer.kill()
            viewer.wait()
            log.close()
            # The X server drops the window once it sees the connection end:
            # the next viewer's must be the only one of its title.
            wait_until(lambda: not _windows_titled('Quillmere'), TIMEOUT)


def _drawn(shot):
    return shot is not None and pictures.near(shot.getpixel((0, 0)), pictures.BACKGROUND, 1)


def _shown_like(window, rendered):
    shot = _grab(window)
    # 1 a channel: the two contexts may round 0.3 * 255 apart.
    return shot if shot is not None and pictures.difference(rendered, shot, 1) is None else None


def _windows_titled(title):
    return subprocess.run(['xdotool', 'search', '--name', f'^{title}$'], capture_output=True, text=True).stdout.split()


def _window_titled(title):
    found = _windows_titled(title)
    if len(found) > 1:
        raise NativeError(f'{len(found)} windows titled {title} on the display')
    return found[0] if found else None


def _grab(window):
    """The window's drawing area, or None while it cannot be read."""
    grab = subprocess.run(['import', '-window', window, '-depth', '8', 'png:-'], capture_output=True)
    if grab.returncode != 0 or not grab.stdout:
        return None
    return Image.open(io.BytesIO(grab.stdout)).convert('RGB')


def _text(folder, name):
    with open(os.path.join(folder, name), errors='replace') as file:
        return file.read()
