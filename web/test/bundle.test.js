// The built folder's import worker, run as a browser runs it: a classic
// script whose onmessage takes a job (here in node, with the few globals a
// worker has and node lacks), with the model steps' module that
// scripts/build-web.sh builds, the folder served over HTTP as a browser
// would fetch it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const web = fileURLToPath(new URL('..', import.meta.url));
const stepsBuild = join(web, '..', 'build-web', 'module', 'app');
const STEPS_FILES = ['quillmere-steps.js', 'quillmere-steps.wasm'];
const withoutSteps = STEPS_FILES.every((file) => existsSync(join(stepsBuild, file)))
    ? false : `no model steps' module in ${stepsBuild}: scripts/build-web.sh builds it`;
const TRIANGLE_BYTES = 120;
let outDir;
let server;
let posted;

// The folder's files, as a static server gives them.
function serve(folder) {
    const types = { '.js': 'text/javascript', '.wasm': 'application/wasm' };
    return new Promise((resolve) => {
        const served = createServer((request, response) => {
            const file = join(folder, basename(new URL(request.url, 'http://x/').pathname));
            if (!existsSync(file)) return response.writeHead(404).end();
            response.writeHead(200, { 'Content-Type': types[file.slice(file.lastIndexOf('.'))] ?? 'application/octet-stream' });
            response.end(readFileSync(file));
        });
        served.listen(0, '127.0.0.1', () => resolve(served));
    });
}

before(async () => {
    outDir = mkdtempSync(join(tmpdir(), 'quillmere-page-'));
    execFileSync(process.execPath, [join(web, 'build-page.mjs'), outDir]);
    if (!withoutSteps) for (const file of STEPS_FILES) copyFileSync(join(stepsBuild, file), join(outDir, file));
    server = await serve(outDir);
    globalThis.self = globalThis;
    globalThis.location = { href: `http://127.0.0.1:${server.address().port}/import-worker.js` };
    globalThis.importScripts = (name) => vm.runInThisContext(readFileSync(join(outDir, name), 'utf8'));
    globalThis.ProgressEvent ??= class extends Event {
        constructor(type, init = {}) {
            super(type);
            Object.assign(this, init);
        }
    };
    globalThis.postMessage = (message) => posted.push(message);
    globalThis.addEventListener = () => {};  // the worker's last-resort error handlers stay unused
    vm.runInThisContext(readFileSync(join(outDir, 'import-worker.js'), 'utf8'));
});

after(() => {
    server?.close();
    rmSync(outDir, { recursive: true, force: true });
});

// The worker's one outcome of job, once it is posted.
async function run(job) {
    posted = [];
    self.onmessage({ data: { files: [], mostTriangles: 100, ...job } });
    for (let waited = 0; waited < 10000 && !posted.some((m) => !('progress' in m)); waited += 10) {
        await new Promise((resolve) => setTimeout(resolve, 10));
    }
    return posted.find((message) => !('progress' in message));
}

const STL = 'solid t\nfacet normal 0 0 1 outer loop vertex 0 0 0 vertex 1 0 0 vertex 0 1 0 endloop endfacet\nendsolid t\n';
const AMF = `<amf><object id="0"><mesh><vertices>
  <vertex><coordinates><x>0</x><y>0</y><z>0</z></coordinates></vertex>
  <vertex><coordinates><x>1</x><y>0</y><z>0</z></coordinates></vertex>
  <vertex><coordinates><x>0</x><y>1</y><z>0</z></coordinates></vertex>
</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume></mesh></object></amf>`;
const gltf = (uri) => JSON.stringify({
    asset: { version: '2.0' }, scenes: [{ nodes: [0] }], nodes: [{ mesh: 0 }],
    meshes: [{ primitives: [{ attributes: { POSITION: 0 } }] }],
    accessors: [{ bufferView: 0, componentType: 5126, count: 3, type: 'VEC3', min: [0, 0, 0], max: [1, 1, 0] }],
    bufferViews: [{ buffer: 0, byteLength: 36 }], buffers: [{ uri, byteLength: 36 }],
});
const TRIANGLE = new Blob([new Float32Array([0, 0, 0, 1, 0, 0, 0, 1, 0])]);

test('the folder holds the page, its scripts and the Draco decoder', () => {
    for (const file of ['index.html', 'page.js', 'import-worker.js', 'draco/draco_wasm_wrapper.js', 'draco/draco_decoder.wasm']) {
        assert.ok(existsSync(join(outDir, file)), file);
    }
});

test('the bundled worker reads models and the files they name, and refuses what it must', { skip: withoutSteps }, async () => {
    const cases = [
        [{ name: 't.stl', model: new Blob([STL]) }, { triangles: 1 }],
        [{ name: 't.amf', model: new Blob([AMF]) }, { triangles: 1 }],
        [{ name: 'a.gltf', model: new Blob([gltf('a.bin')]), files: [{ path: 'a.bin', blob: TRIANGLE }] }, { triangles: 1 }],
        [{ name: 'a.gltf', model: new Blob([gltf('a.bin')]) }, { refusal: 'it names a.bin, which was not given with it' }],
        [{ name: 'a.gltf', model: new Blob([gltf('../a.bin')]), files: [{ path: 'a.bin', blob: TRIANGLE }] },
         { refusal: 'it names ../a.bin, outside its folder' }],
        [{ name: 't.stl', model: new Blob([STL]), mostTriangles: 0 },
         { refusal: 'it has 1 triangles, more than the 0 that the page shows' }],
        [{ name: 't.amf', model: new Blob(['<amf><object>']) }, { refusal: /^cannot read it: / }],
        [{ name: 't.amf', model: new Blob(['<amf x="1></amf>']) }, { refusal: 'cannot read it: it holds no XML element' }],
        // Read, and refused by the model steps.
        [{ name: 'far.stl', model: new Blob([STL.replace('vertex 1 0 0', 'vertex 1e39 0 0')]) },
         { refusal: 'its coordinates are not all finite numbers' }],
    ];
    for (const [job, expected] of cases) {
        const outcome = await run(job);
        const label = `${job.name} ${JSON.stringify(expected)}`;
        if (expected.refusal instanceof RegExp) assert.match(outcome.refusal ?? '', expected.refusal, label);
        else if (expected.refusal) assert.equal(outcome.refusal, expected.refusal, label);
        else assert.equal((outcome.triangles?.byteLength ?? 0) / TRIANGLE_BYTES, expected.triangles, `${label}: ${outcome.refusal}`);
    }
});

test('the posted triangles are the records of the model placed as msh places it: turned up, fitted', { skip: withoutSteps }, async () => {
    const { triangles } = await run({ name: 't.stl', model: new Blob([STL]) });
    const records = new Float32Array(triangles);
    const FLOATS_PER_VERTEX = 10;  // a position and a normal of four floats, two reserved words
    // Fitted: every corner is as far from the triangle's centre, which goes
    // to the origin, so each lies where the outline (3 % larger) reaches 1.8.
    for (let vertex = 0; vertex < 3; ++vertex) {
        const [x, y, z, , nx, ny, nz] = records.subarray(vertex * FLOATS_PER_VERTEX);
        assert.ok(Math.abs(Math.hypot(x, y, z) - 1.8 / 1.03) < 1e-5, `vertex ${vertex} at ${[x, y, z]}`);
        // STL is Z-up: its face's normal, +z, is turned to point up.
        assert.deepEqual([nx, ny, nz].map((n) => Math.round(n * 1e6) / 1e6 + 0), [0, 1, 0], `vertex ${vertex}'s normal`);
    }    // Its smooth normals were made, and said so as they were, up to the whole.
    const made = posted.filter((message) => message.step === 'normals').map((message) => message.progress);
    assert.equal(made.at(-1), 1, `the normals' progress: ${made}`);
});
