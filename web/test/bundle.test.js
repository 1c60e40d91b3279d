// The built folder's import worker, run as a browser runs it: a classic
// script whose onmessage takes a job (here in node, with the few globals a
// worker has and node lacks).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const web = fileURLToPath(new URL('..', import.meta.url));
let outDir;
let posted;

before(() => {
    outDir = mkdtempSync(join(tmpdir(), 'quillmere-page-'));
    execFileSync(process.execPath, [join(web, 'build-page.mjs'), outDir]);
    globalThis.self = globalThis;
    globalThis.location = { href: 'http://127.0.0.1:8080/import-worker.js' };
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

after(() => rmSync(outDir, { recursive: true, force: true }));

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
// The triangles of the parts posted, each placement counted.
const trianglesOf = (parts) => parts.reduce((sum, { positions, index }) => sum + Math.floor((index ?? positions).length / (index ? 3 : 9)), 0);
const TRIANGLE = new Blob([new Float32Array([0, 0, 0, 1, 0, 0, 0, 1, 0])]);

test('the folder holds the page, its scripts and the Draco decoder', () => {
    for (const file of ['index.html', 'page.js', 'import-worker.js', 'draco/draco_wasm_wrapper.js', 'draco/draco_decoder.wasm']) {
        assert.ok(existsSync(join(outDir, file)), file);
    }
});

test('the bundled worker reads models and the files they name, and refuses what it must', async () => {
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
    ];
    for (const [job, expected] of cases) {
        const outcome = await run(job);
        const label = `${job.name} ${JSON.stringify(expected)}`;
        if (expected.refusal instanceof RegExp) assert.match(outcome.refusal ?? '', expected.refusal, label);
        else if (expected.refusal) assert.equal(outcome.refusal, expected.refusal, label);
        else assert.equal(trianglesOf(outcome.parts ?? []), expected.triangles, `${label}: ${outcome.refusal}`);
    }
});
