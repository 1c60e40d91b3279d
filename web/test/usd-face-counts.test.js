// A USD mesh's face counts, held by the corners that its indices list
// before USD's composer builds its faces.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import '../worker-environment.js';
import { LoadingManager } from 'three';

import { loadScene } from '../import-loaders.js';
import { triangleMeshesOf } from '../scene-parts.js';

globalThis.ProgressEvent ??= class extends Event {};

// A USDA mesh of one triangle's corners whose faces count counts, with a
// subset of its first face or not.
const usda = (counts, subset = false) => `#usda 1.0
def Mesh "m" {
    point3f[] points = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]
    int[] faceVertexCounts = [${counts}]
    int[] faceVertexIndices = [0, 1, 2]
${subset ? '    def GeomSubset "s" {\n        uniform token elementType = "face"\n        int[] indices = [0]\n    }\n' : ''}}
`;
const load = (text) => loadScene('usda', `data:text/plain;base64,${Buffer.from(text).toString('base64')}`,
                                 new LoadingManager(), 3_000_000, () => {});

test('faces that count the corners listed are built, with subsets too', async () => {
    for (const subset of [false, true]) {
        assert.equal(triangleMeshesOf(await load(usda('3', subset))).triangles, 1, `subset: ${subset}`);
    }
});

test('faces that count more corners than are listed are refused before they are built', async () => {
    const cases = [['one face of 30 million corners', '30000000', false, 30000000],
                   ['faces past the list in all', '3, 1', false, 4],
                   ['a face of a subset', '30000000', true, 30000000]];
    for (const [what, counts, subset, corners] of cases) {
        await assert.rejects(load(usda(counts, subset)),
                             { message: `its faces count ${corners} corners, more than the 3 that its indices list` }, what);
    }
});
