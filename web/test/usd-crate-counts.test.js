// A USD crate's tables, held by what their counts make USDCParser allocate
// before it reads them, in a USDZ archive too.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { strToU8, zipSync } from 'three/examples/jsm/libs/fflate.module.js';

import { refusalBeforeReading } from '../import-loaders.js';
import { crateCountsRefusal } from '../usd-crate-counts.js';

const MIB = 1024 * 1024;
const u64 = (...numbers) => Buffer.from(new BigUint64Array(numbers.map(BigInt)).buffer);

// A crate of version whose sections ({ NAME: their first numbers }) follow
// the header, then the table of contents.
function crate(sections, version = [0, 8, 0]) {
    const body = [];
    const toc = [u64(Object.keys(sections).length)];
    let at = 88;
    for (const [name, numbers] of Object.entries(sections)) {
        const bytes = Buffer.concat([u64(...numbers), Buffer.alloc(8)]);
        toc.push(Buffer.from(name.padEnd(16, '\0')), u64(at, bytes.length));
        body.push(bytes);
        at += bytes.length;
    }
    const header = Buffer.concat([Buffer.from('PXR-USDC'), Buffer.from([...version, 0, 0, 0, 0, 0]), u64(at)]);
    return new Uint8Array(Buffer.concat([header, Buffer.alloc(88 - header.length), ...body, ...toc]));
}
const REFUSED = (mebibytes) => `its tables and values declare ${mebibytes} MiB, more than the 4 MiB that the page opens`;

test('each table\'s count is held by what the parser makes of it', () => {
    const cases = [
        ['a few of each', crate({ TOKENS: [10, 100], FIELDS: [10], FIELDSETS: [10], PATHS: [10], SPECS: [10] }), null],
        ['tokens\' text', crate({ TOKENS: [1, 5 * MIB] }), REFUSED(6)],
        ['tokens', crate({ TOKENS: [1_000_000, 0] }), REFUSED(8)],
        ['fields', crate({ FIELDS: [100_000] }), REFUSED(8)],
        ['field sets', crate({ FIELDSETS: [400_000] }), REFUSED(7)],
        ['paths', crate({ PATHS: [200_000] }), REFUSED(7)],
        ['entries', crate({ SPECS: [100_000] }), REFUSED(9)],
        ['all together', crate({ FIELDS: [40_000], SPECS: [40_000] }), REFUSED(7)],
        // Stored as they are: the parser reads each item from the file.
        ['fields of a crate before 0.4.0', crate({ FIELDS: [100_000] }, [0, 3, 0]), null],
        ['a table of contents past the end', crate({ FIELDS: [100_000] }).subarray(0, 120), null],
        ['no crate', new TextEncoder().encode('#usda 1.0\n'), null],
    ];
    for (const [what, file, refusal] of cases) assert.equal(crateCountsRefusal(file, 4 * MIB), refusal, what);
});

test('a crate alone, or as a layer of a USDZ archive, is refused before its loader reads it', async () => {
    const hostile = crate({ FIELDS: [30_000_000] });
    const cases = [
        ['usdc', hostile],
        ['usd', hostile],
        ['usdz', zipSync({ 'model.usdc': hostile })],
        ['usdz', zipSync({ 'model.usda': strToU8('#usda 1.0\n'), 'layers/more.usd': hostile })],
        // The loader reads a layer by its first bytes, whatever its name says.
        ['usdz', zipSync({ 'model.usda': hostile })],
    ];
    for (const [extension, file] of cases) {
        assert.equal(await refusalBeforeReading(extension, new Blob([file]), 3_000_000),
                     'its tables and values declare 2296 MiB, more than the 256 MiB that the page opens', extension);
    }
    // Two layers, each within the limit, past it in all.
    const layers = zipSync({ 'a.usdc': crate({ FIELDS: [2_000_000] }), 'b.usdc': crate({ FIELDS: [2_000_000] }) });
    assert.equal(await refusalBeforeReading('usdz', new Blob([layers]), 3_000_000),
                 'its tables and values declare 307 MiB, more than the 256 MiB that the page opens');
    const honest = zipSync({ 'model.usdc': crate({ FIELDS: [10] }) });
    assert.equal(await refusalBeforeReading('usdz', new Blob([honest]), 3_000_000), null);
});

// A crate's LZ4 stream (one chunk) that holds data as it is.
function lz4Literals(data) {
    const extra = data.length < 15 ? [] : [...Array(Math.floor((data.length - 15) / 255)).fill(255), (data.length - 15) % 255];
    return Buffer.concat([Buffer.from([0, Math.min(data.length, 15) << 4, ...extra]), data]);
}
// USD's compressed integers: a common step of 0, then each step from the one before as 32 bits.
function integers(values) {
    const codes = Buffer.alloc(Math.ceil(values.length / 4));
    values.forEach((_, i) => { codes[i >> 2] |= 3 << (2 * (i & 3)); });
    const steps = new Int32Array(values.map((value, i) => value - (values[i - 1] ?? 0)));
    const data = lz4Literals(Buffer.concat([Buffer.alloc(4), codes, Buffer.from(steps.buffer)]));
    return Buffer.concat([u64(data.length), data]);
}
// A crate (0.8.0) of entries at the root, each of one field set: its fields' values, each
// [type, compressed, size], whose arrays hold no data.
function crateOfValues(values, entries, fieldSet = [...values.keys(), -1]) {
    const start = 88;
    const valueBytes = values.map(([, compressed, size]) => Buffer.concat([u64(size), ...(compressed ? [u64(1), Buffer.alloc(1)] : [])]));
    const reps = [];
    let at = start;
    for (const [i, [type, compressed]] of values.entries()) {
        reps.push(at, (0x80000000 | (compressed ? 0x20000000 : 0) | (type << 16)) >>> 0);
        at += valueBytes[i].length;
    }
    const representations = lz4Literals(Buffer.from(new Uint32Array(reps).buffer));
    const sections = [
        ['TOKENS', Buffer.concat([u64(1, 2, 1), Buffer.alloc(1)])],
        ['FIELDS', Buffer.concat([u64(values.length), integers(values.map(() => 0)), u64(representations.length),
                                  representations])],
        ['FIELDSETS', Buffer.concat([u64(fieldSet.length), integers(fieldSet)])],
        ['PATHS', Buffer.concat([u64(1, 1), integers([0]), integers([0]), integers([-2])])],
        ['SPECS', Buffer.concat([u64(entries), integers(Array(entries).fill(0)), integers(Array(entries).fill(0)),
                                 integers(Array(entries).fill(1))])],
    ];
    const body = [...valueBytes];
    const toc = [u64(sections.length)];
    for (const [name, data] of sections) {
        toc.push(Buffer.from(name.padEnd(16, '\0')), u64(at, data.length));
        body.push(data);
        at += data.length;
    }
    const header = Buffer.concat([Buffer.from('PXR-USDC'), Buffer.from([0, 8, 0, 0, 0, 0, 0, 0]), u64(at)]);
    return new Uint8Array(Buffer.concat([header, Buffer.alloc(start - header.length), ...body, ...toc]));
}
const [INTS, FLOATS, VEC3F, MATRIX4D] = [3, 8, 24, 15];

test('array values are held by what the parser makes of them, once for each entry that names them', () => {
    const cases = [
        ['a few', crateOfValues([[INTS, true, 1000], [VEC3F, false, 1000]], 1), null],
        ['compressed integers', crateOfValues([[INTS, true, 1_000_000]], 1), REFUSED(8)],
        ['compressed floats, made of integers', crateOfValues([[FLOATS, true, 500_000]], 1), REFUSED(6)],
        ['stored vectors, read one by one', crateOfValues([[VEC3F, false, 400_000]], 1), REFUSED(5)],
        ['stored matrices', crateOfValues([[MATRIX4D, false, 40_000]], 1), REFUSED(5)],
        ['one value named by many entries', crateOfValues([[VEC3F, false, 10_000]], 40), REFUSED(5)],
        ['values that no field set names', crateOfValues([[VEC3F, false, 400_000]], 1, [-1, 0]), null],
    ];
    for (const [what, file, refusal] of cases) {
        assert.equal(crateCountsRefusal(file, 4 * MIB), refusal, what);
    }
});

// A crate of 0.3.0, whose tables are stored as they are, of that many entries
// naming one field: a stored array of Vec3f, of size elements and no data.
function storedCrateOf(size, entries) {
    const u32 = (...numbers) => Buffer.from(new Uint32Array(numbers).buffer);
    const start = 88;
    const value = u32(size);
    const sections = [
        ['TOKENS', Buffer.concat([u64(1, 1), Buffer.alloc(1)])],
        ['FIELDS', u32(0, start, (0x80000000 | (VEC3F << 16)) >>> 0)],
        ['FIELDSETS', u32(0, 0xffffffff)],
        ['PATHS', Buffer.concat([u64(1), u32(0, 0), Buffer.alloc(1)])],  // the root, of no children
        ['SPECS', Buffer.concat(Array.from({ length: entries }, () => u32(0, 0, 1)))],
    ];
    const body = [value];
    const toc = [u64(sections.length)];
    let at = start + value.length;
    for (const [name, data] of sections) {
        toc.push(Buffer.from(name.padEnd(16, '\0')), u64(at, data.length));
        body.push(data);
        at += data.length;
    }
    const header = Buffer.concat([Buffer.from('PXR-USDC'), Buffer.from([0, 3, 0, 0, 0, 0, 0, 0]), u64(at)]);
    return new Uint8Array(Buffer.concat([header, Buffer.alloc(start - header.length), ...body, ...toc]));
}

test('a stored crate\'s array values are held as a compressed one\'s', () => {
    const cases = [['a few', storedCrateOf(1000, 2), null], ['one value past the limit', storedCrateOf(400_000, 1), REFUSED(5)],
                   ['one value named by many entries', storedCrateOf(10_000, 40), REFUSED(5)]];
    for (const [what, file, refusal] of cases) assert.equal(crateCountsRefusal(file, 4 * MIB), refusal, what);
});
