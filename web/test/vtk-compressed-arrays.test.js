// A VTK XML file's compressed arrays, held by what their blocks inflate to
// before VTKLoader inflates them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { deflateSync } from 'node:zlib';

import '../worker-environment.js';
import { LoadingManager } from 'three';

import { loadScene } from '../import-loaders.js';
import { triangleMeshesOf } from '../scene-parts.js';
import { vtkArraysRefusal } from '../vtk-compressed-arrays.js';

const MIB = 1024 * 1024;

// An array's text: a header ([blocks][block size][last size][each block's compressed size], each of
// headerBytes) padded to base64's groups, as the loader reads it, then the blocks, in base64. sizes
// overrides the compressed sizes (the loader reads all but a number's last byte: a 64-bit one's fourth
// byte is its sign).
function arrayText(blocks, sizes = blocks.map((block) => block.length), headerBytes = 4) {
    const numbers = [sizes.length, 0, 0, ...sizes].flatMap((n) => (headerBytes === 8 ? [n >>> 0, 0] : [n >>> 0]));
    const headerBytesOf = new Uint8Array(new Uint32Array(numbers).buffer);
    const padded = Math.ceil(headerBytesOf.length / 3) * 3;
    return Buffer.concat([headerBytesOf, Buffer.alloc(padded - headerBytesOf.length), ...blocks]).toString('base64');
}

function vtp(points, connectivity, offsets, root = 'compressor="vtkZLibDataCompressor" header_type="UInt32"') {
    const array = (type, name, text, more = '') => `<DataArray type="${type}" Name="${name}" ${more}format="binary">` +
                                                     `${text}</DataArray>`;
    return new TextEncoder().encode(`<?xml version="1.0"?>
<VTKFile type="PolyData" version="1.0" byte_order="LittleEndian" ${root}>
<PolyData><Piece NumberOfPoints="3" NumberOfPolys="1">
<Points>${array('Float32', 'Points', points, 'NumberOfComponents="3" ')}</Points>
<Polys>${array('Int32', 'connectivity', connectivity)}${array('Int32', 'offsets', offsets)}</Polys>
</Piece></PolyData></VTKFile>
`);
}

const zlibOf = (array) => deflateSync(Buffer.from(array.buffer));
const TRIANGLE = [arrayText([zlibOf(new Float32Array([0, 0, 0, 1, 0, 0, 0, 1, 0]))]),
                  arrayText([zlibOf(new Int32Array([0, 1, 2]))]), arrayText([zlibOf(new Int32Array([3]))])];
const zeros = (megabytes) => deflateSync(Buffer.alloc(megabytes * MIB));

test('a compressed VTP within the limit is read, by the loader too', async () => {
    const file = vtp(...TRIANGLE);
    assert.equal(vtkArraysRefusal(file, 4 * MIB), null);
    globalThis.ProgressEvent ??= class extends Event {};
    const url = URL.createObjectURL(new Blob([file]));
    const scene = await loadScene('vtp', url, new LoadingManager(), 3_000_000, () => {});
    assert.equal(triangleMeshesOf(scene).triangles, 1);
});

test('blocks are held, in all, by what they inflate to', () => {
    const [, connectivity, offsets] = TRIANGLE;
    const block = zeros(3);
    const cases = [
        ['one block past the limit', vtp(arrayText([zeros(5)]), connectivity, offsets), true],
        ['blocks of one array past it in all', vtp(arrayText([block, block]), connectivity, offsets), true],
        ['blocks of two arrays past it in all', vtp(arrayText([block]), arrayText([block]), offsets), true],
        // Its second block's size steps back over the first, which the loader inflates again.
        ['one block inflated twice', vtp(arrayText([block], [block.length, -block.length, block.length], 8),
                                       connectivity, offsets, 'compressor="vtkZLibDataCompressor" header_type="UInt64"'),
         true],
        ['a file of no compressor', vtp(arrayText([zeros(5)]), connectivity, offsets, 'header_type="UInt32"'), false],
    ];
    for (const [what, file, refused] of cases) {
        const refusal = refused ? 'its compressed arrays inflate to more than the 4 MiB that the page opens' : null;
        assert.equal(vtkArraysRefusal(file, 4 * MIB), refusal, what);
    }
});

test('blocks are held, in all, by what joining them copies', () => {
    const [, connectivity, offsets] = TRIANGLE;
    const blocks = (count, block) => Array(count).fill(block);
    const empty = deflateSync(Buffer.alloc(0));
    const oneAndEmpties = arrayText([zeros(1), ...blocks(5, empty)]);  // copies 6 MiB
    const cases = [
        // 1 + 2 + ... + 32 times 64 KiB: 33 MiB copied, of 2 MiB inflated.
        ['many small blocks', vtp(arrayText(blocks(32, deflateSync(Buffer.alloc(64 * 1024)))), connectivity, offsets),
         true],
        ['empty blocks after a large one', vtp(arrayText([zeros(2), ...blocks(8, empty)]), connectivity, offsets), true],
        ['three arrays, each within it', vtp(oneAndEmpties, oneAndEmpties, oneAndEmpties), true],
        ['fewer empty blocks: 14 MiB copied', vtp(arrayText([zeros(2), ...blocks(6, empty)]), connectivity, offsets),
         false],
        ['blocks the loader does not join', new TextEncoder().encode(new TextDecoder().decode(
            vtp(arrayText([zeros(2), ...blocks(8, empty)]), connectivity, offsets)).replace('Float32', 'UInt8')), false],
    ];
    for (const [what, file, refused] of cases) {
        const refusal = refused ? 'its compressed arrays are cut into so many blocks that joining them would copy ' +
                                  'more than 4 times the 4 MiB that the page opens' : null;
        assert.equal(vtkArraysRefusal(file, 4 * MIB, 4), refusal, what);
    }
});

test('a header of more blocks than it holds, or base64 cut short, is damage', () => {
    const [points, connectivity, offsets] = TRIANGLE;
    const header = Buffer.from(new Uint32Array([1_000_000, 0, 0, 10]).buffer).toString('base64');
    for (const [what, text] of [['more blocks', header], ['cut short', points.slice(0, -1)]]) {
        assert.equal(vtkArraysRefusal(vtp(text, connectivity, offsets), 4 * MIB),
                     'cannot read it: a compressed array in it is damaged', what);
    }
});
