"""The web page (build-web/page/) served on 127.0.0.1 and driven in headless
Chromium as a user drives it, held against the native programs: the viewer
in a real window for the first frame and the keys, msh render for the
models the page opens. Needs the X display in DISPLAY and the normal build
in build/. Run by tests/web-stage.sh."""
import base64
import contextlib
import functools
import os
import re
import shutil
import struct
import tempfile
import unittest
import urllib.parse

import devtools
import model_files
import native_pictures
import pictures
from devtools import wait_until
from page_server import PageServer

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
PAGE = os.path.join(ROOT, 'build-web', 'page')
# For an open, a frame or a download; long enough on a busy machine, where
# SwiftShader draws on the same cores as everything else.
TIMEOUT = 30
KEYS = {'Right': ('ArrowRight', 39), 'Left': ('ArrowLeft', 37), 'Up': ('ArrowUp', 38), 'Down': ('ArrowDown', 40),
        'Escape': ('Escape', 27), 'Tab': ('Tab', 9)}
MODEL = 'two_parts'
LARGE = 'large_sphere'
FAN = 'wavy_fan'
# A binary STL of a fan of triangles about one vertex, whose steps (its
# corners welded, smooth normals at a hub of as many faces, the fit) are
# some 80 % of its open, on a busy machine too; its reading and the page's
# own work the rest.
FAN_TRIANGLES = 200_000
# The longest task of the page's thread while the fan opens, as a part of
# the open: a few per cent with the steps in the worker, over 80 % with
# them on that thread.
MOST_OF_THE_OPEN_A_TASK_TAKES = 1 / 3
# From the first line of the smooth normals to the model shown, as a part
# of the open: were the steps less, the bound above could miss them on the
# page's thread (steps made faster want a larger fan).
LEAST_OF_THE_OPEN_THE_STEPS_TAKE = 1 / 2
# For the fan's open on a busy machine.
FAN_TIMEOUT = 120
OVER_THE_SIZE_LIMIT = object()
# Chromium draws a focused canvas's focus ring over its outer pixel or two;
# the pictures are compared less this frame, where no model reaches.
FOCUS_RING = 3
# The tab's size: the whole page at its start, unscrolled, so that what the
# tests click and the canvas's picture are where the page puts them.
VIEW = (1280, 1200)

server = browser = work = None


def setUpModule():
    global server, browser, work
    if not os.path.isfile(os.path.join(PAGE, 'index.html')):
        raise unittest.SkipTest(f'no page in {PAGE}: scripts/build-web.sh builds it')
    work = tempfile.mkdtemp(prefix='quillmere-page-test-')
    served = os.path.join(work, 'site')
    shutil.copytree(PAGE, served)
    # Models for ?model=NAME beside the copy of the page and in a folder below it.
    model_files.write_model(served, MODEL, 'stl', model_files.two_part_model())
    os.makedirs(os.path.join(served, 'models'))
    model_files.write_model(os.path.join(served, 'models'), MODEL, 'gltf', model_files.two_part_model())
    # The files a user gives the page, in a folder that is not served.
    os.makedirs(os.path.join(work, 'files'))
    for kind in ('stl', 'ply', 'obj', 'gltf'):
        model_files.write_model(os.path.join(work, 'files'), MODEL, kind, model_files.two_part_model())
    native_pictures.msh_convert(given_file(f'{MODEL}.stl'), given_file(f'{MODEL}.msh'))
    # 39 600 triangles: each pass more vertices than the page draws at once.
    model_files.write_model(os.path.join(work, 'files'), LARGE, 'stl',
                            [model_files.Part(*model_files.sphere((0.6, 0.4, 1.0), 200))])
    model_files.write_model(os.path.join(work, 'files'), FAN, 'stl', model_files.wavy_fan(FAN_TRIANGLES))
    os.makedirs(os.path.join(work, 'downloads'))
    os.makedirs(os.path.join(work, 'pictures'))
    server = PageServer(served)
    browser = devtools.Browser()
    browser.send('Browser.setDownloadBehavior', behavior='allow', downloadPath=os.path.join(work, 'downloads'))


def tearDownModule():
    if browser:
        browser.close()
    if server:
        server.close()
    if work:
        shutil.rmtree(work, ignore_errors=True)


def given_file(name):
    return os.path.join(work, 'files', name)


@functools.lru_cache(maxsize=None)
def viewer_after(keys):
    return native_pictures.viewer_after(list(keys))


@functools.lru_cache(maxsize=None)
def msh_render(path):
    return native_pictures.msh_render(path, os.path.join(work, 'pictures'))


@functools.lru_cache(maxsize=None)
def cylinder_render(*options):
    """The shipped cylinder as msh render draws it: a mesh file is drawn as
    it is, as the viewer shows it."""
    return native_pictures.msh_render(native_pictures.SHIPPED_MESH, os.path.join(work, 'pictures'), options)


class PageView:
    """One tab on the page: its status line, its canvas, keys, files."""

    def __init__(self, tab):
        self.tab = tab

    def status(self):
        # Null-safe: the page may still be loading.
        return self.tab.evaluate("(() => { const s = document.getElementById('status');"
                                 " return s ? {opens: Number(s.dataset.opens || 0), state: s.dataset.state || '',"
                                 " text: s.textContent} : {opens: 0, state: '', text: ''}; })()")

    def wait_for_open(self, after_opens, name=None, timeout=TIMEOUT):
        """The status once an open attempt after after_opens has ended (and,
        with name, one whose line names it), or the last one seen."""
        last = {}

        def ended():
            last.update(self.status())
            return (last['opens'] > after_opens and last['state'] in ('shown', 'refused')
                    and (name is None or name in last['text']))

        wait_until(ended, timeout)
        return last

    def canvas_shot(self):
        box = self.tab.evaluate("(() => { const c = document.getElementById('canvas');"
                                " const r = c.getBoundingClientRect();"
                                " return [r.left + c.clientLeft + scrollX, r.top + c.clientTop + scrollY,"
                                " c.clientWidth, c.clientHeight]; })()")
        shot = self.tab.send('Page.captureScreenshot', format='png',
                             clip={'x': box[0], 'y': box[1], 'width': box[2], 'height': box[3], 'scale': 1})
        return pictures.from_png(base64.b64decode(shot['data']))

    def wait_for_picture(self, differs_from):
        """The canvas once differs_from(shot) is None, else the last shot and
        what differed."""
        last = [None, None]

        def shown():
            last[0] = self.canvas_shot()
            last[1] = differs_from(last[0])
            return last[1] is None

        wait_until(shown, TIMEOUT, interval=0.1)
        return last[0], last[1]

    def press(self, *keys):
        for key in keys:
            name, code = KEYS[key]
            for kind in ('rawKeyDown', 'keyUp'):
                self.tab.send('Input.dispatchKeyEvent', type=kind, key=name, code=name, windowsVirtualKeyCode=code,
                              nativeVirtualKeyCode=code)

    def focused(self):
        return self.tab.evaluate('document.activeElement ? document.activeElement.id : ""')

    def centre_of(self, element_id):
        return self.tab.evaluate(f"(() => {{ const r = document.getElementById('{element_id}')"
                                 ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")

    def click(self, element_id):
        x, y = self.centre_of(element_id)
        for kind in ('mousePressed', 'mouseReleased'):
            self.tab.send('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left', clickCount=1)

    def choose_files(self, paths):
        """As a user picks them in #file's dialog."""
        self.tab.send('DOM.setFileInputFiles', files=paths, objectId=self.tab.object_of("document.getElementById('file')"))

    def drop_files(self, paths):
        """As a user drags them from a file manager onto the canvas."""
        x, y = self.centre_of('canvas')
        data = {'items': [], 'files': paths, 'dragOperationsMask': 1}
        for kind in ('dragEnter', 'dragOver', 'drop'):
            self.tab.send('Input.dispatchDragEvent', type=kind, x=x, y=y, data=data)


class PageTest(unittest.TestCase):
    """Each test on a tab of its own, whose every request, its workers' too,
    must have gone to the test's server."""

    def setUp(self):
        self.tab = None

    def tearDown(self):
        self.close_tab()

    def close_tab(self):
        """Closes the test's tab, failing when it sent a request elsewhere."""
        if not self.tab:
            return
        tab, self.tab = self.tab, None
        try:
            self.assertEqual(tab.unwatched_workers, [], 'workers whose requests could not be seen')
            elsewhere = [url for url in self.requested(tab) if not self.served_here(url)]
            self.assertEqual(elsewhere, [], 'requests that went to another host')
        finally:
            tab.close()

    @staticmethod
    def requested(tab):
        return [event['request']['url'] for event in tab.events('Network.requestWillBeSent')]

    @staticmethod
    def served_here(url):
        parts = urllib.parse.urlsplit(url)
        return parts.scheme in ('data', 'blob') or (parts.scheme == 'http' and parts.netloc == server.host)

    def open_page(self, query='', path='index.html', in_browser=None):
        """A new tab on the page at path (of the module's browser, or
        in_browser), VIEW CSS pixels a pixel each; returns it once its
        start-up open has ended (a query's open is the test's to wait
        for). A table's case closes the tab of the one before."""
        self.close_tab()
        self.tab = (in_browser or browser).new_tab()
        self.tab.follow_workers()
        for domain in ('Page', 'Network', 'Runtime'):
            self.tab.send(f'{domain}.enable')
        self.tab.send('Emulation.setDeviceMetricsOverride', width=VIEW[0], height=VIEW[1], deviceScaleFactor=1,
                      mobile=False)
        self.tab.send('Page.navigate', url=server.url(path + query))
        page = PageView(self.tab)
        if not query:
            status = page.wait_for_open(0)
            self.assertEqual(status.get('state'), 'shown', f'the start-up: {status}')
        return page

    def check_picture(self, page, reference, compare, what):
        """Waits for the canvas to show reference (as compare judges, less
        the focus ring's frame); keeps both pictures in the failures' folder
        when it does not."""
        shot, difference = page.wait_for_picture(
            lambda s: compare(pictures.inner(reference, FOCUS_RING), pictures.inner(s, FOCUS_RING)))
        if difference:
            self.fail(f'{what}: {difference} (pictures: {self.keep(what, expected=reference, shown=shot)})')
        return shot

    def keep(self, what, **named_pictures):
        """Saves a failed check's pictures, named after the test and the
        check; returns their paths."""
        stem = self.id().split('.', 1)[1] + '-' + re.sub('[^A-Za-z0-9]+', '-', what).strip('-')
        return ' '.join(pictures.keep(stem, name, picture) for name, picture in named_pictures.items())

    def open_file(self, page, paths, expect_state, name):
        before = page.status()['opens']
        page.choose_files(paths)
        status = page.wait_for_open(before)
        self.assertEqual(status.get('state'), expect_state, status)
        self.assertIn(name, status['text'])
        return status


class FirstFrame(PageTest):
    def test_the_shipped_cylinder_as_the_native_viewer_shows_it(self):
        page = self.open_page()
        self.check_picture(page, viewer_after(()), pictures.rasterised_difference, 'the first frame')


class Keys(PageTest):
    # The cylinder looks the same at every yaw, so every case tilts it too;
    # each ends at another view.
    TURNS = [
        ('tilted, then turned right', ('Down', 'Down', 'Right', 'Right', 'Right')),
        ('tilted back past zero, then turned left', ('Up', 'Up', 'Up', 'Left', 'Left')),
        ('turned, then tilted', ('Right', 'Right', 'Down')),
    ]

    def test_arrows_turn_it_as_the_native_viewer(self):
        for case, keys in self.TURNS:
            with self.subTest(case):
                page = self.open_page()
                page.tab.evaluate("document.getElementById('canvas').focus()")
                page.press(*keys)
                self.check_picture(page, viewer_after(keys), pictures.rasterised_difference, ' '.join(keys))
                self.close_tab()

    def test_escape_leaves_it_turning(self):
        page = self.open_page()
        page.tab.evaluate("document.getElementById('canvas').focus()")
        page.press('Down', 'Escape', 'Down')
        self.check_picture(page, viewer_after(('Down', 'Down')), pictures.rasterised_difference, 'Down Escape Down')

    def test_tab_moves_the_focus_on_and_a_click_brings_it_back(self):
        page = self.open_page()
        page.tab.evaluate("document.getElementById('canvas').focus()")
        page.press('Down', 'Tab')
        self.assertTrue(wait_until(lambda: page.focused() != 'canvas', TIMEOUT), 'the canvas kept the focus')
        page.click('canvas')
        self.assertTrue(wait_until(lambda: page.focused() == 'canvas', TIMEOUT), 'a click did not focus the canvas')
        page.press('Down')
        self.check_picture(page, viewer_after(('Down', 'Down')), pictures.rasterised_difference, 'Down Tab Down')


class OpeningFiles(PageTest):
    KINDS = [('STL', [f'{MODEL}.stl']), ('PLY', [f'{MODEL}.ply']), ('OBJ', [f'{MODEL}.obj']),
             ('glTF with its .bin', [f'{MODEL}.gltf', f'{MODEL}.bin']), ('a mesh file', [f'{MODEL}.msh']),
             ('a larger STL', [f'{LARGE}.stl'])]

    def test_each_kind_draws_as_msh_render_does(self):
        for case, names in self.KINDS:
            with self.subTest(case):
                page = self.open_page()
                paths = [given_file(name) for name in names]
                self.open_file(page, paths, 'shown', names[0])
                self.check_picture(page, msh_render(paths[0]), pictures.rasterised_difference, names[0])
                self.close_tab()

    def test_a_dropped_file_opens_as_a_chosen_one(self):
        page = self.open_page()
        before = page.status()['opens']
        page.drop_files([given_file(f'{MODEL}.stl')])
        status = page.wait_for_open(before)
        self.assertEqual(status.get('state'), 'shown', status)
        self.assertIn(f'{MODEL}.stl', status['text'])
        self.check_picture(page, msh_render(given_file(f'{MODEL}.stl')), pictures.rasterised_difference, 'dropped')


class RefusedFiles(PageTest):
    # Each after a model was opened, which must stay on screen as it was.
    # (case, the files given, the first one's bytes or None for a file written before, said in the line)
    REFUSED = [
        ('a glTF without its .bin', [f'{MODEL}.gltf'], None, f'{MODEL}.bin'),
        # Its count says 972 triangles; it ends in the sixth.
        ('a binary STL cut short', ['cut.stl'], model_files.binary_stl(model_files.two_part_model())[:84 + 50 * 5 + 20],
         'header says 972 triangles'),
        ('a binary STL whose header says more than it holds', ['claims.stl'],
         model_files.binary_stl(model_files.two_part_model())[:80] + struct.pack('<I', 100_000_000) + bytes(100),
         'header says 100000000 triangles'),
        ('a damaged glTF', ['damaged.gltf'], b'{"asset": {"version": "2.0"}, "meshes": [', 'cannot read it'),
        # Three real corners, and 150 million positions of no bytes: zeros, as glTF has it.
        ('a glTF whose counts pass the limit', ['zeros.gltf'], model_files.gltf_of_zeros(150_000_000), 'accessors hold'),
        # 364 bytes that declare 100 million doubles; 520 KB whose points inflate to 384 MiB.
        ('an FBX whose compressed array declares too much', ['declares.fbx'], model_files.fbx_declaring(100_000_000),
         'its compressed arrays declare arrays of 1526 MiB, more than the 256 MiB that the page opens'),
        ('a VTP whose compressed array inflates too far', ['inflates.vtp'], model_files.vtp_bomb(384),
         'its compressed arrays inflate to more than the 256 MiB that the page opens'),
        # 187 KB: 4000 blocks of 8 KiB, whose joining copies 61 GiB.
        ('a VTP whose compressed array is cut into many blocks', ['blocks.vtp'], model_files.vtp_of_blocks(4000, 8),
         'its compressed arrays are cut into so many blocks that joining them would copy more than 32 times the 256 MiB '
         'that the page opens'),
        # 3.8 MB: 40 000 vertices, and 100 000 lists after them, each joined on by copying them all (89 GiB).
        ('an AMF whose vertices are cut into many lists', ['lists.amf'], model_files.amf_of_lists(40_000, 100_000),
         "its meshes' vertices are cut into so many lists that joining them would copy more than 32 times the 256 MiB "
         'that the page opens'),
        # A few hundred bytes each, whose counts declare far more than they hold.
        ('a legacy VTK whose points are declared only', ['declares.vtk'], model_files.vtk_declaring(60_000_000),
         'its counts declare arrays of 687 MiB, more than the 256 MiB that the page opens'),
        ('a legacy VTK whose count is no number', ['nowhere.vtk'], model_files.vtk_declaring('many'),
         'cannot read it: a count in it is not a number of items'),
        ('a VTP whose piece declares its points only', ['declares.vtp'], model_files.vtp_declaring(3, 100_000_000),
         'its counts declare arrays of 1145 MiB, more than the 256 MiB that the page opens'),
        ('a USD crate whose fields are declared only', ['declares.usdc'], model_files.usdc_declaring(10_000_000),
         'its tables and values declare 766 MiB, more than the 256 MiB that the page opens'),
        ('a USD crate whose array value is declared only', ['array.usdc'], model_files.usdc_array_of(100_000_000),
         'its tables and values declare 787 MiB, more than the 256 MiB that the page opens'),
        ('a glTF whose meshopt view is declared only', ['meshopt.gltf'], model_files.meshopt_gltf(100_000_000, 4),
         'its meshopt buffer views decode to 382 MiB, more than the 256 MiB that the page opens'),
        ('a glTF whose Draco mesh declares its points only', ['draco.gltf'], model_files.draco_gltf(20_000_000),
         'its Draco mesh says 20000000 vertices, more than the 9000000 that the page takes'),
        ('a USDA face of more corners than it lists', ['face.usda'], model_files.usda_face_of(10_000_000),
         'cannot read it: its faces count 10000000 corners, more than the 3 that its indices list'),
        ('a Collada polygon of more corners than it lists', ['polygon.dae'], model_files.collada_polygon_of(10_000_000),
         'its polygons count 10000000 corners, more than the 3 that they list'),
        # 284 KB: a thousand frames of one vertex, and 20 000 triangles on it.
        ('an MD2 of many frames of many triangles', ['frames.md2'], model_files.md2_of(1000, 20_000),
         "its frames' triangles make 1374 MiB, more than the 256 MiB that the page opens"),
        ('a glTF nested too deeply', ['nested.gltf'], model_files.nested_gltf(100_000), 'it is nested too deeply'),
        ('a binary PLY cut short', ['short.ply'], model_files.cut_binary_ply(1000, 10),
         'cannot read it: it is damaged or cut short: it declares data that it does not hold'),
        ('an unsupported kind', ['points.xyz'], b'0 0 0\n1 0 0\n0 1 0\n',
         'points.xyz: the page opens no model of this kind; it opens .msh, .stl, .obj, .ply, .gltf, .glb, .3mf, '
         '.fbx, .dae, .kmz, .3ds, .wrl, .amf, .vtk, .vtp, .lwo, .md2, .usdz, .usda, .usdc, .usd'),
        ('an empty file', ['empty.stl'], b'', 'empty'),
        # Sparse: refused by its size, before a byte of it is read.
        ('a file over 256 MiB', ['huge.stl'], OVER_THE_SIZE_LIMIT, '256 MiB'),
        ('two models at once', [f'{MODEL}.stl', f'{MODEL}.ply'], None, f'{MODEL}.ply'),
    ]

    def test_each_shows_its_line_and_leaves_the_last_model(self):
        for case, names, content, said in self.REFUSED:
            with self.subTest(case):
                if content is OVER_THE_SIZE_LIMIT:
                    with open(given_file(names[0]), 'wb') as file:
                        file.truncate(256 * 1024 * 1024 + 1)
                elif content is not None:
                    with open(given_file(names[0]), 'wb') as file:
                        file.write(content)
                page = self.open_page()
                model = given_file(f'{MODEL}.msh')  # opened without the import worker
                self.open_file(page, [model], 'shown', f'{MODEL}.msh')
                shown = self.check_picture(page, msh_render(model), pictures.rasterised_difference, 'the model')
                status = self.open_file(page, [given_file(name) for name in names], 'refused', names[0])
                self.assertIn(said, status['text'])
                self.check_picture(page, shown, pictures.difference, f'after {case}')
                self.close_tab()


class AddressedModels(PageTest):
    def test_a_model_beside_the_page_or_below_it_opens(self):
        for name in (f'{MODEL}.stl', f'models/{MODEL}.gltf'):
            with self.subTest(name):
                page = self.open_page('?model=' + urllib.parse.quote(name))
                status = page.wait_for_open(0, os.path.basename(name))
                self.assertEqual(status.get('state'), 'shown', status)
                served = os.path.join(work, 'site', name)
                self.check_picture(page, msh_render(served), pictures.rasterised_difference, name)
                self.close_tab()

    def test_a_name_with_a_percent_sign_gets_its_line(self):
        page = self.open_page('?model=' + urllib.parse.quote('100%.stl'))
        status = page.wait_for_open(0, '100%.stl')
        self.assertEqual(status.get('state'), 'refused', status)
        self.assertIn('404', status['text'])

    def test_a_model_on_another_host_is_refused_and_the_cylinder_stays(self):
        for address in (f'http://127.0.0.2:{server.host.split(":")[1]}/x.stl', '//other.invalid/x.stl'):
            with self.subTest(address):
                page = self.open_page('?model=' + urllib.parse.quote(address, safe=':/'))
                status = page.wait_for_open(0, 'x.stl')
                self.assertEqual(status.get('state'), 'refused', status)
                self.check_picture(page, viewer_after(()), pictures.rasterised_difference, 'the cylinder')
                self.close_tab()


class AddressedOutsideThePagesFolder(PageTest):
    """A page below the site's root opens models of its own folder or below
    it only, however the climb out is written."""

    CLIMBS = ['../other/x.stl', '/other/x.stl', '%2e%2e/other/x.stl', '..%2fother%2fx.stl', '..%5Cother%5Cx.stl']

    def test_a_model_outside_it_is_refused_and_the_cylinder_stays(self):
        site = os.path.join(work, 'site')
        shutil.copytree(PAGE, os.path.join(site, 'page'))
        os.makedirs(os.path.join(site, 'other'))
        model_files.write_model(os.path.join(site, 'other'), 'x', 'stl', model_files.two_part_model())
        for name in self.CLIMBS:
            with self.subTest(name):
                # As written: the page decodes the query's value once.
                page = self.open_page('?model=' + urllib.parse.quote(name, safe='/%'), path='page/index.html')
                status = page.wait_for_open(0)
                self.assertEqual(status.get('state'), 'refused', status)
                self.assertIn('its own folder or below it only', status['text'])
                self.check_picture(page, viewer_after(()), pictures.rasterised_difference, 'the cylinder')
                self.close_tab()


def renderers_peak_kib(chromium):
    """The peak resident memory of chromium's renderer processes (the page's
    worker is in its tab's), in all; a process may end as it is read."""
    peak = 0
    for process in chromium.send('SystemInfo.getProcessInfo')['processInfo']:
        if process['type'] != 'renderer':
            continue
        try:
            with open(f"/proc/{process['id']}/status") as status:
                peak += next(int(line.split()[1]) for line in status if line.startswith('VmHWM:'))
        except (OSError, StopIteration):
            pass
    return peak


class ZipBombs(PageTest):
    """Zip archives small on disk that inflate far past the page's limit for
    a file, each in a browser of its own whose renderers' peak memory is
    held: their entries declaring so, or lying about it."""

    MIB = 1024 * 1024
    INFLATED_MIB = 384
    BOMBS = [('honest.kmz', None, 'its zip entries declare 385 MiB, more than the 256 MiB that the page opens'),
             ('lying.kmz', 1000, 'its zip entries inflate to more than the 256 MiB that the page opens'),
             ('honest.3mf', None, 'its zip entries declare 385 MiB, more than the 256 MiB that the page opens'),
             ('lying.3mf', 1000, 'its zip entries inflate to more than the 256 MiB that the page opens')]

    @classmethod
    def setUpClass(cls):
        for name, declared, _ in cls.BOMBS:
            bomb = model_files.zip_bomb(name.rsplit('.', 1)[1], cls.INFLATED_MIB, declared)
            for folder in (os.path.join(work, 'files'), os.path.join(work, 'site')):
                with open(os.path.join(folder, name), 'wb') as file:
                    file.write(bomb)

    def check_refused(self, chromium, page, name, said, shown, open_it):
        before = renderers_peak_kib(chromium)
        opens = page.status()['opens']
        open_it()
        status = page.wait_for_open(opens, name)
        self.assertEqual(status.get('state'), 'refused', status)
        self.assertIn(f'{name}: {said}', status['text'])
        self.check_picture(page, shown, pictures.difference, f'after {name}')
        grown = (renderers_peak_kib(chromium) - before) * 1024
        self.assertLess(grown, 256 * self.MIB, f'the renderers grew by {grown // self.MIB} MiB at their peak')

    @contextlib.contextmanager
    def browser_of_its_own(self):
        chromium = devtools.Browser()
        try:
            yield chromium
        finally:
            try:
                self.close_tab()
            finally:
                chromium.close()

    def test_each_is_refused_by_its_line_picked_or_addressed_and_the_model_stays(self):
        for name, _, said in self.BOMBS:
            with self.subTest(f'{name}, picked'), self.browser_of_its_own() as chromium:
                page = self.open_page(in_browser=chromium)
                model = given_file(f'{MODEL}.msh')
                self.open_file(page, [model], 'shown', f'{MODEL}.msh')
                shown = self.check_picture(page, msh_render(model), pictures.rasterised_difference, 'the model')
                self.check_refused(chromium, page, name, said, shown, lambda: page.choose_files([given_file(name)]))
            with self.subTest(f'{name}, addressed'), self.browser_of_its_own() as chromium:
                page = self.open_page(in_browser=chromium)
                shown = self.check_picture(page, viewer_after(()), pictures.rasterised_difference, 'the cylinder')
                address = server.url(f'index.html?model={name}')
                self.check_refused(chromium, page, name, said, shown, lambda: page.tab.send('Page.navigate', url=address))


class DeclaredCounts(ZipBombs):
    """Small files whose counts make a loader take far past the page's
    limit for a file before it finds that they hold nothing, held as the
    zip bombs are: a USD crate's fields (the renderers grew by 692 MiB
    before they were held) and a crate's array value (398 MiB), a meshopt
    view's elements (398 MiB), a USDA face's corners (2.6 GiB), a Collada
    polygon's (2.5 GiB), an MD2's frames of its triangles (1.4 GiB), an
    FBX's compressed booleans, each an element of a plain array (1.0 GiB)."""

    BOMBS = [('fields.usdc', model_files.usdc_declaring(10_000_000),
              'its tables and values declare 766 MiB, more than the 256 MiB that the page opens'),
             ('array.usdc', model_files.usdc_array_of(100_000_000),
              'its tables and values declare 787 MiB, more than the 256 MiB that the page opens'),
             ('meshopt.gltf', model_files.meshopt_gltf(100_000_000, 4),
              'its meshopt buffer views decode to 382 MiB, more than the 256 MiB that the page opens'),
             ('face.usda', model_files.usda_face_of(10_000_000),
              'cannot read it: its faces count 10000000 corners, more than the 3 that its indices list'),
             ('polygon.dae', model_files.collada_polygon_of(10_000_000),
              'its polygons count 10000000 corners, more than the 3 that they list'),
             ('frames.md2', model_files.md2_of(1000, 20_000),
              "its frames' triangles make 1374 MiB, more than the 256 MiB that the page opens"),
             ('booleans.fbx', model_files.fbx_declaring(100_000_000, b'b'),
              'its compressed arrays declare arrays of 859 MiB, more than the 256 MiB that the page opens')]

    @classmethod
    def setUpClass(cls):
        for name, content, _ in cls.BOMBS:
            for folder in (os.path.join(work, 'files'), os.path.join(work, 'site')):
                with open(os.path.join(folder, name), 'wb') as file:
                    file.write(content)


class OneOpenAtATime(PageTest):
    def test_a_refusal_while_a_model_is_read_stays_the_last_line(self):
        page = self.open_page()
        before = page.status()['opens']
        page.choose_files([given_file(f'{LARGE}.stl')])
        page.choose_files([given_file(f'{MODEL}.stl'), given_file(f'{MODEL}.ply')])
        # Two attempts end: the large sphere's (set aside, or shown when it was quicker) and the refusal.
        wait_until(lambda: page.status()['opens'] >= before + 2, TIMEOUT)
        status = page.wait_for_open(before + 1)
        self.assertEqual(status.get('state'), 'refused', status)
        self.assertIn('two models', status['text'])

    def test_the_model_opened_last_is_the_one_shown(self):
        page = self.open_page()
        before = page.status()['opens']
        page.choose_files([given_file(f'{LARGE}.stl')])
        page.choose_files([given_file(f'{MODEL}.ply')])
        wait_until(lambda: page.status()['opens'] >= before + 2, TIMEOUT)
        status = page.wait_for_open(before + 1)
        self.assertEqual(status.get('state'), 'shown', status)
        self.assertIn(f'{MODEL}.ply', status['text'])
        self.check_picture(page, msh_render(given_file(f'{MODEL}.ply')), pictures.rasterised_difference, 'the last')


class Responsiveness(PageTest):
    # From now until the next open ends: its milliseconds, the first line of
    # the smooth normals, and the page's tasks over 50 ms (the least the
    # browser counts) that began before the model was shown; its frames,
    # drawn after, are no part of the open.
    WATCH_OPEN = ("(() => { if (!PerformanceObserver.supportedEntryTypes.includes('longtask')) return false;"
                  " const status = document.getElementById('status'), before = Number(status.dataset.opens);"
                  " const open = window.watchedOpen = {start: performance.now(), normals: null, shown: null, tasks: []};"
                  " open.watch = new PerformanceObserver((list) => open.tasks.push(...list.getEntries()));"
                  " open.watch.observe({type: 'longtask'});"
                  " new MutationObserver((_, observer) => {"
                  " if (open.normals === null && status.textContent.includes('smooth normals')) open.normals = performance.now();"
                  " if (Number(status.dataset.opens) > before) { open.shown = performance.now(); observer.disconnect(); } })"
                  ".observe(status, {attributes: true, childList: true, characterData: true, subtree: true});"
                  " return true; })()")
    # Once the open has ended, and a frame after it: its times in milliseconds.
    OPEN_TIMES = ("new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => {"
                  " const open = watchedOpen; open.tasks.push(...open.watch.takeRecords());"
                  " const placing = open.tasks.filter((task) => task.startTime < open.shown);"
                  " resolve({open: open.shown - open.start, normals: open.normals && open.shown - open.normals,"
                  " longestTask: Math.max(0, ...placing.map((task) => task.duration))}); }, 0)))")

    def test_the_page_answers_while_a_model_is_placed(self):
        page = self.open_page()
        before = page.status()['opens']
        self.assertTrue(page.tab.evaluate(self.WATCH_OPEN), 'this Chromium reports no long tasks')
        page.choose_files([given_file(f'{FAN}.stl')])
        status = page.wait_for_open(before, timeout=FAN_TIMEOUT)
        self.assertEqual(status.get('state'), 'shown', status)
        self.assertIn(f'{FAN_TRIANGLES:,}'.replace(',', ' ') + ' triangles', status['text'])
        times = page.tab.evaluate(self.OPEN_TIMES)
        self.assertLess(times['longestTask'], MOST_OF_THE_OPEN_A_TASK_TAKES * times['open'],
                        f'one task of the page\'s thread held it that long: do the import steps run on it? {times}')
        self.assertGreater(times['normals'] or 0, LEAST_OF_THE_OPEN_THE_STEPS_TAKE * times['open'],
                           f'the steps are too little of the fan\'s open to tell where they run: {times}')


class WhereThePageCannotRun(unittest.TestCase):
    """The two places the viewer cannot start say so on the page."""

    def status_text_in(self, chosen_browser, url):
        tab = chosen_browser.new_tab()
        try:
            tab.send('Page.navigate', url=url)
            status = PageView(tab)
            wait_until(lambda: status.status()['state'] == 'refused', TIMEOUT)
            return status.status()
        finally:
            tab.close()

    def test_opened_as_a_file_it_says_to_serve_it(self):
        status = self.status_text_in(browser, 'file://' + os.path.join(PAGE, 'index.html'))
        self.assertEqual(status['state'], 'refused', status)
        self.assertIn('must be served', status['text'])

    def test_a_viewer_that_cannot_start_says_so(self):
        broken = os.path.join(work, 'site', 'broken')
        shutil.copytree(PAGE, broken)
        with open(os.path.join(broken, 'cylinder.msh'), 'r+b') as mesh:
            mesh.truncate(100)
        status = self.status_text_in(browser, server.url('broken/index.html'))
        self.assertEqual(status['state'], 'refused', status)
        self.assertIn('could not start', status['text'])

    def test_without_webgl_it_says_so(self):
        no_webgl = devtools.Browser(flags=['--disable-3d-apis'])
        try:
            status = self.status_text_in(no_webgl, server.url('index.html'))
        finally:
            no_webgl.close()
        self.assertEqual(status['state'], 'refused', status)
        self.assertIn('no WebGL', status['text'])


class Controls(PageTest):
    # As a user's pick in a colour dialog or a size control ends: input, then change.
    SET = ("(() => {{ const control = document.getElementById('{id}'); control.value = '{value}';"
           " for (const kind of ['input', 'change']) control.dispatchEvent(new Event(kind, {{bubbles: true}})); }})()")

    def test_band_colours_recolour_it_as_msh_render_bands_does(self):
        colours = {'dark': '#203040', 'middle': '#30a050', 'bright': '#f0e0c0'}
        page = self.open_page()
        for control, colour in colours.items():
            page.tab.evaluate(self.SET.format(id=control, value=colour))
        expected = cylinder_render('--bands', ','.join(colours.values()))
        self.check_picture(page, expected, pictures.rasterised_difference, 'the bands')

    def test_a_drag_turns_it_a_step_every_ten_pixels(self):
        page = self.open_page()
        x, y = page.centre_of('canvas')
        # 25 px left and 34 down: two steps of Left and three of Down, the rest short of a step.
        path = [(x, y), (x - 12, y + 20), (x - 25, y + 34)]
        page.tab.send('Input.dispatchMouseEvent', type='mousePressed', x=x, y=y, button='left', buttons=1, clickCount=1)
        for px, py in path[1:]:
            page.tab.send('Input.dispatchMouseEvent', type='mouseMoved', x=px, y=py, button='left', buttons=1)
        page.tab.send('Input.dispatchMouseEvent', type='mouseReleased', x=path[-1][0], y=path[-1][1], button='left',
                      buttons=0, clickCount=1)
        expected = viewer_after(('Left', 'Left', 'Down', 'Down', 'Down'))
        self.check_picture(page, expected, pictures.rasterised_difference, 'after the drag')

    def test_a_larger_canvas_draws_as_msh_render_of_that_size(self):
        page = self.open_page()
        page.tab.evaluate(self.SET.format(id='size', value='800'))
        self.check_picture(page, cylinder_render('--size', '800x800'), pictures.rasterised_difference, '800 x 800')


class Saving(PageTest):
    CASES = [('the shipped cylinder', None, 'cylinder.png'), ('an opened model', f'{MODEL}.msh', f'{MODEL}.png')]

    def test_the_saved_png_is_what_the_canvas_shows(self):
        downloads = os.path.join(work, 'downloads')
        for case, model, saved in self.CASES:
            with self.subTest(case):
                page = self.open_page()
                reference = viewer_after(())
                if model:
                    self.open_file(page, [given_file(model)], 'shown', model)
                    reference = msh_render(given_file(model))
                shown = self.check_picture(page, reference, pictures.rasterised_difference, 'before saving')
                path = os.path.join(downloads, saved)
                if os.path.exists(path):
                    os.remove(path)
                page.click('save')
                # Chromium writes a download under another name and renames it once whole.
                self.assertTrue(wait_until(lambda: os.path.exists(path), TIMEOUT), f'no {saved} in {os.listdir(downloads)}')
                with open(path, 'rb') as file:
                    picture = pictures.from_png(file.read())
                difference = pictures.difference(pictures.inner(shown, FOCUS_RING),
                                                 pictures.inner(picture, FOCUS_RING))
                if difference:
                    self.fail(f'{saved}: {difference} (pictures: {self.keep(saved, shown=shown, saved=picture)})')
                self.close_tab()


if __name__ == '__main__':
    unittest.main()
