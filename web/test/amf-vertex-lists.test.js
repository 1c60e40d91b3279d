// An AMF file's meshes, held by what AMFLoader's joining of their vertex
// lists copies before it reads them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import '../worker-environment.js';
import { zipSync } from 'three/examples/jsm/libs/fflate.module.js';

import { amfVertexListsRefusal } from '../amf-vertex-lists.js';

const MIB = 1024 * 1024;
const REFUSAL = "its meshes' vertices are cut into so many lists that joining them would copy more than 4 times the " +
                '1 MiB that the page opens';

const vertex = '<vertex><coordinates><x>0</x><y>0</y><z>0</z></coordinates></vertex>';
// A mesh of a list of that many vertices, and then of that many empty lists.
const mesh = (vertices, empties) => `<mesh><vertices>${vertex.repeat(vertices)}</vertices>${'<vertices/>'.repeat(empties)}` +
                                    '<volume><triangle><v1>0</v1><v2>0</v2><v3>0</v3></triangle></volume></mesh>';
const amf = (...meshes) => new TextEncoder().encode(
    `<?xml version="1.0"?><amf unit="millimeter">${meshes.map((m, i) => `<object id="${i}">${m}</object>`).join('')}</amf>`);

test('the joining of vertex lists is held by what it copies, in all', () => {
    // Each list copies the 3000 coordinates of the mesh so far, of 8 bytes each: 24 000 bytes.
    const cases = [
        ['a list of a thousand vertices and 200 empty ones', amf(mesh(1000, 200)), REFUSAL],
        ['the same, zipped', zipSync({ 'model.amf': amf(mesh(1000, 200)) }), REFUSAL],
        ['two meshes, each within it', amf(mesh(1000, 100), mesh(1000, 100)), REFUSAL],
        ['150 empty lists', amf(mesh(1000, 150)), null],
        ['empty lists in a mesh of no vertices, before another', amf(mesh(0, 200) + mesh(1000, 0)), null],
        ['a zip archive of no AMF', zipSync({ 'notes.txt': new TextEncoder().encode('none') }), null],
        ['a document of another kind', new TextEncoder().encode('<x3d><vertices/></x3d>'), null],
    ];
    for (const [what, file, refusal] of cases) assert.equal(amfVertexListsRefusal(file, MIB, 4), refusal, what);
});
