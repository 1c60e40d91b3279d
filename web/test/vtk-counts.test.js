// A VTK file's counts, held by the arrays they make VTKLoader allocate
// before it reads a byte of their data.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import '../worker-environment.js';
import { LoadingManager } from 'three';

import { loadScene } from '../import-loaders.js';
import { triangleMeshesOf } from '../scene-parts.js';
import { vtkCountsRefusal } from '../vtk-counts.js';

const MIB = 1024 * 1024;
const REFUSED = (mebibytes) => `its counts declare arrays of ${mebibytes} MiB, more than the 4 MiB that the page opens`;

// A legacy binary file: its lines, each followed by its big-endian data.
function legacy(...sections) {
    const parts = [Buffer.from('# vtk DataFile Version 3.0\nmade by the tests\nBINARY\nDATASET POLYDATA\n')];
    for (const [line, values = [], type = 'float'] of sections) {
        const data = Buffer.alloc(4 * values.length);
        values.forEach((value, i) => (type === 'float' ? data.writeFloatBE(value, 4 * i) : data.writeInt32BE(value, 4 * i)));
        parts.push(Buffer.from(`${line}\n`), data, Buffer.from('\n'));
    }
    return new Uint8Array(Buffer.concat([...parts, Buffer.alloc(256)]));  // the loader reads 250 bytes at least
}
const POINTS = ['POINTS 3 float', [0, 0, 0, 1, 0, 0, 0, 1, 0]];
const POLYGON = ['POLYGONS 1 4', [3, 0, 1, 2], 'int'];

// An XML file of one triangle whose piece says it has points points, its
// positions components each, with normals of normalComponents each.
const vtp = (points, components, normalComponents = 3) => new TextEncoder().encode(`<?xml version="1.0"?>
<VTKFile type="PolyData" version="0.1" byte_order="LittleEndian"><PolyData><Piece NumberOfPoints="${points}" NumberOfPolys="1">
<PointData Normals="n"><DataArray type="Float32" Name="n" NumberOfComponents="${normalComponents}" format="ascii">0 0 1 0 0 1 0 0 1</DataArray></PointData>
<Points><DataArray type="Float32" NumberOfComponents="${components}" format="ascii">0 0 0 1 0 0 0 1 0</DataArray></Points>
<Polys><DataArray type="Int32" Name="connectivity" format="ascii">0 1 2</DataArray><DataArray type="Int32" Name="offsets" format="ascii">3</DataArray></Polys>
</Piece></PolyData></VTKFile>
`);

test('a legacy binary triangle and an XML one within the limit are read, by the loader too', async () => {
    globalThis.ProgressEvent ??= class extends Event {};
    for (const [extension, file] of [['vtk', legacy(POINTS, POLYGON)], ['vtp', vtp(3, 3)]]) {
        assert.equal(vtkCountsRefusal(file, 4 * MIB), null, extension);
        const url = URL.createObjectURL(new Blob([file]));
        const scene = await loadScene(extension, url, new LoadingManager(), 3_000_000, () => {});
        assert.equal(triangleMeshesOf(scene).triangles, 1, extension);
    }
});

test('counts are held, in all, by the arrays that they make', () => {
    const cases = [
        ['POINTS', legacy(['POINTS 1000000 float'], POLYGON), REFUSED(12)],
        ['POLYGONS', legacy(POINTS, ['POLYGONS 1 1000000'], ['POLYGONS 1 1']), REFUSED(12)],
        ['TRIANGLE_STRIPS', legacy(POINTS, ['TRIANGLE_STRIPS 0 1000000']), REFUSED(12)],
        ['POINT_DATA', legacy(POINTS, POLYGON, ['POINT_DATA 1000000'], ['NORMALS n float']), REFUSED(12)],
        ['points that it holds and polygons, in all',
         legacy(['POINTS 200000 float', new Array(600_000).fill(0)], ['POLYGONS 0 300000']), REFUSED(6)],
        ['an XML piece\'s points', vtp(1_000_000, 3), REFUSED(23)],
        ['an XML piece\'s components', vtp(3, 1_000_000), REFUSED(12)],
        ['an XML piece\'s normals', vtp(3, 3, 1_000_000), REFUSED(12)],
        ['an ASCII file, whose arrays grow as they are read', new TextEncoder().encode(
            `# vtk DataFile Version 3.0\nt\nASCII\nDATASET POLYDATA\nPOINTS 1000000 float\n0 0 0\n${' '.repeat(250)}`), null],
    ];
    for (const [what, file, refusal] of cases) assert.equal(vtkCountsRefusal(file, 4 * MIB), refusal, what);
});

// The loader's walk steps on by its counts: one that is no number sends it
// nowhere, for ever, and a negative one back over what it read.
test('a count that is no whole number of items is damage', () => {
    for (const line of ['POINTS many float', 'POLYGONS -10 -1', 'POINT_DATA']) {
        assert.equal(vtkCountsRefusal(legacy(POINTS, [line]), 4 * MIB), 'cannot read it: a count in it is not a number of items',
                     line);
    }
});
