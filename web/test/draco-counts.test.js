// A Draco stream's points and faces, read from its header as the decoder
// reads them, and held against the page's limits.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { dracoCounts, dracoCountsRefusal } from '../draco-counts.js';

const varint = (n) => {
    const bytes = [];
    for (; n > 0x7f; n = Math.floor(n / 128)) bytes.push((n & 0x7f) | 0x80);
    return [...bytes, n];
};
const u32 = (n) => [...new Uint8Array(new Uint32Array([n]).buffer)];
const key = (text) => [text.length, ...Buffer.from(text)];
// A stream's header (version, geometry, method, flags), then the rest.
const stream = (version, geometry, method, flags, ...rest) => new Uint8Array(
    [...Buffer.from('DRACO'), ...version, geometry, method, flags & 0xff, flags >> 8, ...rest.flat(), 0, 0, 0, 0]);
// An attribute's metadata of one entry and one sub-metadata of one entry, then the geometry's of none.
const METADATA = [varint(1), varint(7), varint(1), key('name'), key('v'), varint(1), key('sub'), varint(1), key('k'),
                  key('x'), varint(0), varint(0), varint(0)];

test('the header\'s counts, of each encoding and version', () => {
    const cases = [
        ['sequential, 2.2', stream([2, 2], 1, 0, 0, varint(1000), varint(3000)), { points: 3000, faces: 1000 }],
        ['sequential, 2.1', stream([2, 1], 1, 0, 0, u32(1000), u32(3000)), { points: 3000, faces: 1000 }],
        ['edgebreaker, 2.2', stream([2, 2], 1, 1, 0, 2, varint(3000), varint(1000)), { points: 3000, faces: 1000 }],
        ['edgebreaker, 2.1', stream([2, 1], 1, 1, 0, 2, u32(5), varint(3000), varint(1000)),
         { points: 3000, faces: 1000 }],
        ['with metadata first', stream([2, 2], 1, 0, 0x8000, METADATA, varint(1000), varint(3000)),
         { points: 3000, faces: 1000 }],
        ['a point cloud', stream([2, 2], 0, 0, 0, u32(3000)), { points: 3000, faces: 0 }],
        ['cut short', stream([2, 2], 1, 0, 0, [0x80]).subarray(0, 12), null],
        ['of before 2.0', stream([1, 3], 1, 0, 0, u32(1000), u32(3000)), null],
        ['no Draco stream', new Uint8Array([1, 2, 3]), null],
    ];
    for (const [what, bytes, counts] of cases) assert.deepEqual(dracoCounts(bytes), counts, what);
});

test('faces and points are held against the page\'s triangles', () => {
    const cases = [
        [varint(1000), varint(3000), null],
        [varint(1001), varint(3), 'its Draco mesh says 1001 triangles, more than the 1000 that the page shows'],
        [varint(1), varint(3001), 'its Draco mesh says 3001 vertices, more than the 3000 that the page takes'],
    ];
    for (const [faces, points, refusal] of cases) {
        assert.equal(dracoCountsRefusal(stream([2, 2], 1, 0, 0, faces, points), 1000), refusal, String(refusal));
    }
});
