// A binary FBX's compressed arrays, held by what they declare before
// FBXLoader makes them, each element as it makes it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { deflateSync } from 'node:zlib';

import { fbxArraysRefusal } from '../fbx-compressed-arrays.js';

const MIB = 1024 * 1024;
const MAGIC = 'Kaydara FBX Binary  \0';

const concat = (parts) => new Uint8Array(Buffer.concat(parts.map((part) => Buffer.from(part))));
const u32 = (n) => new Uint8Array(new Uint32Array([n]).buffer);

// A property: [type, value]; an array's value is { elements, compressed (its bytes) } or the stored bytes.
function propertyBytes([type, value]) {
    if (type === 'I') return concat([Buffer.from(type), u32(value)]);
    if (type === 'S') return concat([Buffer.from(type), u32(value.length), Buffer.from(value)]);
    if (value.compressed) {
        return concat([Buffer.from(type), u32(value.elements), u32(1), u32(value.compressed.length), value.compressed]);
    }
    return concat([Buffer.from(type), u32(value.length / 8), u32(0), u32(value.length), value]);
}

// An FBX of version whose records are { name, properties, children }, each
// written as the loader reads it, ending where it says.
function fbxOf(version, records) {
    const wide = version >= 7500;
    const field = (n) => (wide ? new Uint8Array(new BigUint64Array([BigInt(n)]).buffer) : u32(n));
    const nullRecord = new Uint8Array(wide ? 25 : 13);
    const recordBytes = (record, at) => {
        const properties = concat(record.properties.map(propertyBytes));
        const head = 3 * (wide ? 8 : 4) + 1 + record.name.length;
        const children = [];
        let end = at + head + properties.length;
        for (const child of record.children ?? []) {
            children.push(recordBytes(child, end));
            end += children.at(-1).length;
        }
        if (record.children) {
            children.push(nullRecord);
            end += nullRecord.length;
        }
        return concat([field(end), field(record.properties.length), field(properties.length), [record.name.length],
                       Buffer.from(record.name), properties, ...children]);
    };
    const parts = [Buffer.from(MAGIC), [0x1a, 0], u32(version)];
    let at = MAGIC.length + 6;
    for (const record of records) {
        parts.push(recordBytes(record, at));
        at += parts.at(-1).length;
    }
    return concat([...parts, nullRecord, new Uint8Array(176)]);  // the footer's room
}

const compressed = (elements) => ({ elements, compressed: deflateSync(Buffer.alloc(24)) });
const geometry = (...arrays) => ({
    name: 'Objects', properties: [], children: [{
        name: 'Geometry', properties: [['I', 1], ['S', 'Mesh']],
        children: arrays.map((array, i) => ({ name: `Array${i}`, properties: [array] })),
    }],
});

test('compressed arrays are held by the elements they declare, in all, each as the loader makes it', () => {
    const cases = [
        ['a few doubles', 7400, [geometry(['d', compressed(3)])], null],
        ['doubles past the limit', 7400, [geometry(['d', compressed(MIB)])],
         'its compressed arrays declare arrays of 16 MiB, more than the 4 MiB that the page opens'],
        ['in 64-bit records', 7500, [geometry(['d', compressed(MIB)])],
         'its compressed arrays declare arrays of 16 MiB, more than the 4 MiB that the page opens'],
        ['arrays of each under it, in all over it', 7400,
         [geometry(['i', compressed(MIB / 8)], ['f', compressed(MIB / 8)]), geometry(['l', compressed(MIB / 8)])],
         'its compressed arrays declare arrays of 5 MiB, more than the 4 MiB that the page opens'],
        // Half a MiB in the file's own bytes: the loader makes a plain array of them, of 8 bytes an element.
        ['booleans and bytes, each an element of a plain array', 7400,
         [geometry(['b', compressed(MIB / 4)], ['c', compressed(MIB / 4)])],
         'its compressed arrays declare arrays of 5 MiB, more than the 4 MiB that the page opens'],
        ['a stored array, which its bytes hold', 7400, [geometry(['d', new Uint8Array(5 * MIB)])], null],
    ];
    for (const [what, version, records, refusal] of cases) {
        assert.equal(fbxArraysRefusal(fbxOf(version, records), 4 * MIB), refusal, what);
    }
});

test('a text FBX holds none, and a cut one is held by what it declares before it ends', () => {
    assert.equal(fbxArraysRefusal(new TextEncoder().encode('; FBX 7.4.0 project file\nObjects: {\n}\n'), 4 * MIB), null);
    // Cut inside the stored array that follows the compressed one: the loader has made that one.
    const whole = fbxOf(7400, [geometry(['d', compressed(MIB)], ['d', new Uint8Array(8000)])]);
    assert.match(fbxArraysRefusal(whole.subarray(0, whole.length - 4000), 4 * MIB), /declare arrays of 16 MiB/);
    assert.equal(fbxArraysRefusal(whole.subarray(0, 30), 4 * MIB), null);
});
